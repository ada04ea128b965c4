/*
 * A one-line edit over the EDIT class. CreateEdit is the shared creation path that subclasses
 * extend with their own styles. Text changes reach OnChange through the reflected EN_CHANGE
 * notification.
 */
#include "ui/Edit.h"

namespace ui {

void TEdit::Create(const TWindow& parent, const TBounds& bounds, const std::string& text, bool readOnly,
                   int maxLength) {
    CreateEdit(parent, bounds, text, readOnly ? ES_READONLY : 0, maxLength);
}

void TEdit::CreateEdit(const TWindow& parent, const TBounds& bounds, const std::string& text, DWORD extraStyle,
                       int maxLength) {
    CreateControl(parent, bounds, "EDIT", WS_TABSTOP | ES_AUTOHSCROLL | extraStyle, WS_EX_CLIENTEDGE, text);
    // A length of 0 or less leaves the control's default limit.
    if (maxLength > 0) ::SendMessageA(Handle(), EM_LIMITTEXT, static_cast<WPARAM>(maxLength), 0);
}

// EM_SETREADONLY sets or clears the ES_READONLY style bit, so the style tells the current state.
bool TEdit::ReadOnly() const { return (::GetWindowLongA(Handle(), GWL_STYLE) & ES_READONLY) != 0; }

void TEdit::SetReadOnly(bool readOnly) { ::SendMessageA(Handle(), EM_SETREADONLY, readOnly ? TRUE : FALSE, 0); }

bool TEdit::Reflected(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
    if (msg != WM_COMMAND || HIWORD(wp) != EN_CHANGE) return false;
    if (OnChange) OnChange();
    result = 0;
    return true;
}

}  // namespace ui
