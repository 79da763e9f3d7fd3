// Painting attached windows from their render caches.
#include "skin/frame/painting.h"

#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "skin/frame/frame_geometry.h"
#include "win32/scoped_gdi.h"

namespace skin {

void EraseFromCache(HWND window, HDC dc) {
  int width = 0;
  int height = 0;
  GetWindowSize(window, &width, &height);
  BitBlt(dc, 0, 0, width, height, ReadPropAs<HDC>(window, prop::kCacheDC), 0, 0, SRCCOPY);
}

void PaintFromCache(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  const RECT& r = paint.rcPaint;
  BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top,
         ReadPropAs<HDC>(window, prop::kCacheDC), r.left, r.top, SRCCOPY);
  EndPaint(window, &paint);
}

void RepaintFrameEdges(HWND window) {
  int width = 0;
  int height = 0;
  GetWindowSize(window, &width, &height);
  const int banner = static_cast<int>(ReadProp(window, prop::kBannerHeight));
  const int status = static_cast<int>(ReadProp(window, prop::kStatusHeight));
  const int strip = height - banner - status;
  HDC cache = ReadPropAs<HDC>(window, prop::kCacheDC);
  win32::ScopedWholeWindowDC dc(window);
  BitBlt(dc.get(), 0, banner, frame::kPanelInset, strip, cache, 0, banner, SRCCOPY);
  BitBlt(dc.get(), width - frame::kPanelInset, banner, frame::kPanelInset, strip, cache,
         width - frame::kPanelInset, banner, SRCCOPY);
}

}  // namespace skin
