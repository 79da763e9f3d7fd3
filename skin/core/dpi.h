// Display scale. A window's DPI (96 at 100 %, 144 at 150 %, 192 at 200 %)
// scales every length of the frame: its 96-DPI length times DPI / 96,
// rounded as MulDiv rounds (win32::Scale). The 96-DPI lengths define the
// look; Scale is the one place they become pixels.
#pragma once

#include <windows.h>

#include "win32/dpi.h"

namespace skin {

using win32::kBaseDpi;
using win32::Scale;

// A rectangle of a 96-DPI picture at the DPI: its edges scaled, so that
// neighbouring cells stay neighbours.
inline RECT ScaleCell(int x, int y, int width, int height, int dpi) {
  return {Scale(x, dpi), Scale(y, dpi), Scale(x + width, dpi), Scale(y + height, dpi)};
}

// The DPI the window is shown at (win32::DpiOfWindow).
inline int SystemDpiOfWindow(HWND window) { return win32::DpiOfWindow(window); }

// The DPI the engine draws the window at: the one it was attached at or its
// last WM_DPICHANGED gave, or else the system's.
int DpiOf(HWND window);

}  // namespace skin
