// Caption buttons as the system sees them. Over the caption buttons of a
// window with a maximise button the frame answers the system's hit codes
// (HTMAXBUTTON, HTMINBUTTON, HTCLOSE, HTHELP), so that Windows 11 offers its
// snap layouts over the maximise box. The mouse then arrives there as
// non-client messages, which drive the same hover, press and click as the
// client messages do everywhere else.
#pragma once

#include <windows.h>

#include <optional>

namespace skin {

// The hit code of the caption button under the point (window coordinates),
// or nothing: for windows without a maximise button, for the main-menu
// button (the system has no code for it) and off the buttons.
std::optional<LRESULT> CaptionButtonHitCode(HWND window, int x, int y);

// WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCLBUTTONDBLCLK and
// WM_NCMOUSELEAVE of a window: true, with the result, when the message was
// the caption buttons' to handle; false when it goes on as before.
bool HandleCaptionButtonMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT* result);

}  // namespace skin
