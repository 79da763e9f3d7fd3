// Making, resizing and releasing one render cache.
#include "skin/core/render_cache.h"

#include "win32/failure_trace.h"

namespace skin {

void RenderCache::Resize(HDC screen, int width, int height) {
  if (!dc_)
    dc_.reset(win32::Traced(CreateCompatibleDC(screen), "CreateCompatibleDC (render cache)"));
  // The old bitmap leaves the DC before it is deleted.
  if (bitmap_) SelectObject(dc_.get(), displaced_);
  bitmap_.reset(win32::Traced(CreateCompatibleBitmap(screen, width, height),
                              "CreateCompatibleBitmap (render cache)"));
  displaced_ = SelectObject(dc_.get(), bitmap_.get());
}

void RenderCache::Release() {
  if (dc_ && bitmap_) SelectObject(dc_.get(), displaced_);
  bitmap_.reset();
  dc_.reset();
  displaced_ = nullptr;
}

}  // namespace skin
