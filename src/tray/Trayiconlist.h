#pragma once
// An image list of 16 x 16 icons loaded from icon resources, in the order given: the
// picture list a tray icon shows and cycles through.
#include <windows.h>
#include <commctrl.h>

#include <initializer_list>
#include <memory>
#include <type_traits>

namespace tray {

class TTrayIconList {
public:
    TTrayIconList() = default;
    // Loads the 16 x 16 image of each icon resource; throws ui::Exception when one is missing.
    TTrayIconList(HINSTANCE instance, std::initializer_list<int> iconIds);

    HIMAGELIST Handle() const { return list_.get(); }
    int Count() const;

private:
    struct Destroy {
        void operator()(HIMAGELIST list) const { ImageList_Destroy(list); }
    };
    std::unique_ptr<std::remove_pointer_t<HIMAGELIST>, Destroy> list_;
};

}  // namespace tray
