// Painting attached windows from their render caches.
#include "skin/frame/painting.h"

#include "skin/core/frame_settings.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "skin/core/window_state.h"
#include "skin/core/dpi.h"
#include "skin/frame/frame_metrics.h"
#include "win32/scoped_gdi.h"

namespace skin {
namespace {

// The window's front cache, or null before its first render.
HDC CacheOf(HWND window) {
  const WindowState* state = FindWindowState(window);
  return state ? state->front.dc() : nullptr;
}

}  // namespace

void EraseFromCache(HWND window, HDC dc) {
  int width = 0;
  int height = 0;
  // The copy is bounded by the window's size, not the bitmap's: a cache kept across a resize may
  // be larger than the window.
  GetWindowSize(window, &width, &height);
  if (HDC cache = CacheOf(window)) BitBlt(dc, 0, 0, width, height, cache, 0, 0, SRCCOPY);
}

void PaintFromCache(HWND window) {
  PAINTSTRUCT paint;
  // BeginPaint and EndPaint run even without a cache: they validate the update region, and without
  // them WM_PAINT would keep coming.
  HDC dc = BeginPaint(window, &paint);
  const RECT& r = paint.rcPaint;
  if (HDC cache = CacheOf(window)) {
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, cache, r.left, r.top, SRCCOPY);
  }
  EndPaint(window, &paint);
}

void RepaintFrameEdges(HWND window) {
  HDC cache = CacheOf(window);
  if (!cache) return;
  int width = 0;
  int height = 0;
  GetWindowSize(window, &width, &height);
  const FrameSettings settings = SettingsOf(window);
  const int banner = settings.banner;
  const int status = settings.status;
  // The strip ends at the window's height less status, so it also covers the status band's top
  // statusBandAbove rows: height 400, banner 90 and status 22 give 288 rows from y 90.
  const int strip = height - banner - status;
  const int inset = FrameMetricsAt(DpiOf(window)).panelInset;
  win32::ScopedWholeWindowDC dc(window);
  BitBlt(dc.get(), 0, banner, inset, strip, cache, 0, banner, SRCCOPY);
  // At width 600 and inset 3 this copies columns 597 to 599.
  BitBlt(dc.get(), width - inset, banner, inset, strip, cache, width - inset, banner, SRCCOPY);
}

}  // namespace skin
