#pragma once
// A one-line text field, read-only if wanted, with a maximum length.
#include <functional>
#include <string>

#include "ui/Control.h"

namespace ui {

class TEdit : public TControl {
public:
    void Create(const TWindow& parent, const TBounds& bounds, const std::string& text = {}, bool readOnly = false,
                int maxLength = 0);
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    std::function<void()> OnChange;

protected:
    // For kinds of edits that add their own styles.
    void CreateEdit(const TWindow& parent, const TBounds& bounds, const std::string& text, DWORD extraStyle,
                    int maxLength);
    bool Reflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
};

}  // namespace ui
