/*
 * Creates, reads and resolves shell shortcut files, looks up the shell's special folders and forms
 * temporary file names, all through the platform's shell-link object and shell item lists. Each
 * public routine wraps its work in a try block, turns failing platform results into ui::Exception
 * through Check or a direct throw, and reports any caught failure in the error box with its own
 * suffix before returning false or empty text. Routines that use the shell-link object create a
 * ComRuntime first and keep it alive while every interface pointer is used. ItemList pairs a shell
 * item list with the shell allocator that frees it.
 */
#include "vrtapi/Shelllink.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <array>
#include <exception>

#include "ui/ErrorBox.h"
#include "ui/Exception.h"
#include "vrtapi/Comowner.h"

namespace VRTAPI {

namespace {

constexpr int PathSize = MAX_PATH;       // 260, with the terminating zero
constexpr int DescriptionSize = 520;
constexpr int ShowCommand = SW_SHOW;     // 5: activate and show at the current size and place
// No user interface, no update of the file, installer-invoking resolution.
constexpr DWORD ResolveFlags = DWORD(SLR_NO_UI) | DWORD(SLR_NOUPDATE) | DWORD(SLR_INVOKE_MSI);
// Asks GetPath for the universal (UNC) form of the target path where one exists.
constexpr DWORD UniversalPathFlag = SLGP_UNCPRIORITY;                     // 2

// These assertions pin the combined flag values, so a change in the platform headers stops the
// build instead of silently changing behaviour.
static_assert(ResolveFlags == 0x89);
static_assert(UniversalPathFlag == 2);
static_assert(ShowCommand == 5);

constexpr const char* CreateSuffix = " Error:(CreateShortcutLink) - vrt";
constexpr const char* ResolveSuffix = "Error: -(ResolveIt) vrt";
constexpr const char* PurgeSuffix = "Error: -(PurgeResolveIt) vrt";
constexpr const char* SpecialFolderSuffix = " Error: (GetSpecialFolder) - vrt";
constexpr const char* UniqueNameSuffix = " - Error:(GenerateUniqueFileName) - vrt";

using PathBuffer = std::array<char, PathSize>;

// Turns a failed HRESULT into a ui::Exception carrying `failure`, which the calling routine's
// catch block then shows in the error box.
void Check(HRESULT result, const char* failure) {
    if (FAILED(result)) throw ui::Exception(failure);
}

// The text in a buffer the platform filled, cut at its end whatever the platform left there.
template <size_t N>
std::string Text(std::array<char, N>& buffer) {
    // Forces a terminator into the last slot, so a buffer the platform filled completely still
    // ends; a 260-character buffer gives at most 259 characters of text.
    buffer.back() = '\0';
    return buffer.data();
}

// The shortcut's own file name as 16-bit text in a buffer of 260 characters. False when the
// name does not fit (it is then refused rather than cut short).
bool WideFileName(const char* linkFile, std::array<WCHAR, PathSize>& wide) {
    // With a length of -1 the terminating zero is converted too, and a name that needs more than
    // 260 characters makes the call return 0. A null `linkFile` is converted as an empty name.
    wide.fill(0);
    return ::MultiByteToWideChar(CP_ACP, 0, linkFile ? linkFile : "", -1, wide.data(), PathSize) != 0;
}

// Everything up to and including the last "\" or ":"; empty when there is neither.
std::string FolderOf(const std::string& path) {
    // "C:\Apps\run.exe" gives "C:\Apps\", "C:run.exe" gives "C:", and "run.exe" gives empty text.
    const auto pos = path.find_last_of("\\:");
    return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

// The part after the last "\" or ":".
std::string FileNameOf(const std::string& path) {
    // "C:\Apps\run.exe" gives "run.exe"; a path ending in "\" gives empty text.
    const auto pos = path.find_last_of("\\:");
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

// An item list handed out by the shell, freed with the shell's allocator.
class ItemList {
public:
    // The allocator request is not checked here; callers test HasAllocator before handing out Put,
    // and the destructor frees the list only when both the list and the allocator exist.
    ItemList() { ::SHGetMalloc(malloc_.Put()); }
    ~ItemList() {
        if (list_ && malloc_) malloc_->Free(list_);
    }
    ItemList(const ItemList&) = delete;
    ItemList& operator=(const ItemList&) = delete;

    bool HasAllocator() const { return static_cast<bool>(malloc_); }
    LPITEMIDLIST* Put() { return &list_; }
    LPCITEMIDLIST Get() const { return list_; }

    // The list's file-system path; empty when it has none. Some shells answer for a virtual
    // folder (printers, control panel) with its parse name "::{class}..." instead of
    // failing; that is no file-system path either.
    std::string Path() const {
        PathBuffer path{};
        // SHGetPathFromIDListA fails for items that have no file-system location, which gives
        // empty text.
        if (!list_ || !::SHGetPathFromIDListA(list_, path.data())) return {};
        std::string text = Text(path);
        return text.starts_with("::") ? std::string() : text;
    }

private:
    ComPtr<IMalloc> malloc_;
    LPITEMIDLIST list_ = nullptr;
};

}  // namespace

std::string GetSpecialFolder(HWND owner, int folder) {
    try {
        ItemList list;
        // Without an allocator the list could not be freed, so the routine gives up quietly
        // without showing anything.
        if (!list.HasAllocator()) return {};
        if (FAILED(::SHGetSpecialFolderLocation(owner, folder, list.Put()))) return {};
        return list.Path();
    } catch (const std::exception& e) {
        ui::ShowErrorBox(e.what(), SpecialFolderSuffix);
        return {};
    }
}

// Any code not listed, including S_FALSE, maps to "Unknown error".
std::string ShortcutLinkFailureText(HRESULT result) {
    switch (result) {
        case S_OK: return {};
        case E_NOTIMPL: return "Interface not implemented";
        case E_FAIL: return "Could not create link";
        case E_UNEXPECTED: return "An unexpected error occurred";
        case CLASS_E_NOAGGREGATION: return "Class cannot be created as part";
        case REGDB_E_CLASSNOTREG: return "A specified class is not registered in the registration database";
        case E_OUTOFMEMORY: return "Out of memory";
        case E_INVALIDARG: return "One or more arguments are invalid";
        default: return "Unknown error";
    }
}

bool CreateShortcutLink(const std::string& linkFile, const std::string& target, const std::string& description,
                        const std::string& arguments, const std::string& iconFile, int iconIndex,
                        const std::string& workingDirectory) {
    try {
        // The runtime is declared before every interface pointer, so those pointers are destroyed
        // first, in reverse order of declaration, and are released while the runtime still exists.
        ComRuntime runtime;
        if (!runtime.Ok()) throw ui::Exception("Cannot create link 3");

        ComPtr<IClassFactory> factory;
        if (FAILED(::CoGetClassObject(CLSID_ShellLink, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                      factory.PutVoid())))
            throw ui::Exception("Failed to create link 1");

        // The result of the first failing step is carried out of the inner block, so `link` and
        // `file` are released before the throw below.
        HRESULT result;
        {
            ComPtr<IShellLinkA> link;
            result = factory->CreateInstance(nullptr, IID_IShellLinkA, link.PutVoid());
            factory.Reset();
            if (link) {
                // The results of the set operations are not examined; the save tells.
                link->SetPath(target.c_str());
                link->SetDescription(description.c_str());
                link->SetArguments(arguments.c_str());
                link->SetIconLocation(iconFile.c_str(), iconIndex);
                // A target of "C:\Apps\run.exe" with no working directory gives "C:\Apps\"; a bare
                // "run.exe" gives an empty working directory.
                const std::string folder = workingDirectory.empty() ? FolderOf(target) : workingDirectory;
                link->SetWorkingDirectory(folder.c_str());
                link->SetShowCmd(ShowCommand);

                ComPtr<IPersistFile> file;
                result = link->QueryInterface(IID_IPersistFile, file.PutVoid());
                if (SUCCEEDED(result) && file) {
                    std::array<WCHAR, PathSize> wide;
                    // A link name too long for the wide buffer becomes E_INVALIDARG and is shown
                    // as "One or more arguments are invalid". TRUE tells Save to make this file
                    // the object's current file.
                    result = WideFileName(linkFile.c_str(), wide) ? file->Save(wide.data(), TRUE) : E_INVALIDARG;
                }
            } else if (SUCCEEDED(result)) {
                result = E_UNEXPECTED;  // a factory that reports success without an object
            }
        }
        // Only S_OK counts as success here.
        if (result != S_OK) throw ui::Exception(ShortcutLinkFailureText(result));
        return true;
    } catch (const std::exception& e) {
        ui::ShowErrorBox(e.what(), CreateSuffix);
        return false;
    }
}

bool ResolveDeskTopIcon(HWND, const char* linkFile, std::string& fileName, std::string& targetPath,
                        std::string& arguments, std::string& description, WORD& hotKey, std::string& iconLocation,
                        std::string& workingDirectory, int& iconIndex, int& showCommand) {
    try {
        ComRuntime runtime;
        if (!runtime.Ok()) throw ui::Exception("IShellLink Failed");

        ComPtr<IShellLinkA> link;
        Check(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.PutVoid()),
              "IShellLink Failed");
        if (!link) throw ui::Exception("IShellLink Failed");

        ComPtr<IPersistFile> file;
        if (FAILED(link->QueryInterface(IID_IPersistFile, file.PutVoid())) || !file) return true;

        std::array<WCHAR, PathSize> wide;
        if (!WideFileName(linkFile, wide)) throw ui::Exception("Failed IShell Link - Level 2");
        Check(file->Load(wide.data(), STGM_READ), "Failed IShell Link - Level 2");
        // Resolve runs without a window and with SLR_NO_UI, so a moved target can be looked for
        // without any dialog appearing.
        Check(link->Resolve(nullptr, ResolveFlags), "Failed IShell Link- level 1");

        PathBuffer path{};
        WIN32_FIND_DATAA found{};
        // The path buffer is filled only to check that GetPath succeeds; the target path below is
        // taken from the shortcut's item list.
        Check(link->GetPath(path.data(), PathSize, &found, UniversalPathFlag), "Unable to resolve lnk filename");

        {
            ItemList list;
            // When the item list cannot be obtained, or has no file-system path, targetPath
            // becomes empty, and so does fileName.
            if (SUCCEEDED(link->GetIDList(list.Put()))) targetPath = list.Path();
            else targetPath.clear();
        }
        fileName = FileNameOf(targetPath);
        // This is shown as an information notice rather than through the error box. By this point
        // targetPath and fileName have already been overwritten.
        if (fileName.empty()) {
            ui::ShowMessenger("Unable to Resolve Desktop Icon.\n\nTry from Explorer or the Desktop Toolbar.",
                              ui::MessengerInfoFlags);
            return false;
        }

        std::array<char, DescriptionSize> text{};
        Check(link->GetDescription(text.data(), DescriptionSize), "Unable to resolve lnk description");
        description = Text(text);

        PathBuffer buffer{};
        Check(link->GetArguments(buffer.data(), PathSize), "Unable to resolve lnk Arguments");
        arguments = Text(buffer);

        Check(link->GetHotkey(&hotKey), "Error:Unable to resolve lnk Hotkey");

        // The shared buffer is cleared before each reuse, so no text from the earlier call can
        // remain behind a shorter answer.
        buffer.fill(0);
        int index = 0;
        Check(link->GetIconLocation(buffer.data(), PathSize, &index), "Unable to resolve lnk IconLocation");
        iconLocation = Text(buffer);
        // The index reaches the caller only after the call has succeeded, so a failing call leaves
        // iconIndex as it was.
        iconIndex = index;

        buffer.fill(0);
        Check(link->GetWorkingDirectory(buffer.data(), PathSize), "Unable to resolve lnk IconLocation");
        workingDirectory = Text(buffer);

        int show = 0;
        Check(link->GetShowCmd(&show), "Unable to resolve lnk IconLocation");
        showCommand = show;
        return true;
    } catch (const std::exception& e) {
        ui::ShowErrorBox(e.what(), ResolveSuffix);
        return false;
    }
}

bool IcoPurgteResolveIt(HWND, const char* linkFile, std::string& iconLocation) {
    try {
        ComRuntime runtime;
        if (!runtime.Ok()) throw ui::Exception("Failed IShellLink - top level");

        ComPtr<IShellLinkA> link;
        Check(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.PutVoid()),
              "Failed IShellLink");
        if (!link) throw ui::Exception("Failed IShellLink");

        ComPtr<IPersistFile> file;
        Check(link->QueryInterface(IID_IPersistFile, file.PutVoid()), "Unable to Resove link");
        if (!file) throw ui::Exception("Unable to Resove link");

        std::array<WCHAR, PathSize> wide;
        if (!WideFileName(linkFile, wide)) throw ui::Exception("Unable to Resolve");
        Check(file->Load(wide.data(), STGM_READ), "Unable to Resolve");
        Check(link->Resolve(nullptr, ResolveFlags), "Unable to resolve lnk IconLocation");

        PathBuffer buffer{};
        int index = 0;
        // A failing icon lookup is not reported: iconLocation is left as it was and the routine
        // still returns true.
        if (SUCCEEDED(link->GetIconLocation(buffer.data(), PathSize, &index))) iconLocation = Text(buffer);
        return true;
    } catch (const std::exception& e) {
        ui::ShowErrorBox(e.what(), PurgeSuffix);
        return false;
    }
}

// Because the number is non-zero, GetTempFileNameA only joins `directory`, the prefix, the number
// in hexadecimal and a .TMP extension. It returns 0 when the platform refuses, for example when
// the result would be too long.
std::string GenerateUniqueFileName(const std::string& directory, const std::string&) {
    try {
        PathBuffer name{};
        // A non-zero number only forms the name: nothing is created or tested.
        if (::GetTempFileNameA(directory.c_str(), "KZP", 1, name.data()) == 0) return {};
        return Text(name);
    } catch (const std::exception& e) {
        // Only failures from building the strings can reach this handler.
        ui::ShowErrorBox(e.what(), UniqueNameSuffix);
        return {};
    }
}

}  // namespace VRTAPI
