// Tabs and their pages, the status text and the button routines.
#include "skin/items/tabs.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "skin/controls/control_discovery.h"
#include "skin/core/decoders.h"
#include "skin/core/drawing_resources.h"
#include "skin/core/frame_settings.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_state.h"
#include "skin/core/dpi.h"
#include "skin/core/scaled_resources.h"
#include "skin/frame/frame_metrics.h"
#include "skin/frame/rendering.h"
#include "skin/frame/tooltips.h"
#include "skin/items/item_redrawing.h"
#include "skin/items/tab_geometry.h"
#include "win32/icon_resource.h"

namespace skin {

namespace {

constexpr std::size_t kIconHandleBytes = 4;

bool IsTabWithCaption(const SkinItem& item, const char* caption) {
  if (item.nType != kTabItem) return false;
  const char* text = item.szText ? item.szText->c_str() : "";
  return std::strcmp(text, caption ? caption : "") == 0;
}

HICON TabIcon(const void* data, std::size_t size, int dpi) {
  HICON icon = nullptr;
  if (!data) {
    // No bytes, whatever size the caller claims: the default icon.
  } else if (size == kIconHandleBytes) {
    // Four bytes are an icon handle; handles are 32-bit values, sign-extended
    // on 64-bit Windows.
    std::int32_t handle = 0;
    std::memcpy(&handle, data, sizeof handle);
    icon = reinterpret_cast<HICON>(static_cast<std::intptr_t>(handle));
  } else {
    // The file's image that suits the tab's icon box at this scale; entry 0
    // (the one drawn for 100 %) at 96 DPI, where the box is 32 x 32.
    const int pixels = Scale(kTabIconPixels, dpi);
    const auto* bytes = static_cast<const unsigned char*>(data);
    const int index = dpi == kBaseDpi ? 0 : win32::BestIcoIndexFor(bytes, size, pixels);
    icon = index >= 0 ? IconFromIco(data, size, index) : nullptr;
  }
  return icon ? icon : ScaledResourcesAt(dpi).defaultItemIcon;
}

// A page becomes a plain child of the attached window.
void AdoptPage(HWND window, HWND page) {
  if (GetParent(page) == window) return;
  // The child style goes on before the new parent, as SetParent expects of a
  // window that was a child of the desktop.
  SetStyleBits(page, WS_POPUP, WS_CHILD);
  SetStyleBits(page, WS_CAPTION);
  SetParent(page, window);
}

// After a removal the hot and pressed positions may name other items: both
// are cleared, and their items shown at rest.
void ForgetMouseItems(HWND window, WindowRecord& record) {
  for (std::int32_t* position : {&record.nHotItem, &record.nDownItem}) {
    if (*position >= 1 && *position <= record.nItemCount) {
      SkinItem& item = record.Item(*position);
      item.bHot = 0;
      item.bDown = 0;
      RedrawItem(window, record, *position);
    }
    *position = -1;
  }
}

// Whether the window still has the tab and the tab still has the page.
bool TabStillShows(HWND window, std::uint64_t serial, HWND page) {
  const WindowRecord* record = FindRecord(window);
  const std::int32_t position = record ? record->PositionOf(serial) : 0;
  return position != 0 && record->Item(position).hWndPage == page;
}

// Hides the other tabs' pages and shows this tab's page in the client
// panel. Hiding, adopting, placing and showing run the pages' own code,
// which may change the tabs or destroy the window: the handles are taken
// first, and the record is not touched afterwards.
void ShowPage(HWND window, WindowRecord& record, std::int32_t position) {
  std::vector<HWND> others;
  for (std::int32_t other = 1; other <= record.nItemCount; ++other) {
    const SkinItem& item = record.Item(other);
    if (item.nType == kTabItem && other != position && IsWindowOfThisThread(item.hWndPage)) {
      others.push_back(item.hWndPage);
    }
  }
  const HWND page = record.Item(position).hWndPage;
  const std::uint64_t serial = record.Item(position).nSerial;
  record.hWndShownPage = page;
  WritePropAs(window, prop::kPageWindow, page);
  for (HWND other : others) ShowWindow(other, SW_HIDE);
  // Only a window of the engine's own thread becomes a page.
  if (!IsWindowOfThisThread(page)) return;
  AdoptPage(window, page);
  PlacePageWindow(window);
  ShowWindow(page, SW_SHOW);
  // The page's own code may have removed its tab meanwhile: a removal
  // inside the showing is undone by the showing, so it is done again here.
  if (!IsWindowOfThisThread(page) || TabStillShows(window, serial, page)) return;
  ShowWindow(page, SW_HIDE);
}

// Selects every tab `picks` takes and shows its page (with several, the
// last one's stays shown), then draws every other selected tab plain.
// False, with nothing changed, when it takes none. Showing a page runs its
// code: the record is looked up again after each one, and the tabs found
// by their serial numbers; the work stops when the window is gone.
template <typename Picks>
bool SelectTabsWhere(HWND window, const WindowRecord& record, Picks picks) {
  std::vector<std::uint64_t> picked;
  for (std::int32_t position = 1; position <= record.nItemCount; ++position) {
    const SkinItem& item = record.Item(position);
    if (item.nType == kTabItem && picks(item, position)) picked.push_back(item.nSerial);
  }
  if (picked.empty()) return false;
  for (const std::uint64_t serial : picked) {
    WindowRecord* current = FindRecord(window);
    if (!current) return true;
    const std::int32_t position = current->PositionOf(serial);
    if (position == 0) continue;
    SkinItem& item = current->Item(position);
    if (!item.bSelected) {
      item.bSelected = 1;
      RedrawItem(window, *current, position);
    }
    ShowPage(window, *current, position);
  }
  WindowRecord* current = FindRecord(window);
  if (!current) return true;
  for (std::int32_t position = 1; position <= current->nItemCount; ++position) {
    SkinItem& item = current->Item(position);
    const bool wasPicked = std::find(picked.begin(), picked.end(), item.nSerial) != picked.end();
    if (item.nType != kTabItem || wasPicked || !item.bSelected) continue;
    item.bSelected = 0;
    RedrawItem(window, *current, position);
  }
  return true;
}

}  // namespace

void SetStatusText(HWND window, const char* text) {
  WindowRecord* record = FindRecord(window);
  if (!record || record->nStatusItem < 1 || record->nStatusItem > record->nItemCount) return;
  SkinItem& item = record->Item(record->nStatusItem);
  item.szText = text ? std::optional<std::string>(text) : std::nullopt;
  RedrawItem(window, *record, record->nStatusItem);
}

std::int32_t AddTab(HWND window, const char* caption, const void* iconData, std::size_t iconSize,
                    std::optional<HWND> page, std::optional<EventRoutine> routine) {
  WindowRecord* record = FindRecord(window);
  if (!record) return 0;
  const TabMetrics t = TabMetricsAt(DpiOf(window));
  if (BannerHeightOf(window) < t.bannerHeight) {
    SetBannerHeight(window, t.bannerHeight);
    if (WindowState* state = FindWindowState(window)) state->logicalBanner = tabs::kBannerHeight;
    RenderFrame(window, true);
    if (!SettingsOf(window).minimized) InvalidateRect(window, nullptr, FALSE);
    PlacePageWindow(window);
    // Rendering and placing ran the window's and the page's own code.
    record = FindRecord(window);
    if (!record) return 0;
  }
  const HWND pageWindow = page.value_or(nullptr);
  const std::int32_t position =
      AddItem(*record, kTabItem, 0, record->nNextTabLeft, t.top, t.width, t.height, caption,
              TabIcon(iconData, iconSize, DpiOf(window)));
  record->nNextTabLeft += t.step;
  record->nTabCount += 1;
  SkinItem& item = record->Item(position);
  item.hWndPage = pageWindow;
  item.pfnOnClick = routine.value_or(nullptr);
  if (record->nTabCount == 1) item.bSelected = 1;
  RedrawItem(window, *record, position);
  // The tab has its tip at once, not only after the next render.
  SyncTooltips(window, *record);

  // Adopting the page runs its code: nothing of the record is used after.
  if (IsWindowOfThisThread(pageWindow)) {
    AdoptPage(window, pageWindow);
    ShowWindow(pageWindow, SW_HIDE);
    SkinChildrenOf(pageWindow);
  }
  return 1;
}

std::int32_t SelectTab(HWND window, const char* caption) {
  WindowRecord* record = FindRecord(window);
  if (!record) return 0;
  const bool matched = SelectTabsWhere(
      window, *record,
      [caption](const SkinItem& item, std::int32_t) { return IsTabWithCaption(item, caption); });
  return matched ? 1 : 0;
}

void SelectTabAt(HWND window, WindowRecord& record, std::int32_t position) {
  SelectTabsWhere(window, record,
                  [position](const SkinItem&, std::int32_t other) { return other == position; });
}

std::int32_t RemoveTab(HWND window, const char* caption) {
  WindowRecord* record = FindRecord(window);
  if (!record) return 0;
  for (std::int32_t position = 1; position <= record->nItemCount; ++position) {
    const SkinItem& tab = record->Item(position);
    if (!IsTabWithCaption(tab, caption)) continue;
    const HWND selectedPage = tab.bSelected ? tab.hWndPage : nullptr;
    ForgetMouseItems(window, *record);
    record->Items.erase(record->Items.begin() + (position - 1));
    record->nItemCount = static_cast<std::int32_t>(record->Items.size());
    // The count of tabs the window has, so that a later lone tab is drawn
    // selected again.
    record->nTabCount -= 1;
    RelayoutTabs(window);
    // The selected tab's page goes with it: no longer the page the window
    // keeps in its client panel, and hidden (hiding runs its code: last).
    if (selectedPage && record->hWndShownPage == selectedPage) {
      record->hWndShownPage = nullptr;
      WritePropAs<HWND>(window, prop::kPageWindow, nullptr);
    }
    if (IsWindowOfThisThread(selectedPage)) ShowWindow(selectedPage, SW_HIDE);
    return 1;
  }
  return 0;
}

// The routines are the engine's own; the properties name them for readers.
// Only for windows of the calling thread: the engine's state of a window is
// its thread's.
void SetHelpClickHandler(HWND window, EventRoutine routine) {
  if (!IsWindowOfThisThread(window)) return;
  WindowStateOf(window).helpRoutine = routine;
  WritePropAs(window, prop::kHelpRoutine, routine);
}

void SetMainMenuClickHandler(HWND window, EventRoutine routine) {
  if (!IsWindowOfThisThread(window)) return;
  WindowStateOf(window).mainMenuRoutine = routine;
  WritePropAs(window, prop::kMainMenuRoutine, routine);
}

void SwitchPage(HWND window, std::int32_t position) {
  WindowRecord* record = FindRecord(window);
  if (record && position >= 1 && position <= record->nItemCount)
    ShowPage(window, *record, position);
}

void PlacePageWindow(HWND window) {
  const WindowRecord* record = FindRecord(window);
  if (!record) return;
  const HWND page = record->hWndShownPage;
  // Only a page the window holds: the engine moves no other window.
  if (!IsWindowOfThisThread(page) || GetParent(page) != window) return;
  int width = 0;
  int height = 0;
  GetWindowSize(window, &width, &height);
  const int banner = BannerHeightOf(window);
  const int status = StatusHeightOf(window);
  const FrameMetrics& m = FrameMetricsAt(DpiOf(window));
  const int inset = m.panelInset;
  const int top = banner + m.panelBelowBanner;
  MoveWindow(page, inset, top, std::max(0, width - 2 * inset),
             std::max(0, height - top - status - m.statusBandAbove), TRUE);
}

}  // namespace skin
