/*
 * Reads what windows report about themselves, usually windows of another process. Every message
 * goes through Ask, which waits at most two seconds, gives up on a hung target, and returns
 * nothing instead of a result when it gets no answer. ReadWindow combines class, text, enabled and
 * visible state, and screen rectangle. Status bar and toolbar requests pass pointers, so their
 * buffers are RemoteBlocks in the target's memory: their address is sent in the message and the
 * answer is read back from them.
 */
#include "ControlReader.h"

#include <commctrl.h>

#include <cstddef>

#include "RemoteProcess.h"

namespace inspector {
namespace {

// Each message waits at most 2000 ms.
constexpr UINT AskTimeoutMs = 2000;
// Room for tooltip text placed after the TOOLINFOA in the same remote block; it is also the size
// passed to TTM_GETTEXTA.
constexpr size_t TipTextBytes = 1024;

}  // namespace

std::optional<LRESULT> Ask(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    DWORD_PTR result = 0;
    // SMTO_ABORTIFHUNG returns at once for a hung target, and SMTO_BLOCK keeps this thread from
    // handling other messages while it waits.
    if (!SendMessageTimeoutA(window, msg, wp, lp, SMTO_ABORTIFHUNG | SMTO_BLOCK, AskTimeoutMs, &result))
        return std::nullopt;
    return static_cast<LRESULT>(result);
}

std::string WindowClass(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string WindowText(HWND window) {
    // WM_GETTEXT is carried across processes with its buffer, and gives what the window
    // itself reports (a control's current text, not only its creation caption).
    if (const auto length = Ask(window, WM_GETTEXTLENGTH); length && *length >= 0) {
        // One extra byte for the terminator: a length of 5 gives a six-byte buffer.
        std::string text(static_cast<size_t>(*length) + 1, '\0');
        if (const auto copied = Ask(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))) {
            // The text can shrink between the two messages, so the copied count caps the size, and
            // an embedded zero cuts it off there.
            text.resize(std::min<size_t>(static_cast<size_t>(*copied), *length));
            if (const size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
            return text;
        }
    }
    // Used when the target does not answer or reports a negative length.
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

WindowRecord ReadWindow(HWND window, HWND shownParent) {
    WindowRecord r;
    r.Hwnd = window;
    r.Parent = shownParent;
    r.Class = WindowClass(window);
    r.Text = WindowText(window);
    r.Enabled = IsWindowEnabled(window) != FALSE;
    r.Visible = IsWindowVisible(window) != FALSE;
    GetWindowRect(window, &r.Rect);
    return r;
}

std::vector<std::string> ReadStatusPanels(HWND statusBar) {
    std::vector<std::string> panels;
    // SB_GETPARTS with a zero count and no array returns the number of parts.
    const auto parts = Ask(statusBar, SB_GETPARTS, 0, 0);
    if (!parts || *parts <= 0) return panels;
    const ProcessHandle process = OpenWindowProcess(statusBar);
    // At most 256 panels are read; each one gets an entry, empty if unreadable, so positions stay
    // aligned with panel indexes.
    for (int i = 0; i < static_cast<int>(*parts) && i < 256; ++i) {
        std::string text;
        // The low word holds the text length and the high word the drawing type; owner-drawn
        // panels have no text to fetch.
        const auto info = Ask(statusBar, SB_GETTEXTLENGTHA, static_cast<WPARAM>(i), 0);
        const bool ownerDrawn = info && (HIWORD(*info) & SBT_OWNERDRAW) != 0;
        if (process && info && !ownerDrawn) {
            const size_t size = LOWORD(*info) + 1;
            RemoteBlock buffer(process.Get(), size);
            if (buffer && Ask(statusBar, SB_GETTEXTA, static_cast<WPARAM>(i), buffer.Param())) text = buffer.ReadText(size);
        }
        panels.push_back(text);
    }
    return panels;
}

namespace {

// The first TB_GETBUTTONTEXTA, sent with no buffer, returns the length; the second fills a remote
// buffer of length plus one.
std::string ButtonText(HWND toolBar, HANDLE process, int id) {
    const auto length = Ask(toolBar, TB_GETBUTTONTEXTA, static_cast<WPARAM>(id), 0);
    if (!length || *length <= 0) return {};
    const size_t size = static_cast<size_t>(*length) + 1;
    RemoteBlock buffer(process, size);
    if (!buffer || !Ask(toolBar, TB_GETBUTTONTEXTA, static_cast<WPARAM>(id), buffer.Param())) return {};
    return buffer.ReadText(size);
}

// The tooltip text of one button, asked of the toolbar's tooltip window, which gets it from
// the toolbar's owner when the text is supplied on request.
std::string ButtonHint(HWND tips, HWND toolBar, HANDLE process, int id) {
    if (!tips) return {};
    // One block holds the TOOLINFOA followed by the text; lpszText is pointed at the text part's
    // address in the target before the struct is copied in, so the tooltip writes its text there.
    RemoteBlock block(process, sizeof(TOOLINFOA) + TipTextBytes);
    if (!block) return {};
    TOOLINFOA info{};
    info.cbSize = sizeof info;
    info.hwnd = toolBar;
    info.uId = static_cast<UINT_PTR>(id);
    info.lpszText = static_cast<LPSTR>(block.Address(sizeof info));
    if (!block.Write(&info, sizeof info) ||
        !Ask(tips, TTM_GETTEXTA, TipTextBytes, block.Param()))
        return {};
    // The text is read from just past the TOOLINFOA.
    return block.ReadText(TipTextBytes, sizeof info);
}

}  // namespace

std::vector<ButtonRecord> ReadToolButtons(HWND toolBar) {
    std::vector<ButtonRecord> buttons;
    const auto count = Ask(toolBar, TB_BUTTONCOUNT);
    const ProcessHandle process = OpenWindowProcess(toolBar);
    // A missing or zero count, or a process that cannot be opened, yields no buttons.
    if (!count || *count <= 0 || !process) return buttons;
    const auto tipsAnswer = Ask(toolBar, TB_GETTOOLTIPS);
    const HWND tips = tipsAnswer ? reinterpret_cast<HWND>(*tipsAnswer) : nullptr;
    // One remote TBBUTTON buffer is reused for every button.
    RemoteBlock remote(process.Get(), sizeof(TBBUTTON));
    for (int i = 0; i < static_cast<int>(*count) && i < 1024; ++i) {
        TBBUTTON button{};
        // An unreadable button is skipped, so Index keeps its real position even when earlier
        // entries are missing.
        if (!remote || !Ask(toolBar, TB_GETBUTTON, static_cast<WPARAM>(i), remote.Param()) ||
            !remote.Read(&button, sizeof button))
            continue;
        ButtonRecord b;
        b.Index = i;
        b.Id = button.idCommand;
        b.Enabled = (button.fsState & TBSTATE_ENABLED) != 0;
        b.Visible = (button.fsState & TBSTATE_HIDDEN) == 0;
        b.Separator = (button.fsStyle & BTNS_SEP) != 0;
        // Separators get no text or tooltip requests; both helpers address buttons by command ID,
        // not by index.
        if (!b.Separator) {
            b.Text = ButtonText(toolBar, process.Get(), b.Id);
            b.Hint = ButtonHint(tips, toolBar, process.Get(), b.Id);
        }
        buttons.push_back(b);
    }
    return buttons;
}

}  // namespace inspector
