/*
 * Runs the tab strip over the platform's tab control. The constructor creates the window and
 * attaches the built-in status glyphs. Statuses and IDs are plain vectors: writes insert or
 * append, and reads are bounds-checked. Each change to statuses, tabs or the image list is
 * followed by UpdateTabImages, which recomputes every tab's icon from GetImageIndex and treats its
 * errors as no icon.
 */
#include "controls/Vrtttabcontrol_1.h"

#include <exception>
#include <new>

#include "controls/ComponentPalette.h"
#include "controls/ReportFailure.h"
#include "controls/StatusImages.h"
#include "controls/StrToInt.h"
#include "ui/Application.h"
#include "ui/Exception.h"

namespace controls {
namespace {

const char* const kClassName = "VrTTTabControl_1";
const char* const kConstructSuffix = " Error: - vrt";
const char* const kStatusBoundsSuffix = " Error:TT bounds error1 - vrt";
const char* const kIdBoundsSuffix = " Error:Bounds error2 - vrt";

[[noreturn]] void IndexError(int index) {
    throw ui::Exception("List index out of bounds (" + std::to_string(index) + ")");
}

const std::string& Entry(const std::vector<std::string>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) IndexError(index);
    return list[static_cast<size_t>(index)];
}

// Past the end appends whatever the index; otherwise inserts before entry index.
void InsertOrAppend(std::vector<std::string>& list, int index, const std::string& text) {
    // The size is cast to int before subtracting, so an empty list gives -1 rather than a wrapped
    // unsigned value. With size 3, index 3 or 7 appends and index 1 inserts before the old entry
    // 1. With an empty list every index from 0 upwards appends, and -1 raises.
    if (index > static_cast<int>(list.size()) - 1) {
        list.push_back(text);
        return;
    }
    if (index < 0) IndexError(index);
    list.insert(list.begin() + index, text);
}

// Past the end is an empty text; a negative index is the list's index error.
std::string EntryOrEmpty(const std::vector<std::string>& list, int index) {
    // With two entries, index 2 gives an empty text. Index -1 is not past the end, so it reaches
    // Entry and raises the index error.
    if (index > static_cast<int>(list.size()) - 1) return {};
    return Entry(list, index);
}

}  // namespace

VrTTTabControl_1::VrTTTabControl_1(HWND owner, int left, int top, int width, int height) {
    // Any bad_alloc becomes a ui::Exception so that Guarded reports it with the construct suffix.
    // The image list is made before the window so it can be attached as soon as the window exists.
    Guarded(kConstructSuffix, [&] {
        try {
            INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES};
            ::InitCommonControlsEx(&icc);
            statusImages_ = MakeStatusImages();
            // statusImages_ owns the built-in list for the object's lifetime. images_ is only the
            // list shown, so SetImages can replace it without freeing the built-in one.
            images_ = statusImages_.get();

            ui::CreateParams p;
            p.ClassName = WC_TABCONTROLA;
            p.Style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP;
            p.X = left;
            p.Y = top;
            p.Width = width;
            p.Height = height;
            p.Parent = owner;
            if (!Create(p))
                throw ui::Exception("Cannot create the tab control window (error " +
                                    std::to_string(::GetLastError()) + ")");
            ::SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), 0);
            TabCtrl_SetImageList(Handle(), images_);
        } catch (const std::bad_alloc&) {
            throw ui::Exception("Out of Memory TT1");
        }
    });
}

VrTTTabControl_1::~VrTTTabControl_1() {
    // The window before the image list it shows; the base would destroy it only after the
    // members are gone.
    DestroyHandle();
}

void VrTTTabControl_1::Register() { RegisterComponents(PalettePage, {kClassName}); }

std::string VrTTTabControl_1::GetStatus(int index) {
    std::string entry;
    // A negative index raises inside Guarded, so entry stays empty and that is what is returned.
    Guarded(kStatusBoundsSuffix, [&] { entry = EntryOrEmpty(status_, index); });
    return entry;
}

std::string VrTTTabControl_1::GetID(int index) {
    std::string entry;
    Guarded(kIdBoundsSuffix, [&] { entry = EntryOrEmpty(ids_, index); });
    return entry;
}

void VrTTTabControl_1::SetStatus(int index, const std::string& text) {
    // An insertion shifts every later status to the next tab, so all icons are recomputed, not
    // only the one at index.
    InsertOrAppend(status_, index, text);
    UpdateTabImages();
}

// IDs do not choose icons, so no image update follows.
void VrTTTabControl_1::SetID(int index, const std::string& text) { InsertOrAppend(ids_, index, text); }

void VrTTTabControl_1::ClearStatus() {
    status_.clear();
    UpdateTabImages();
}

void VrTTTabControl_1::ClearID() { ids_.clear(); }

void VrTTTabControl_1::ClearAll() {
    status_.clear();
    ids_.clear();
    ClearTabs();
}

void VrTTTabControl_1::MoveToTabOnTabID(int id) {
    for (int i = 0; i < TabIDCount(); ++i) {
        // Each ID is parsed in order until a match. A non-numeric ID before the matching one
        // raises and stops the search.
        if (StrToInt(ids_[static_cast<size_t>(i)]) == id) {
            SetTabIndex(i);
            return;
        }
    }
}

int VrTTTabControl_1::GetImageIndex(int tabIndex) {
    // While no statuses exist every tab shows image 0. Once any exist, a tab past their end
    // raises: with 2 statuses and 3 tabs, tab 2 raises.
    if (status_.empty()) return 0;
    return StrToInt(Entry(status_, tabIndex));
}

int VrTTTabControl_1::AddTab(const std::string& caption) {
    const int index = TabCount();
    InsertTab(index, caption);
    return index;
}

void VrTTTabControl_1::InsertTab(int index, const std::string& caption) {
    if (!Handle()) return;
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = const_cast<char*>(caption.c_str());
    // This is a placeholder: the insertion shifts later tabs, and UpdateTabImages then sets every
    // tab's icon, this one included.
    item.iImage = -1;
    if (::SendMessageA(Handle(), TCM_INSERTITEMA, index, reinterpret_cast<LPARAM>(&item)) < 0)
        throw ui::Exception("Tab index out of bounds (" + std::to_string(index) + ")");
    UpdateTabImages();
}

void VrTTTabControl_1::DeleteTab(int index) {
    if (!Handle()) return;
    if (!TabCtrl_DeleteItem(Handle(), index)) throw ui::Exception("Tab index out of bounds (" + std::to_string(index) + ")");
    UpdateTabImages();
}

void VrTTTabControl_1::ClearTabs() {
    if (Handle()) TabCtrl_DeleteAllItems(Handle());
}

int VrTTTabControl_1::TabCount() const { return Handle() ? TabCtrl_GetItemCount(Handle()) : 0; }

std::string VrTTTabControl_1::TabCaption(int index) const {
    char text[256] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    // Captions longer than 255 characters come back cut short. Having no window or a failed query
    // gives an empty text.
    if (!Handle() || !::SendMessageA(Handle(), TCM_GETITEMA, index, reinterpret_cast<LPARAM>(&item))) return {};
    return text;
}

int VrTTTabControl_1::GetTabIndex() const { return Handle() ? TabCtrl_GetCurSel(Handle()) : -1; }

void VrTTTabControl_1::SetTabIndex(int index) {
    if (Handle()) TabCtrl_SetCurSel(Handle(), index);
}

void VrTTTabControl_1::SetImages(HIMAGELIST images) {
    images_ = images;
    if (Handle()) TabCtrl_SetImageList(Handle(), images_);
    UpdateTabImages();
}

void VrTTTabControl_1::UpdateTabImages() {
    // Without a window TabCount is 0, so no message is sent to a null handle.
    const int count = TabCount();
    for (int i = 0; i < count; ++i) {
        int image = -1;
        try {
            // Entry and StrToInt both raise ui::Exception, so either a missing or a non-numeric
            // status leaves the image at -1.
            image = GetImageIndex(i);
        } catch (const ui::Exception&) {
            // No status for this tab (the lists need not match the tabs), or not a number.
        }
        TCITEMA item{};
        item.mask = TCIF_IMAGE;
        item.iImage = image;
        ::SendMessageA(Handle(), TCM_SETITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
}

}  // namespace controls
