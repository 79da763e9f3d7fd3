// Opening the system menu from the drawn frame.
#include "skin/items/system_menu.h"

#include <algorithm>

#include "skin/core/dpi.h"
#include "skin/core/frame_settings.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "skin/frame/frame_metrics.h"

namespace skin {
namespace {

void Enable(HMENU menu, UINT command, bool enabled) {
  EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

}  // namespace

// The record is checked first because HasMaximizeButtons needs one; a window that is not attached
// cannot be maximised by this test.
bool CanMaximize(HWND window) {
  const WindowRecord* record = FindRecord(window);
  return record && ReadProp(window, prop::kHasMaximizeBox) == 1 && HasMaximizeButtons(*record);
}

bool CanResize(HWND window) { return FindRecord(window) && SettingsOf(window).sizable; }

void PrepareSystemMenu(HWND window, HMENU menu) {
  const bool zoomed = IsZoomed(window) != 0;
  const bool iconic = IsIconic(window) != 0;
  const bool restored = !zoomed && !iconic;
  const bool minimizable = (GetWindowLongA(window, GWL_STYLE) & WS_MINIMIZEBOX) != 0;
  // For a maximised window this leaves Restore enabled, and Minimise if the style has the box,
  // while Move, Size and Maximise are greyed.
  Enable(menu, SC_RESTORE, !restored);
  Enable(menu, SC_MOVE, restored);
  Enable(menu, SC_SIZE, restored && CanResize(window));
  Enable(menu, SC_MINIMIZE, !iconic && minimizable);
  Enable(menu, SC_MAXIMIZE, !zoomed && CanMaximize(window));
}

void ShowSystemMenu(HWND window, POINT screen) {
  // FALSE asks for the window's own copy of the menu, which may be changed, instead of resetting
  // it to the default.
  HMENU menu = GetSystemMenu(window, FALSE);
  if (!menu) return;
  PrepareSystemMenu(window, menu);
  const UINT alignment = GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
  // TPM_RETURNCMD makes the call return the chosen command instead of sending it to the window, so
  // it is posted below. Zero means nothing was chosen.
  const UINT command = static_cast<UINT>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | alignment, screen.x, screen.y, 0, window, nullptr));
  // The menu's loop ran the window's code: it may be gone.
  if (command && IsWindow(window)) PostMessageA(window, WM_SYSCOMMAND, command, 0);
}

void ShowSystemMenuFromKeyboard(HWND window) {
  RECT r;
  if (!GetWindowRect(window, &r)) return;
  // The caption row ends below the lower of the title icon and the caption
  // buttons, as a system frame's menu drops from under its caption bar.
  const FrameMetrics& m = FrameMetricsAt(DpiOf(window));
  const int captionRow =
      std::max(m.titleIconY + m.titleIconSize, m.captionButtonTop + m.captionButtonHeight);
  ShowSystemMenu(window, {r.left, r.top + captionRow});
}

}  // namespace skin
