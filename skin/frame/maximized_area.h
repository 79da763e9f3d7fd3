// Where a maximised window goes: the work area of the monitor the window is
// on, leaving room for a task bar that hides itself.
#pragma once

#include <windows.h>

namespace skin {

// The edges of a monitor an auto-hide task bar waits on (ABE_LEFT ..
// ABE_BOTTOM as bits: 1 << ABE_xxx).
using AutoHideEdges = unsigned;

// The position and size WM_GETMINMAXINFO takes for a maximised window on a
// monitor: the work area, its position relative to the monitor's top-left
// corner, less a 2-pixel strip on each edge where an auto-hide task bar
// waits, so that the bar can still be summoned there.
struct MaximizedPlacement {
  POINT position;
  SIZE size;
};
MaximizedPlacement MaximizedPlacementOn(const RECT& monitor, const RECT& work,
                                        AutoHideEdges autoHide);

// The edges of the monitor that an auto-hide task bar waits on.
AutoHideEdges AutoHideEdgesOf(const RECT& monitor);

// The placement for the monitor the window is on (the nearest one).
MaximizedPlacement MaximizedPlacementOf(HWND window);

}  // namespace skin
