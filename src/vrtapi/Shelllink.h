#pragma once
// Shell shortcut files (.lnk) and the shell's special folders, over the shell-link object of
// the component runtime. Every routine reports its own failures in the error box and gives
// the caller a neutral result (false or empty text).
#include <windows.h>

#include <string>

namespace VRTAPI {

// The file-system path of a special folder (a CSIDL number, e.g. CSIDL_STARTUP), or empty
// text when the folder is unknown or has no file-system path. Shows nothing then.
std::string GetSpecialFolder(HWND owner, int folder);

// Writes a shortcut: target, description, arguments, icon (file and index), working
// directory (the target's folder, with its trailing separator, when empty) and show command
// SW_SHOW. An existing file of the same name is replaced. False after a reported failure.
bool CreateShortcutLink(const std::string& linkFile, const std::string& target, const std::string& description,
                        const std::string& arguments, const std::string& iconFile, int iconIndex,
                        const std::string& workingDirectory);

// The failure text for a result code of the shortcut save; empty for S_OK.
std::string ShortcutLinkFailureText(HRESULT result);

// Reads every property of a shortcut. False after a reported failure, and when the target
// has no file-system path (the "Unable to Resolve Desktop Icon." notice). `owner` is unused.
bool ResolveDeskTopIcon(HWND owner, const char* linkFile, std::string& fileName, std::string& targetPath,
                        std::string& arguments, std::string& description, WORD& hotKey, std::string& iconLocation,
                        std::string& workingDirectory, int& iconIndex, int& showCommand);

// Reads a shortcut's icon file only (left untouched when the shortcut has none). `owner` is
// unused. False after a reported failure.
bool IcoPurgteResolveIt(HWND owner, const char* linkFile, std::string& iconLocation);

// A temporary file name in `directory` with the prefix "KZP" and the fixed number 1: the
// name is only formed, no file is created, and every call for one directory gives the same
// name. Empty text when the platform refuses. The second argument is unused.
std::string GenerateUniqueFileName(const std::string& directory, const std::string& unused = {});

}  // namespace VRTAPI
