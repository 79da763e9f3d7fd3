// The mouse over caption buttons that answer the system's hit codes.
#include "skin/items/nonclient_mouse.h"

#include <windowsx.h>

#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "skin/frame/tooltips.h"
#include "skin/items/banner_mouse.h"

namespace skin {
namespace {

std::optional<LRESULT> HitCodeOfButton(std::int32_t id) {
  switch (id) {
    case kCloseButton: return HTCLOSE;
    case kMaximizeButton:
    case kRestoreButton: return HTMAXBUTTON;
    case kMinimizeButton: return HTMINBUTTON;
    case kHelpButton: return HTHELP;
    default: return std::nullopt;
  }
}

bool IsCaptionButtonCode(WPARAM code) {
  return code == HTCLOSE || code == HTMAXBUTTON || code == HTMINBUTTON || code == HTHELP;
}

// The screen point of a non-client message in window coordinates, which the
// items' boxes use (the whole window is client area).
POINT WindowPointOf(HWND window, LPARAM lParam) {
  RECT r;
  GetWindowRect(window, &r);
  return {GET_X_LPARAM(lParam) - r.left, GET_Y_LPARAM(lParam) - r.top};
}

void ArmNonClientLeave(HWND window, WindowRecord& record) {
  if (record.bTrackingNonClient) return;
  TRACKMOUSEEVENT track = {};
  track.cbSize = sizeof track;
  track.dwFlags = TME_LEAVE | TME_NONCLIENT;
  track.hwndTrack = window;
  TrackMouseEvent(&track);
  record.bTrackingNonClient = true;
}

}  // namespace

std::optional<LRESULT> CaptionButtonHitCode(HWND window, int x, int y) {
  const WindowRecord* record = FindRecord(window);
  // The record first: a window without the buttons costs no property read
  // on every hit test.
  if (!record || !HasMaximizeButtons(*record) || ReadProp(window, prop::kHasMaximizeBox) != 1) {
    return std::nullopt;
  }
  const POINT point = {x, y};
  for (const auto& item : record->Items) {
    if (item->nType != kCaptionButtonItem || !item->bVisible || !item->rcItem) continue;
    if (PtInRect(item->rcItem.get(), point)) return HitCodeOfButton(item->nId);
  }
  return std::nullopt;
}

bool HandleCaptionButtonMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT* result) {
  WindowRecord* record = FindRecord(window);
  if (!record) return false;
  if (message == WM_NCMOUSELEAVE) {
    if (!record->bTrackingNonClient) return false;
    record->bTrackingNonClient = false;
    ResetItemStates(window);
    return false;  // goes on to the previous procedure as well
  }
  if (!IsCaptionButtonCode(wParam)) return false;
  const POINT point = WindowPointOf(window, lParam);
  *result = 0;
  switch (message) {
    case WM_NCMOUSEMOVE:
      ArmNonClientLeave(window, *record);
      RelayToTooltip(window, *record, WM_MOUSEMOVE, point.x, point.y);
      TrackItemMouse(window, WM_MOUSEMOVE, point.x, point.y);
      return true;
    case WM_NCLBUTTONDOWN:
      // Not to the system, which would track a button of its own. The
      // capture brings the release as a client message wherever it is.
      TrackItemMouse(window, WM_LBUTTONDOWN, point.x, point.y);
      SetCapture(window);
      return true;
    case WM_NCLBUTTONUP: TrackItemMouse(window, WM_LBUTTONUP, point.x, point.y); return true;
    case WM_NCLBUTTONDBLCLK:
      // As in the client area: the second press of a double click is no
      // new press of the button.
      return true;
    default: return false;
  }
}

}  // namespace skin
