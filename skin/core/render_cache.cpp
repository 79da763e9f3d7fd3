// Making, resizing and releasing one render cache.
#include "skin/core/render_cache.h"

#include "win32/failure_trace.h"

namespace skin {
namespace {

// A size that grew by no more than this share of the cache's is taken for
// a live resize: the new bitmap leaves that much room again, so that the
// next steps of the drag reuse it instead of touching fresh memory.
constexpr int kGrowthShare = 8;  // 1/8

int WithRoom(int wanted, int capacity) {
  const bool step = capacity > 0 && wanted <= capacity + capacity / kGrowthShare;
  return step ? wanted + wanted / kGrowthShare : wanted;
}

}  // namespace

bool RenderCache::Resize(HDC screen, int width, int height, CacheFit fit) {
  if (!dc_) {
    dc_.reset(win32::Traced(CreateCompatibleDC(screen), "CreateCompatibleDC (render cache)"));
  }
  if (Keeps(width, height, fit)) return true;
  int newWidth = width;
  int newHeight = height;
  if (fit == CacheFit::kKeepOrGrow) {
    newWidth = WithRoom(width, capacityWidth_);
    newHeight = WithRoom(height, capacityHeight_);
  }
  // The old bitmap leaves the DC before it is deleted.
  if (bitmap_) SelectObject(dc_.get(), displaced_);
  bitmap_.reset(win32::Traced(CreateCompatibleBitmap(screen, newWidth, newHeight),
                              "CreateCompatibleBitmap (render cache)"));
  capacityWidth_ = bitmap_ ? newWidth : 0;
  capacityHeight_ = bitmap_ ? newHeight : 0;
  displaced_ = SelectObject(dc_.get(), bitmap_.get());
  return false;
}

void RenderCache::Release() {
  if (dc_ && bitmap_) SelectObject(dc_.get(), displaced_);
  bitmap_.reset();
  dc_.reset();
  displaced_ = nullptr;
  capacityWidth_ = 0;
  capacityHeight_ = 0;
}

}  // namespace skin
