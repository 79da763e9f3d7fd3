// One render cache of a window: a memory DC with a bitmap selected into it,
// and the bitmap the DC held before. The bitmap is at least the window's
// size; it may be larger (room left to grow during a live resize), so
// nothing may take the window's size from the bitmap's: "Quelt_nWidth" and
// "Quelt_nHeight" say what was rendered.
#pragma once

#include <windows.h>

#include "win32/scoped_gdi.h"

namespace skin {

// How a cache makes room for a size.
enum class CacheFit {
  kNewExact,   // a new bitmap of exactly the size, whatever the cache holds
  kKeepOrGrow  // the bitmap kept when large enough; else a new one, with
               // room to grow when the size grew only a little
};

class RenderCache {
 public:
  RenderCache() = default;
  ~RenderCache() { Release(); }
  RenderCache(RenderCache&&) = default;
  RenderCache& operator=(RenderCache&&) = delete;
  RenderCache(const RenderCache&) = delete;
  RenderCache& operator=(const RenderCache&) = delete;

  // Makes the DC, compatible with screen, on the first call, and gives it a
  // bitmap for width x height as `fit` says, deleting the one it replaces.
  // True when the bitmap was kept, and with it its pixels.
  bool Resize(HDC screen, int width, int height, CacheFit fit);

  // Whether Resize would keep the bitmap.
  bool Keeps(int width, int height, CacheFit fit) const {
    return fit == CacheFit::kKeepOrGrow && bitmap_ && width <= capacityWidth_ &&
           height <= capacityHeight_;
  }

  // Puts the displaced bitmap back, deletes the bitmap and the DC.
  void Release();

  HDC dc() const { return dc_.get(); }
  HBITMAP bitmap() const { return bitmap_.get(); }
  HGDIOBJ displaced() const { return displaced_; }

 private:
  win32::ScopedMemoryDC dc_;
  win32::ScopedBitmap bitmap_;
  HGDIOBJ displaced_ = nullptr;  // not ours: it goes back into the DC
  int capacityWidth_ = 0;
  int capacityHeight_ = 0;
};

}  // namespace skin
