// Attaching and detaching windows.
#include "skin/engine/attachment.h"

#include <algorithm>
#include <vector>

#include "skin/controls/control_discovery.h"
#include "skin/core/dpi.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "skin/core/window_state.h"
#include "skin/engine/frame_proc.h"
#include "skin/frame/frame_metrics.h"
#include "skin/frame/rendering.h"
#include "skin/items/item_scaling.h"
#include "skin/items/tab_geometry.h"

namespace skin {

bool g_skinChildControls = false;

namespace {

constexpr std::int32_t kDefaultBannerHeight = 80;
constexpr std::int32_t kSmallestBannerHeight = 26;
constexpr std::int32_t kDefaultStatusHeight = 26;
constexpr std::int32_t kDefaultMinWidth = 150;
constexpr std::int32_t kDefaultMinHeight = 100;

bool SystemMenuOffersMaximize(HWND window) {
  // A menu without the command answers -1, which counts as disabled.
  const UINT state = GetMenuState(GetSystemMenu(window, FALSE), SC_MAXIMIZE, MF_BYCOMMAND);
  return (state & (MF_DISABLED | MF_GRAYED)) == 0;
}

// Lengths a careless caller may give are held to what a window can have.
std::int32_t SaneLength(std::int32_t length) { return std::clamp(length, 0, kLongestLength); }

// Stores a height and tells whether it changed.
bool UpdateHeight(HWND window, const char* name, std::int32_t height) {
  if (ReadProp(window, name) == height) return false;
  WriteProp(window, name, height);
  return true;
}

// The properties hold the window's lengths at its DPI; its state keeps them
// at 96 DPI. True when a height changed.
bool WriteScaledLengths(HWND window, const WindowState& state, int dpi) {
  bool heightsChanged = UpdateHeight(window, prop::kBannerHeight, Scale(state.logicalBanner, dpi));
  heightsChanged =
      UpdateHeight(window, prop::kStatusHeight, Scale(state.logicalStatus, dpi)) || heightsChanged;
  WriteProp(window, prop::kMinWidth, SaneLength(Scale(state.logicalMinWidth, dpi)));
  WriteProp(window, prop::kMinHeight, SaneLength(Scale(state.logicalMinHeight, dpi)));
  return heightsChanged;
}

// Buttons are made at the top; every render places them from the right.
void AddButton(WindowRecord& record, CaptionButtonId id, const FrameMetrics& m) {
  const int width = id == kCloseButton ? m.closeButtonWidth : m.captionButtonWidth;
  AddItem(record, kCaptionButtonItem, id, 0, m.captionButtonTop, width, m.captionButtonHeight, "",
          std::nullopt);
}

bool IsRegistered(HWND window) { return FindRecord(window) != nullptr; }

}  // namespace

bool AttachWindow(HWND window, std::optional<std::int32_t> bannerHeight,
                  std::optional<std::int32_t> statusHeight, std::optional<bool> minimizeBox,
                  std::optional<bool> maximizeBox, bool helpButton, bool mainMenuButton,
                  bool sizable, std::optional<std::int32_t> minWidth,
                  std::optional<std::int32_t> minHeight) {
  if (!IsWindow(window) || !g_windowRegistry) return false;
  // Windows of other threads and processes are not ours to change, and one
  // that cannot be subclassed cannot be served: nothing is touched then.
  ForgetDeadWindows();
  if (!SubclassOnce(window, FrameProc)) return false;
  const bool registered = IsRegistered(window);
  WindowState& state = WindowStateOf(window);
  if (state.dpi == 0) state.dpi = SystemDpiOfWindow(window);
  const FrameMetrics& m = FrameMetricsAt(state.dpi);
  // Lengths are given at 96 DPI.
  state.logicalBanner =
      std::max(SaneLength(bannerHeight.value_or(kDefaultBannerHeight)), kSmallestBannerHeight);
  state.logicalStatus = SaneLength(statusHeight.value_or(kDefaultStatusHeight));
  if (!registered) {
    state.logicalMinWidth = SaneLength(minWidth.value_or(kDefaultMinWidth));
    state.logicalMinHeight = SaneLength(minHeight.value_or(kDefaultMinHeight));
  }
  const bool heightsChanged = WriteScaledLengths(window, state, state.dpi);

  const LONG style = GetWindowLongA(window, GWL_STYLE);
  const bool wantsMinimize = minimizeBox.value_or((style & WS_MINIMIZEBOX) != 0);
  // Asked only when not given: GetSystemMenu gives the window a private copy
  // of its menu. (value_or would evaluate its argument either way.)
  const bool wantsMaximize =
      maximizeBox.has_value() ? *maximizeBox
                              : (style & WS_MINIMIZEBOX) != 0 && SystemMenuOffersMaximize(window);

  if (!registered) {
    SetStyleBits(window, WS_CAPTION, WS_SYSMENU);
    SetStyleBits(window, 0, WS_MINIMIZEBOX);

    auto record = std::make_unique<WindowRecord>();
    record->hWnd = window;
    record->nNextTabLeft = TabMetricsAt(state.dpi).firstLeft;
    AddButton(*record, kCloseButton, m);
    if (!wantsMaximize) {
      // Without the button the system must not offer maximising either
      // (its menu, Win+Up): the window would be stuck with no restore.
      SetStyleBits(window, WS_MAXIMIZEBOX);
    } else {
      SetStyleBits(window, 0, WS_MAXIMIZEBOX);
      WriteProp(window, prop::kHasMaximizeBox, 1);
      AddButton(*record, kMaximizeButton, m);
      AddButton(*record, kRestoreButton, m);
    }
    if (wantsMinimize) AddButton(*record, kMinimizeButton, m);
    if (mainMenuButton) AddButton(*record, kMainMenuButton, m);
    if (helpButton) AddButton(*record, kHelpButton, m);
    if (state.logicalStatus > 0) {
      // Placed in the status band by every render.
      record->nStatusItem = AddItem(*record, kStatusTextItem, 0, 0, m.captionButtonTop,
                                    m.captionButtonWidth, m.captionButtonHeight, "", std::nullopt);
    }
    // The border sizes through the frame's own hit-testing, never the system's.
    WriteProp(window, prop::kSizable, sizable ? 1 : 0);
    SetStyleBits(window, WS_THICKFRAME);

    g_windowRegistry->records.push_back(std::move(record));
    WriteProp(window, prop::kRegistryIndex,
              static_cast<std::intptr_t>(g_windowRegistry->records.size()));
    UpdateMaximizeButtons(window);
  }
  if (g_skinChildControls) SkinChildrenOf(window);
  RenderFrame(window, heightsChanged);
  InvalidateRect(window, nullptr, TRUE);
  return true;
}

bool EnableSizing(HWND window, std::optional<std::int32_t> minWidth,
                  std::optional<std::int32_t> minHeight) {
  if (!FindRecord(window)) return false;
  WriteProp(window, prop::kSizable, 1);
  WindowState& state = WindowStateOf(window);
  state.logicalMinWidth = SaneLength(minWidth.value_or(kDefaultMinWidth));
  state.logicalMinHeight = SaneLength(minHeight.value_or(kDefaultMinHeight));
  WriteScaledLengths(window, state, DpiOf(window));
  SetStyleBits(window, 0, WS_THICKFRAME);
  RenderFrame(window, true);
  return true;
}

bool ScaleWindowTo(HWND window, int dpi) {
  WindowRecord* record = FindRecord(window);
  WindowState* state = FindWindowState(window);
  if (!record || !state || !win32::IsDisplayDpi(dpi)) return false;
  const int oldDpi = DpiOf(window);
  state->dpi = dpi;
  WriteScaledLengths(window, *state, dpi);
  ScaleItems(*record, oldDpi, dpi);
  return true;
}

void SkinChildControls() {
  g_skinChildControls = true;
  if (!g_windowRegistry) return;
  // Subclassing runs the controls' own code: the list is taken first.
  std::vector<HWND> windows;
  for (const auto& record : g_windowRegistry->records) windows.push_back(record->hWnd);
  for (HWND window : windows) {
    if (!FindRecord(window)) continue;
    SkinChildrenOf(window);
    if (IsWindowVisible(window)) InvalidateRect(window, nullptr, TRUE);
  }
}

void UpdateMaximizeButtons(HWND window, std::optional<bool> maximized) {
  WindowRecord* record = FindRecord(window);
  // The property says the buttons exist; the items must say so too.
  if (ReadProp(window, prop::kHasMaximizeBox) != 1 || !record || !HasMaximizeButtons(*record)) {
    return;
  }
  const bool zoomed = maximized.value_or(IsZoomed(window) != 0);
  record->Item(kMaximizeItem).bVisible = zoomed ? 0 : 1;
  record->Item(kRestoreItem).bVisible = zoomed ? 1 : 0;
  WriteProp(window, prop::kMaximized, zoomed ? 1 : 0);
}

void ForgetAttachedWindow(HWND window) {
  const bool restored = RestorePreviousProc(window, FrameProc);
  RemoveRecord(window);
  // The caches die with the window rather than leaking two DCs and bitmaps.
  ReleaseRenderCaches(window);
  // With the old procedure back, nothing calls the frame for this window
  // again; otherwise whoever subclassed it after the engine still may, and
  // the frame must still know where to forward.
  if (restored) ForgetWindowState(window);
}

LRESULT DetachWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const WNDPROC previous =
      FindWindowState(window) ? FindWindowState(window)->previousProc : nullptr;
  ForgetAttachedWindow(window);
  if (previous) return CallWindowProcA(previous, window, message, wParam, lParam);
  return CallPreviousProc(window, message, wParam, lParam);
}

}  // namespace skin
