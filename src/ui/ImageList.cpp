/*
 * Wraps an image list cut from one bitmap strip. LoadMasked replaces any earlier list and records
 * the width; before a load, Count gives 0 and Draw draws nothing.
 */
#include "ui/ImageList.h"

#include <commctrl.h>

#include <string>

#include "ui/Application.h"
#include "ui/Exception.h"

namespace ui {

void TImageList::LoadMasked(int id, int width, COLORREF mask) {
    // A grow count of 0 keeps the list at the strip's images: a strip 160 pixels wide with width
    // 16 gives 10 images.
    HIMAGELIST list = ::ImageList_LoadImageA(Application().Instance(), MAKEINTRESOURCEA(id), width, 0, mask,
                                             IMAGE_BITMAP, LR_CREATEDIBSECTION);
    if (!list) throw Exception("Image strip " + std::to_string(id) + " not found");
    list_.reset(list);
    width_ = width;
}

int TImageList::Count() const { return list_ ? ::ImageList_GetImageCount(list_.get()) : 0; }

void TImageList::Draw(HDC dc, int index, int x, int y) const {
    if (list_) ::ImageList_Draw(list_.get(), index, dc, x, y, ILD_TRANSPARENT);
}

}  // namespace ui
