#pragma once
// A tab strip over the platform's tab control that keeps two lists of texts beside its tabs:
// an ID per tab (select a tab by a numeric ID) and a status per tab (a number choosing the
// tab's icon). The lists are not kept in step with the tabs or with each other; each is
// changed only by its own operations. It also carries one data pointer for the caller.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "controls/OwnedHandles.h"
#include "ui/Window.h"
#include "vrtapi/Export.h"

namespace controls {

class HORALIGN_API VrTTTabControl_1 : public ui::TWindow {
public:
    // Creates the tab strip as a child of owner. A failure is shown in the error box; the
    // object then has no window, and its lists still work.
    VrTTTabControl_1(HWND owner, int left, int top, int width, int height);
    ~VrTTTabControl_1() override;

    static void Register();

    // Entry index, or an empty text when index is past the end. A negative index shows the
    // bounds message and gives an empty text.
    std::string GetStatus(int index);
    std::string GetID(int index);
    // Inserts text before entry index (nothing is replaced); past the end, appends it. A
    // negative index raises the list's index error (ui::Exception).
    void SetStatus(int index, const std::string& text);
    void SetID(int index, const std::string& text);

    void ClearStatus();
    void ClearID();
    void ClearAll();  // statuses, IDs and every tab

    int TabStatusCount() const { return static_cast<int>(status_.size()); }
    int TabIDCount() const { return static_cast<int>(ids_.size()); }

    // Selects the first tab whose ID is id; nothing changes when none is. An ID that is not
    // a whole number raises the conversion error (ui::Exception).
    void MoveToTabOnTabID(int id);

    void SetData(void* data) {
        if (data != data_) data_ = data;
    }
    void* GetData() const { return data_; }

    // The icon of a tab: 0 while there are no statuses, otherwise the tab's status as a
    // number. A missing entry or a status that is not a number raises ui::Exception.
    int GetImageIndex(int tabIndex);

    // The tabs.
    int AddTab(const std::string& caption);
    void InsertTab(int index, const std::string& caption);
    void DeleteTab(int index);
    void ClearTabs();
    int TabCount() const;
    std::string TabCaption(int index) const;
    int GetTabIndex() const;
    void SetTabIndex(int index);

    // The tabs' icons: the built-in status glyphs until a caller gives its own list, which
    // replaces them and stays the caller's; null shows no icons at all.
    void SetImages(HIMAGELIST images);
    HIMAGELIST GetImages() const { return images_; }

    // Asks GetImageIndex for each tab's icon. A tab whose status is missing or not a number
    // shows no icon.
    void UpdateTabImages();

private:
    std::vector<std::string> status_;
    std::vector<std::string> ids_;
    void* data_ = nullptr;
    UniqueImageList statusImages_;
    HIMAGELIST images_ = nullptr;
};

}  // namespace controls
