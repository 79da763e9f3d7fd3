// The window procedure of attached windows: the whole window is client
// area, painted from the render cache, sized by the drawn border.
#pragma once

#include <windows.h>

namespace skin {

// The one-shot timer that repaints the side edges after activation changes.
inline constexpr UINT_PTR kFrameTimerId = 5566;
inline constexpr UINT kFrameTimerMilliseconds = 100;

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace skin
