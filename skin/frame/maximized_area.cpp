// The maximised size and position of a window, per monitor.
#include "skin/frame/maximized_area.h"

#include <shellapi.h>

#include <initializer_list>

namespace skin {
namespace {

// What an auto-hide task bar needs to show itself when the mouse reaches it.
constexpr int kAutoHideStrip = 2;
// ABM_GETAUTOHIDEBAREX, which asks per monitor: Windows 8 and later (the
// headers offer it only to programs that require those). Earlier systems
// answer 0, and ABM_GETAUTOHIDEBAR tells the primary monitor's bars.
constexpr DWORD kGetAutoHideBarOnMonitor = 0x0000000b;

bool Has(AutoHideEdges edges, UINT edge) { return (edges & (1u << edge)) != 0; }

}  // namespace

MaximizedPlacement MaximizedPlacementOn(const RECT& monitor, const RECT& work,
                                        AutoHideEdges autoHide) {
  RECT area = work;
  if (Has(autoHide, ABE_LEFT)) area.left += kAutoHideStrip;
  if (Has(autoHide, ABE_TOP)) area.top += kAutoHideStrip;
  if (Has(autoHide, ABE_RIGHT)) area.right -= kAutoHideStrip;
  if (Has(autoHide, ABE_BOTTOM)) area.bottom -= kAutoHideStrip;
  return {{area.left - monitor.left, area.top - monitor.top},
          {area.right - area.left, area.bottom - area.top}};
}

AutoHideEdges AutoHideEdgesOf(const RECT& monitor) {
  APPBARDATA bar = {};
  bar.cbSize = sizeof bar;
  if ((SHAppBarMessage(ABM_GETSTATE, &bar) & ABS_AUTOHIDE) == 0) return 0;
  const bool primary =
      monitor.left <= 0 && monitor.top <= 0 && monitor.right > 0 && monitor.bottom > 0;
  AutoHideEdges edges = 0;
  for (UINT edge : {ABE_LEFT, ABE_TOP, ABE_RIGHT, ABE_BOTTOM}) {
    APPBARDATA query = {};
    query.cbSize = sizeof query;
    query.uEdge = edge;
    query.rc = monitor;
    if (SHAppBarMessage(kGetAutoHideBarOnMonitor, &query) ||
        (primary && SHAppBarMessage(ABM_GETAUTOHIDEBAR, &query))) {
      edges |= 1u << edge;
    }
  }
  return edges;
}

MaximizedPlacement MaximizedPlacementOf(HWND window) {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) {
    // No monitor to ask: the primary work area, as the system gives it.
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    info.rcMonitor = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    info.rcWork = work;
  }
  return MaximizedPlacementOn(info.rcMonitor, info.rcWork, AutoHideEdgesOf(info.rcMonitor));
}

}  // namespace skin
