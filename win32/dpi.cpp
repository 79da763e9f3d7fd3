// The platform's DPI calls, looked up at run time: older systems lack them.
#include "win32/dpi.h"

#include "win32/readable_memory.h"
#include "win32/scoped_gdi.h"

namespace win32 {

namespace {

constexpr LONG kLongestWindowSide = 32767;

template <typename Function>
Function User32Function(const char* name) {
  // Nothing checks the cast: Function must match the signature and calling convention of the
  // export called name.
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), name)));
}

int ScreenDpi() {
  const ScopedWindowDC screen(nullptr);
  const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSX);
  return dpi > 0 ? dpi : kBaseDpi;
}

// The window's DPI as GetDpiForWindow reports it; 0 where the system has no
// such call or gives no answer. Looked up at each call, as it is asked
// rarely (attaching, a DPI change), and so that a test can stand in for it.
int ReportedDpiOf(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  if (!getDpiForWindow || !window) return 0;
  return static_cast<int>(getDpiForWindow(window));
}

}  // namespace

int DpiOfWindow(HWND window) {
  if (const int dpi = ReportedDpiOf(window)) return dpi;
  return ScreenDpi();
}

bool IsReportedDpiOfWindow(HWND window, int dpi) {
  if (!IsDisplayDpi(dpi)) return false;
  const int reported = ReportedDpiOf(window);
  return reported == 0 || reported == dpi;
}

int SystemDpi() {
  using GetDpiForSystemFunction = UINT(WINAPI*)();
  static const auto getDpiForSystem = User32Function<GetDpiForSystemFunction>("GetDpiForSystem");
  if (getDpiForSystem) {
    if (const UINT dpi = getDpiForSystem()) return static_cast<int>(dpi);
  }
  return ScreenDpi();
}

int SystemMetricAt(int index, int dpi) {
  using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);
  static const auto forDpi =
      User32Function<GetSystemMetricsForDpiFunction>("GetSystemMetricsForDpi");
  if (forDpi) return forDpi(index, static_cast<UINT>(dpi));
  // With a system DPI of 96, a metric of 17 asked for at 144 gives 17 * 144 / 96 = 25.5, which
  // MulDiv rounds to 26.
  return MulDiv(GetSystemMetrics(index), dpi, SystemDpi());
}

bool TakeSuggestedRect(HWND window, LPARAM suggested) {
  const auto* rect = reinterpret_cast<const RECT*>(suggested);
  if (!IsReadableMemory(rect, sizeof *rect)) return false;
  // Copied once, so the size checks and the move use the same values.
  const RECT r = *rect;
  const LONG width = r.right - r.left;
  const LONG height = r.bottom - r.top;
  if (width <= 0 || height <= 0 || width > kLongestWindowSide || height > kLongestWindowSide) {
    return false;
  }
  return SetWindowPos(window, nullptr, r.left, r.top, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

}  // namespace win32
