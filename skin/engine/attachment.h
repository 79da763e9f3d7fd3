// Attaching top-level windows to the skin and detaching them again.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

namespace skin {

// Once set, every window attached later has its child controls skinned too.
extern bool g_skinChildControls;

// Gives the window the drawn frame: FrameProc as its procedure, no system
// caption, a record with its caption buttons and status item, and its
// settings as properties. Not given: banner 80 (never below 26), status 26,
// minimise button from WS_MINIMIZEBOX, maximise button when the system menu
// offers SC_MAXIMIZE, minimum size 150 x 100. A second attach changes only
// the two heights. Lengths are given at 96 DPI; the properties hold them
// at the window's DPI. False when hWnd is not a window.
bool AttachWindow(HWND window, std::optional<std::int32_t> bannerHeight,
                  std::optional<std::int32_t> statusHeight, std::optional<bool> minimizeBox,
                  std::optional<bool> maximizeBox, bool helpButton, bool mainMenuButton,
                  bool sizable, std::optional<std::int32_t> minWidth,
                  std::optional<std::int32_t> minHeight);

// Lets an attached window be resized by its border.
bool EnableSizing(HWND window, std::optional<std::int32_t> minWidth,
                  std::optional<std::int32_t> minHeight);

// The window is drawn at `dpi` from now on: its lengths and items are
// scaled anew from their 96-DPI values. Draws nothing. False, with nothing
// changed, for a window that is not attached or a DPI outside the ones a
// display can have.
bool ScaleWindowTo(HWND window, int dpi);

// Skins the child controls of every attached window, now and from now on.
void SkinChildControls();

// Shows exactly one of the maximise (item 2) and restore (item 3) buttons.
void UpdateMaximizeButtons(HWND window, std::optional<bool> maximized = std::nullopt);

// WM_DESTROY of an attached window: the old procedure back, the record and
// the render caches gone, the other windows renumbered; then the message
// goes on to the old procedure.
LRESULT DetachWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The same without a message: for a window that is being destroyed whether
// or not its messages still reach the frame.
void ForgetAttachedWindow(HWND window);

}  // namespace skin
