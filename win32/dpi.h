// Display scale as the platform tells it. A length given at 96 DPI (100 %)
// is Scale(length, dpi) pixels at a DPI: MulDiv's rounding, the same
// everywhere.
#pragma once

#include <windows.h>

namespace win32 {

inline constexpr int kBaseDpi = 96;

inline int Scale(int length, int dpi) { return MulDiv(length, dpi, kBaseDpi); }

// The DPI a window is shown at: GetDpiForWindow where the system has it
// (Windows 10 1607 and later, looked up at run time), otherwise the
// screen's LOGPIXELSX.
int DpiOfWindow(HWND window);

// The DPI of the primary display (GetDpiForSystem where the system has it).
int SystemDpi();

// A system metric at a DPI (GetSystemMetricsForDpi where the system has it;
// otherwise the metric at the system's DPI scaled to `dpi`).
int SystemMetricAt(int index, int dpi);

// Whether a DPI is one a display can have: Windows scales from 100 % to
// 500 %. Anything else (any program can send a DPI change) is ignored.
inline bool IsDisplayDpi(int dpi) { return dpi >= kBaseDpi && dpi <= 5 * kBaseDpi; }

// Whether the DPI a WM_DPICHANGED names is the window's DPI as the system
// reports it (GetDpiForWindow): any program can post the message with any
// DPI, and only the system's own change is acted on. Where the system has
// no such call, any display DPI is taken.
bool IsReportedDpiOfWindow(HWND window, int dpi);

// Moves the window to the rectangle a WM_DPICHANGED suggests (its lParam).
// Any program can post the message with any pointer: the rectangle is read
// only where it can be, and taken only when its size is one a window can
// have (1 to 32,767 pixels a side). False when it was not taken.
bool TakeSuggestedRect(HWND window, LPARAM suggested);

}  // namespace win32
