// Frame rendering.
#include "skin/frame/rendering.h"

#include "skin/core/skin_objects.h"

void RenderFrame(HWND, bool) {}

void RedrawAllWindows() {
  for (const auto& record : g_windowRegistry->records) {
    RenderFrame(record->hWnd, true);
    InvalidateRect(record->hWnd, nullptr, TRUE);
  }
}
