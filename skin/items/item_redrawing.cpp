// Single-item redrawing from the render caches.
#include "skin/items/item_redrawing.h"

#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "skin/frame/item_drawing.h"
#include "skin/items/tab_geometry.h"
#include "win32/scoped_gdi.h"

namespace skin {

namespace {

void CopyToWindow(HWND window, HDC front, int x, int y, int width, int height) {
  win32::ScopedWindowDC dc(window);
  BitBlt(dc.get(), x, y, width, height, front, x, y, SRCCOPY);
}

}  // namespace

void RedrawItem(HWND window, std::int32_t position) {
  if (const WindowRecord* record = FindRecord(window)) RedrawItem(window, *record, position);
}

void RedrawItem(HWND window, const WindowRecord& record, std::int32_t position) {
  if (position < 1 || position > record.nItemCount) return;
  const SkinItem& item = record.Item(position);
  if (!item.bVisible) return;
  HDC front = ReadPropAs<HDC>(window, prop::kCacheDC);
  HDC back = ReadPropAs<HDC>(window, prop::kBackDC);
  // The frame without items comes back under the item, wiping its old look.
  BitBlt(front, item.nLeft, item.nTop, item.nWidth, item.nHeight, back, item.nLeft, item.nTop,
         SRCCOPY);
  DrawSkinItem(item, front, nullptr);
  CopyToWindow(window, front, item.nLeft, item.nTop, item.nWidth, item.nHeight);
}

void RelayoutTabs(HWND window) {
  WindowRecord* record = FindRecord(window);
  if (!record) return;
  HDC front = ReadPropAs<HDC>(window, prop::kCacheDC);
  HDC back = ReadPropAs<HDC>(window, prop::kBackDC);
  const int width = static_cast<int>(ReadProp(window, prop::kCacheWidth));
  BitBlt(front, 0, tabs::kTop, width, tabs::kHeight, back, 0, tabs::kTop, SRCCOPY);
  {
    win32::ScopedGraphics graphics(front);
    record->nNextTabLeft = tabs::kFirstLeft;
    for (auto& item : record->Items) {
      if (item->nType != kTabItem || !item->bVisible) continue;
      item->nLeft = record->nNextTabLeft;
      record->nNextTabLeft += tabs::kStep;
      item->rcItem = MakeRect(item->nLeft, item->nTop, item->nLeft + item->nWidth,
                              item->nTop + item->nHeight);
      DrawSkinItem(*item, front, graphics.get());
    }
  }
  CopyToWindow(window, front, 0, tabs::kTop, width, tabs::kHeight);
}

}  // namespace skin
