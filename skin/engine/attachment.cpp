// Attaching and detaching windows.
#include "skin/engine/attachment.h"

#include <algorithm>
#include <vector>

#include "skin/controls/control_discovery.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "skin/core/window_state.h"
#include "skin/engine/frame_proc.h"
#include "skin/frame/rendering.h"

namespace skin {

bool g_skinChildControls = false;

namespace {

constexpr std::int32_t kDefaultBannerHeight = 80;
constexpr std::int32_t kSmallestBannerHeight = 26;
constexpr std::int32_t kDefaultStatusHeight = 26;
constexpr std::int32_t kDefaultMinWidth = 150;
constexpr std::int32_t kDefaultMinHeight = 100;

// Buttons are made at (0, 1); every render places them from the right.
constexpr int kButtonTop = 1, kButtonHeight = 19, kCloseWidth = 40, kButtonWidth = 27;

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

void AddButton(WindowRecord& record, CaptionButtonId id, int width) {
  AddItem(record, kCaptionButtonItem, id, 0, kButtonTop, width, kButtonHeight, "", std::nullopt);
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
  const std::int32_t banner =
      std::max(SaneLength(bannerHeight.value_or(kDefaultBannerHeight)), kSmallestBannerHeight);
  const std::int32_t status = SaneLength(statusHeight.value_or(kDefaultStatusHeight));
  bool heightsChanged = UpdateHeight(window, prop::kBannerHeight, banner);
  heightsChanged = UpdateHeight(window, prop::kStatusHeight, status) || heightsChanged;

  const LONG style = GetWindowLongA(window, GWL_STYLE);
  const bool wantsMinimize = minimizeBox.value_or((style & WS_MINIMIZEBOX) != 0);
  // Asked only when not given: GetSystemMenu gives the window a private copy
  // of its menu. (value_or would evaluate its argument either way.)
  const bool wantsMaximize = maximizeBox.has_value()
                                 ? *maximizeBox
                                 : (style & WS_MINIMIZEBOX) != 0 && SystemMenuOffersMaximize(window);

  if (!IsRegistered(window)) {
    SetStyleBits(window, WS_CAPTION, WS_SYSMENU);
    SetStyleBits(window, 0, WS_MINIMIZEBOX);

    auto record = std::make_unique<WindowRecord>();
    record->hWnd = window;
    AddButton(*record, kCloseButton, kCloseWidth);
    if (!wantsMaximize) {
      // Without the button the system must not offer maximising either
      // (its menu, Win+Up): the window would be stuck with no restore.
      SetStyleBits(window, WS_MAXIMIZEBOX);
    } else {
      SetStyleBits(window, 0, WS_MAXIMIZEBOX);
      WriteProp(window, prop::kHasMaximizeBox, 1);
      AddButton(*record, kMaximizeButton, kButtonWidth);
      AddButton(*record, kRestoreButton, kButtonWidth);
    }
    if (wantsMinimize) AddButton(*record, kMinimizeButton, kButtonWidth);
    if (mainMenuButton) AddButton(*record, kMainMenuButton, kButtonWidth);
    if (helpButton) AddButton(*record, kHelpButton, kButtonWidth);
    if (status > 0) {
      record->nStatusItem = AddItem(*record, kStatusTextItem, 0, 0, kButtonTop, kButtonWidth,
                                    kButtonHeight, "", std::nullopt);
    }
    // The border sizes through the frame's own hit-testing, never the system's.
    WriteProp(window, prop::kSizable, sizable ? 1 : 0);
    SetStyleBits(window, WS_THICKFRAME);
    WriteProp(window, prop::kMinWidth, SaneLength(minWidth.value_or(kDefaultMinWidth)));
    WriteProp(window, prop::kMinHeight, SaneLength(minHeight.value_or(kDefaultMinHeight)));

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
  WriteProp(window, prop::kMinWidth, SaneLength(minWidth.value_or(kDefaultMinWidth)));
  WriteProp(window, prop::kMinHeight, SaneLength(minHeight.value_or(kDefaultMinHeight)));
  SetStyleBits(window, 0, WS_THICKFRAME);
  RenderFrame(window, true);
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
