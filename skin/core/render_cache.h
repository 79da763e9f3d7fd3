// One render cache of a window: a memory DC with a bitmap of the window's
// size selected into it, and the bitmap the DC held before.
#pragma once

#include <windows.h>

#include "win32/scoped_gdi.h"

namespace skin {

class RenderCache {
 public:
  RenderCache() = default;
  ~RenderCache() { Release(); }
  RenderCache(RenderCache&&) = default;
  RenderCache& operator=(RenderCache&&) = delete;
  RenderCache(const RenderCache&) = delete;
  RenderCache& operator=(const RenderCache&) = delete;

  // Makes the DC, compatible with screen, on the first call, and a new
  // width x height bitmap compatible with screen on every call, deleting
  // the one it replaces.
  void Resize(HDC screen, int width, int height);

  // Puts the displaced bitmap back, deletes the bitmap and the DC.
  void Release();

  HDC dc() const { return dc_.get(); }
  HBITMAP bitmap() const { return bitmap_.get(); }
  HGDIOBJ displaced() const { return displaced_; }

 private:
  win32::ScopedMemoryDC dc_;
  win32::ScopedBitmap bitmap_;
  HGDIOBJ displaced_ = nullptr;  // not ours: it goes back into the DC
};

}  // namespace skin
