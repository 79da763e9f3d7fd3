// Boxes of items at a display scale.
#include "skin/items/item_scaling.h"

#include "skin/core/scaled_resources.h"
#include "skin/frame/frame_metrics.h"
#include "skin/items/tab_geometry.h"

namespace skin {

namespace {

// Keeps the four numbers and rcItem in step: RedrawItem works from the numbers, while
// CaptionButtonHitCode tests the point against rcItem.
void SetBox(SkinItem& item, int left, int top, int width, int height) {
  item.nLeft = left;
  item.nTop = top;
  item.nWidth = width;
  item.nHeight = height;
  item.rcItem = MakeRect(left, top, left + width, top + height);
}

}  // namespace

void ScaleItems(WindowRecord& record, int oldDpi, int dpi) {
  const FrameMetrics& m = FrameMetricsAt(dpi);
  const TabMetrics t = TabMetricsAt(dpi);
  // A tab on the default icon is recognised by its handle, so the old scale's handle is needed for
  // the comparison. Tabs with an icon of their own keep it.
  const HICON oldDefaultIcon = ScaledResourcesAt(oldDpi).defaultItemIcon;
  const HICON defaultIcon = ScaledResourcesAt(dpi).defaultItemIcon;
  record.nNextTabLeft = t.firstLeft;
  for (auto& item : record.Items) {
    switch (item->nType) {
      case kCaptionButtonItem: {
        const int width = item->nId == kCloseButton ? m.closeButtonWidth : m.captionButtonWidth;
        // A caption button keeps its left edge here; only its top and size follow the scale.
        SetBox(*item, item->nLeft, m.captionButtonTop, width, m.captionButtonHeight);
        break;
      }
      case kTabItem:
        if (item->hIcon == oldDefaultIcon) item->hIcon = defaultIcon;
        // A hidden tab takes no place in the row.
        SetBox(*item, record.nNextTabLeft, t.top, t.width, t.height);
        // At 96 DPI a visible, a hidden and a visible tab get the lefts 5, 67 and 67, and the next
        // place is 129.
        if (item->bVisible) record.nNextTabLeft += t.step;
        break;
      default: break;
    }
  }
}

}  // namespace skin
