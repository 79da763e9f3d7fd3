// Banner mouse interaction.
#include "skin/items/banner_mouse.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "skin/core/frame_settings.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_state.h"
#include "skin/frame/hit_testing.h"
#include "skin/frame/tooltips.h"
#include "skin/items/item_redrawing.h"
#include "skin/items/system_menu.h"
#include "skin/items/tabs.h"

namespace skin {

namespace {

constexpr int kNoItem = -1;

// The first visible item under the point. Caption buttons and tabs take the
// mouse; the status text does not, so its strip still drags the window.
std::int32_t HitItem(const WindowRecord& record, int x, int y) {
  const POINT point = {x, y};
  for (std::int32_t position = 1; position <= record.nItemCount; ++position) {
    const SkinItem& item = record.Item(position);
    if (!item.bVisible || !item.rcItem || !PtInRect(item.rcItem.get(), point)) continue;
    return item.nType == kCaptionButtonItem || item.nType == kTabItem ? position : kNoItem;
  }
  return kNoItem;
}

// Moves a state (hot or pressed) from the item at position to the item at
// hit, redrawing both; kNoItem on either side is no item.
void MoveItemState(HWND window, WindowRecord& record, std::int32_t& position,
                   std::int32_t SkinItem::*flag, std::int32_t hit) {
  if (position != kNoItem) {
    record.Item(position).*flag = 0;
    RedrawItem(window, record, position);
  }
  position = hit;
  if (hit != kNoItem) {
    record.Item(hit).*flag = 1;
    RedrawItem(window, record, hit);
  }
}

void MoveHotItem(HWND window, WindowRecord& record, std::int32_t hit) {
  MoveItemState(window, record, record.nHotItem, &SkinItem::bHot, hit);
}

void OnItemMove(HWND window, WindowRecord& record, std::int32_t hit) {
  // While an item is held down the hover does not follow the mouse.
  if (hit != record.nHotItem && record.nDownItem == kNoItem) MoveHotItem(window, record, hit);
}

void OnItemPress(HWND window, WindowRecord& record, std::int32_t hit) {
  if (hit == record.nDownItem) return;
  MoveItemState(window, record, record.nDownItem, &SkinItem::bDown, hit);
}

void OnItemRelease(HWND window, WindowRecord& record, std::int32_t hit) {
  const std::int32_t down = record.nDownItem;
  if (down == kNoItem) return;
  SkinItem& item = record.Item(down);
  item.bDown = 0;
  RedrawItem(window, record, down);
  // A click needs press and release on the same item; the selected tab
  // takes no click.
  const std::int32_t target = down == hit && !item.bSelected ? down : kNoItem;
  record.nDownItem = kNoItem;
  if (hit != record.nHotItem) MoveHotItem(window, record, hit);
  if (target != kNoItem) ClickItem(window, target);
}

// The banner and the status strip drag the window; the test is strictly
// below the status bar's top row.
bool InDragStrip(HWND window, int y) {
  int height = 0;
  GetWindowSize(window, nullptr, &height);
  return y < BannerHeightOf(window) || y > height - StatusHeightOf(window);
}

LRESULT OnMouseLeave(HWND window, WPARAM wParam, LPARAM lParam) {
  ResetItemStates(window);
  if (WindowRecord* record = FindRecord(window)) record->bTrackingLeave = false;
  WriteProp(window, prop::kTrackingLeave, 0);
  return CallPreviousProc(window, WM_MOUSELEAVE, wParam, lParam);
}

LRESULT OnDoubleClick(HWND window, WPARAM wParam, LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  if (ReadProp(window, prop::kHasMaximizeBox) == 1 &&
      !TrackItemMouse(window, WM_LBUTTONDBLCLK, x, y) && InDragStrip(window, y)) {
    ReleaseCapture();
    PostMessageA(window, WM_SYSCOMMAND, IsZoomed(window) ? SC_RESTORE : SC_MAXIMIZE, 0);
    return 0;
  }
  return CallPreviousProc(window, WM_LBUTTONDBLCLK, wParam, lParam);
}

// The right button in the drag area opens the system menu, as a right click
// on a system caption does.
LRESULT OnRightButtonUp(HWND window, WPARAM wParam, LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  const WindowRecord* record = FindRecord(window);
  if (record && HitItem(*record, x, y) == kNoItem && InDragStrip(window, y)) {
    POINT screen = {x, y};
    ClientToScreen(window, &screen);
    ShowSystemMenu(window, screen);
    return 0;
  }
  return CallPreviousProc(window, WM_RBUTTONUP, wParam, lParam);
}

// A maximised window dragged by its banner comes back to its restored size
// under the mouse, the mouse over the same share of its width, and goes on
// being dragged, as a system frame does.
void RestoreUnderMouse(HWND window, POINT client) {
  RECT zoomed;
  GetWindowRect(window, &zoomed);
  const double share = double(client.x) / std::max(1L, zoomed.right - zoomed.left);
  const POINT screen = {zoomed.left + client.x, zoomed.top + client.y};
  ReleaseCapture();
  SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  // Restoring ran the window's code.
  if (!FindRecord(window) || IsZoomed(window)) return;
  RECT restored;
  GetWindowRect(window, &restored);
  const int left = screen.x - int(share * (restored.right - restored.left));
  SetWindowPos(window, nullptr, left, screen.y - client.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageA(window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
}

// A press in the banner of a maximised window waits for the mouse to move
// as far as the system counts as a drag; a release before that is a click.
bool FollowPendingDrag(HWND window, UINT message, int x, int y) {
  WindowRecord* record = FindRecord(window);
  if (!record || !record->ptDragFrom) return false;
  const POINT from = *record->ptDragFrom;
  if (message == WM_LBUTTONUP || !LeftButtonIsDown()) {
    record->ptDragFrom.reset();
    ReleaseCapture();
    return false;
  }
  if (message != WM_MOUSEMOVE) return false;
  if (std::abs(x - from.x) < GetSystemMetrics(SM_CXDRAG) &&
      std::abs(y - from.y) < GetSystemMetrics(SM_CYDRAG)) {
    return true;
  }
  record->ptDragFrom.reset();
  RestoreUnderMouse(window, {x, y});
  return true;
}

// A real press in the drag strip, when no move or size loop runs already:
// a posted press is no press, and presses posted during a loop would nest
// loops. A normal window is moved at once, a maximised one that may be
// sized once the mouse moves on.
bool StartDrag(HWND window, int x, int y) {
  if (!InDragStrip(window, y) || !LeftButtonIsDown() || SystemLoop::Running()) return false;
  if (!SettingsOf(window).maximized) {
    // The system's move loop runs inside this call, until the button is up.
    ReleaseCapture();
    SendMessageA(window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
    return true;
  }
  WindowRecord* record = FindRecord(window);
  if (!record || !IsZoomed(window) || !CanResize(window)) return false;
  record->ptDragFrom = POINT{x, y};
  SetCapture(window);
  return true;
}

// Armed once until the leave: the engine's own flag says so, not the
// property (a server round trip under Wine on every mouse move).
void ArmLeaveNotification(HWND window, WindowRecord& record) {
  if (record.bTrackingLeave) return;
  TRACKMOUSEEVENT track = {};
  track.cbSize = sizeof track;
  track.dwFlags = TME_LEAVE;
  track.hwndTrack = window;
  TrackMouseEvent(&track);
  record.bTrackingLeave = true;
  WriteProp(window, prop::kTrackingLeave, 1);
}

}  // namespace

LRESULT HandleFrameMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MOUSELEAVE) return OnMouseLeave(window, wParam, lParam);
  if (message == WM_LBUTTONDBLCLK) return OnDoubleClick(window, wParam, lParam);
  if (message == WM_RBUTTONUP) return OnRightButtonUp(window, wParam, lParam);
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  if (WindowRecord* record = FindRecord(window)) {
    if (message == WM_MOUSEMOVE) ArmLeaveNotification(window, *record);
    RelayToTooltip(window, *record, message, x, y);
  }
  if (FollowPendingDrag(window, message, x, y)) return 0;
  // A press on a caption button that answers a system hit code captured the
  // mouse (see nonclient_mouse); its release ends that.
  if (message == WM_LBUTTONUP && GetCapture() == window) ReleaseCapture();
  if (TrackItemMouse(window, message, x, y)) return 0;
  if (message == WM_LBUTTONDOWN && StartDrag(window, x, y)) return 0;
  return CallPreviousProc(window, message, wParam, lParam);
}

int TrackItemMouse(HWND window, UINT message, int x, int y) {
  WindowRecord* record = FindRecord(window);
  if (!record || record->nItemCount < 1) return 0;
  const std::int32_t hit = HitItem(*record, x, y);
  switch (message) {
    case WM_MOUSEMOVE: OnItemMove(window, *record, hit); break;
    case WM_LBUTTONDOWN: OnItemPress(window, *record, hit); break;
    case WM_LBUTTONUP: OnItemRelease(window, *record, hit); break;
    default: break;
  }
  return hit != kNoItem ? 1 : 0;
}

void ResetItemStates(HWND window) {
  WindowRecord* record = FindRecord(window);
  if (!record || record->nItemCount < 1) return;
  if (record->nDownItem != kNoItem) {
    SkinItem& item = record->Item(record->nDownItem);
    item.bDown = 0;
    if (record->nHotItem == record->nDownItem) item.bHot = 0;
    RedrawItem(window, *record, record->nDownItem);
    record->nHotItem = kNoItem;
  } else if (record->nHotItem != kNoItem) {
    record->Item(record->nHotItem).bHot = 0;
    RedrawItem(window, *record, record->nHotItem);
    record->nHotItem = kNoItem;
  }
}

void ClickItem(HWND window, std::int32_t position) {
  WindowRecord* record = FindRecord(window);
  if (!record || position < 1 || position > record->nItemCount) return;
  SkinItem& item = record->Item(position);
  if (item.nType == kTabItem) {
    const HWND page = item.hWndPage;  // as it was before the routine ran
    const std::uint64_t clicked = item.nSerial;
    if (item.pfnOnClick) {
      ReleaseCapture();
      InvokeRoutine(item.pfnOnClick);
    }
    if (!page) return;
    // The routine may have added or removed items, tabs before this one
    // among them: the tab is found again by identity, not by its old place.
    record = FindRecord(window);
    if (!record) return;
    position = record->PositionOf(clicked);
    if (position != 0) SelectTabAt(window, *record, position);
    return;
  }
  if (item.nType != kCaptionButtonItem) return;
  switch (item.nId) {
    case kCloseButton: PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    case kMinimizeButton: PostMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0); break;
    case kMaximizeButton: PostMessageA(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0); break;
    case kRestoreButton: PostMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0); break;
    case kHelpButton: RaiseWindowEvent(window, prop::kHelpRoutine); break;
    case kMainMenuButton: RaiseWindowEvent(window, prop::kMainMenuRoutine); break;
    default: break;
  }
}

void RaiseWindowEvent(HWND window, const char* propertyName) {
  // The engine's own copy of the routine: the property that names it can be
  // written by any program.
  const WindowState* state = FindWindowState(window);
  if (!state) return;
  if (std::strcmp(propertyName, prop::kHelpRoutine) == 0) {
    InvokeRoutine(state->helpRoutine);
  } else if (std::strcmp(propertyName, prop::kMainMenuRoutine) == 0) {
    InvokeRoutine(state->mainMenuRoutine);
  }
}

void InvokeRoutine(EventRoutine routine) {
  // A direct call: a trampoline in data memory would not run under DEP.
  if (routine) routine();
}

}  // namespace skin
