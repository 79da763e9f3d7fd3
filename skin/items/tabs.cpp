// Tabs and their pages, the status text and the button routines.
#include "skin/items/tabs.h"

#include <cstring>

#include "skin/controls/control_discovery.h"
#include "skin/core/decoders.h"
#include "skin/core/drawing_resources.h"
#include "skin/core/window_properties.h"
#include "skin/frame/frame_geometry.h"
#include "skin/frame/rendering.h"
#include "skin/items/item_redrawing.h"
#include "skin/items/tab_geometry.h"

namespace skin {

namespace {

constexpr std::size_t kIconHandleBytes = 4;

bool IsTabWithCaption(const SkinItem& item, const char* caption) {
  if (item.nType != kTabItem) return false;
  const char* text = item.szText ? item.szText->c_str() : "";
  return std::strcmp(text, caption ? caption : "") == 0;
}

HICON TabIcon(const void* data, std::size_t size) {
  HICON icon = nullptr;
  if (size == kIconHandleBytes) {
    // Four bytes are an icon handle; handles are 32-bit values, sign-extended
    // on 64-bit Windows.
    std::int32_t handle = 0;
    std::memcpy(&handle, data, sizeof handle);
    icon = reinterpret_cast<HICON>(static_cast<std::intptr_t>(handle));
  } else {
    icon = IconFromIco(data, size, 0);
  }
  return icon ? icon : Resources().DefaultItemIcon;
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

void ShowPage(HWND window, WindowRecord& record, std::int32_t position) {
  for (std::int32_t other = 1; other <= record.nItemCount; ++other) {
    const SkinItem& item = record.Item(other);
    if (item.nType == kTabItem && other != position) ShowWindow(item.hWndPage, SW_HIDE);
  }
  HWND page = record.Item(position).hWndPage;
  WritePropAs(window, prop::kPageWindow, page);
  if (!IsWindow(page)) return;
  AdoptPage(window, page);
  PlacePageWindow(window);
  ShowWindow(page, SW_SHOW);
}

// Selects every tab `picks` takes and shows its page (with several, the
// last one's stays shown), then draws every other selected tab plain.
// False, with nothing changed, when it takes none.
template <typename Picks>
bool SelectTabsWhere(HWND window, WindowRecord& record, Picks picks) {
  bool matched = false;
  for (std::int32_t position = 1; position <= record.nItemCount; ++position) {
    SkinItem& item = record.Item(position);
    if (item.nType != kTabItem || !picks(item, position)) continue;
    if (!item.bSelected) {
      item.bSelected = 1;
      RedrawItem(window, record, position);
    }
    ShowPage(window, record, position);
    matched = true;
  }
  if (!matched) return false;
  for (std::int32_t position = 1; position <= record.nItemCount; ++position) {
    SkinItem& item = record.Item(position);
    if (item.nType != kTabItem || picks(item, position) || !item.bSelected) continue;
    item.bSelected = 0;
    RedrawItem(window, record, position);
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
  if (ReadProp(window, prop::kBannerHeight) < tabs::kBannerHeight) {
    WriteProp(window, prop::kBannerHeight, tabs::kBannerHeight);
    RenderFrame(window, true);
    if (!ReadProp(window, prop::kMinimized)) InvalidateRect(window, nullptr, FALSE);
    PlacePageWindow(window);
  }
  const std::int32_t position =
      AddItem(*record, kTabItem, 0, record->nNextTabLeft, tabs::kTop, tabs::kWidth, tabs::kHeight,
              caption, TabIcon(iconData, iconSize));
  record->nNextTabLeft += tabs::kStep;
  record->nTabCount += 1;
  SkinItem& item = record->Item(position);
  item.hWndPage = page.value_or(nullptr);
  item.pfnOnClick = routine.value_or(nullptr);
  if (record->nTabCount == 1) item.bSelected = 1;
  RedrawItem(window, *record, position);

  if (IsWindow(item.hWndPage)) {
    AdoptPage(window, item.hWndPage);
    ShowWindow(item.hWndPage, SW_HIDE);
    SkinChildrenOf(item.hWndPage);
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
    // keeps in its client panel, and hidden.
    if (selectedPage) {
      if (ReadPropAs<HWND>(window, prop::kPageWindow) == selectedPage) {
        WritePropAs<HWND>(window, prop::kPageWindow, nullptr);
      }
      ShowWindow(selectedPage, SW_HIDE);
    }
    return 1;
  }
  return 0;
}

void SetHelpClickHandler(HWND window, EventRoutine routine) {
  WritePropAs(window, prop::kHelpRoutine, routine);
}

void SetMainMenuClickHandler(HWND window, EventRoutine routine) {
  WritePropAs(window, prop::kMainMenuRoutine, routine);
}

void SwitchPage(HWND window, std::int32_t position) {
  WindowRecord* record = FindRecord(window);
  if (record && position >= 1 && position <= record->nItemCount)
    ShowPage(window, *record, position);
}

void PlacePageWindow(HWND window) {
  HWND page = ReadPropAs<HWND>(window, prop::kPageWindow);
  if (!IsWindow(page)) return;
  int width = 0;
  int height = 0;
  GetWindowSize(window, &width, &height);
  const int banner = static_cast<int>(ReadProp(window, prop::kBannerHeight));
  const int status = static_cast<int>(ReadProp(window, prop::kStatusHeight));
  const int inset = frame::kPanelInset;
  MoveWindow(page, inset, banner + 1, width - 2 * inset, height - (banner + 1) - status - inset,
             TRUE);
}

}  // namespace skin
