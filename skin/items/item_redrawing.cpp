// Single-item redrawing from the render caches.
#include "skin/items/item_redrawing.h"

#include "skin/core/window_properties.h"
#include "skin/core/dpi.h"
#include "skin/core/window_registry.h"
#include "skin/core/window_state.h"
#include "skin/frame/item_drawing.h"
#include "skin/frame/tooltips.h"
#include "skin/items/tab_geometry.h"
#include "win32/scoped_gdi.h"

namespace skin {

namespace {

// Source and destination use the same x and y, so the front cache has to be laid out in the
// coordinates of the window's DC.
void CopyToWindow(HWND window, HDC front, int x, int y, int width, int height) {
  win32::ScopedWindowDC dc(window);
  BitBlt(dc.get(), x, y, width, height, front, x, y, SRCCOPY);
}

}  // namespace

void RedrawItem(HWND window, std::int32_t position) {
  if (const WindowRecord* record = FindRecord(window)) RedrawItem(window, *record, position);
}

void RedrawItem(HWND window, const WindowRecord& record, std::int32_t position) {
  // Positions count from 1, and this check has to come before record.Item(): with three items, 0
  // and 4 both return here.
  if (position < 1 || position > record.nItemCount) return;
  const SkinItem& item = record.Item(position);
  const WindowState* state = FindWindowState(window);
  // Without a front cache there is nothing to draw into. Whatever the caller changed in the item
  // stays in the record.
  if (!item.bVisible || !state || !state->front.dc()) return;
  HDC front = state->front.dc();
  // The frame without items comes back under the item, wiping its old look.
  BitBlt(front, item.nLeft, item.nTop, item.nWidth, item.nHeight, state->back.dc(), item.nLeft,
         item.nTop, SRCCOPY);
  DrawSkinItem(item, front, nullptr, record.bInactive, DpiOf(window));
  CopyToWindow(window, front, item.nLeft, item.nTop, item.nWidth, item.nHeight);
}

void RelayoutTabs(HWND window) {
  WindowRecord* record = FindRecord(window);
  if (!record) return;
  const TabMetrics t = TabMetricsAt(DpiOf(window));
  // The running left edge restarts here and ends as the place AddTab gives the next tab. At 96 DPI
  // two visible tabs land at 5 and 67, leaving 129.
  record->nNextTabLeft = t.firstLeft;
  for (auto& item : record->Items) {
    if (item->nType != kTabItem || !item->bVisible) continue;
    item->nLeft = record->nNextTabLeft;
    record->nNextTabLeft += t.step;
    item->rcItem =
        MakeRect(item->nLeft, item->nTop, item->nLeft + item->nWidth, item->nTop + item->nHeight);
  }
  // The tips follow the new boxes before the cache is checked, so they are right even when the
  // function returns without drawing.
  SyncTooltips(window, *record);
  const WindowState* state = FindWindowState(window);
  if (!state || !state->front.dc()) return;  // drawn with the first render
  HDC front = state->front.dc();
  const int width = state->cacheWidth;
  // The strip is restored over its full width, not box by box: after a removal the row is shorter,
  // and the last tab's old place would otherwise keep its picture.
  BitBlt(front, 0, t.top, width, t.height, state->back.dc(), 0, t.top, SRCCOPY);
  {
    // One graphics object serves all the tabs, and the block ends it before the front cache is
    // copied to the window.
    win32::ScopedGraphics graphics(front);
    for (const auto& item : record->Items) {
      if (item->nType == kTabItem && item->bVisible) {
        DrawSkinItem(*item, front, graphics.get(), false, DpiOf(window));
      }
    }
  }
  CopyToWindow(window, front, 0, t.top, width, t.height);
}

}  // namespace skin
