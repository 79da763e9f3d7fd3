// Owners of GDI and GDI+ handles. Each frees its handle when it goes; all
// can be moved, given another handle (reset) or let go of it (release), so
// that handles replaced while the program runs have an owner too.
#pragma once

#include <utility>

#include "win32/gdiplus_flat.h"

namespace win32 {

// A handle of some kind with the way to free it: Traits gives the Handle
// type and a static Free(handle).
template <typename Traits>
class UniqueHandle {
 public:
  using Handle = typename Traits::Handle;

  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  ~UniqueHandle() { reset(); }
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != Handle(); }

  // Takes the handle, freeing the one held before.
  void reset(Handle handle = Handle()) {
    const Handle old = std::exchange(handle_, handle);
    if (old != Handle()) Traits::Free(old);
  }
  // Gives the handle up without freeing it.
  Handle release() { return std::exchange(handle_, Handle()); }

 private:
  Handle handle_ = Handle();
};

template <typename T>
struct GdiObjectTraits {
  using Handle = T;
  static void Free(T object) { DeleteObject(object); }
};

// Any GDI object released with DeleteObject (bitmaps, brushes, regions, fonts).
template <typename T>
using ScopedGdiObject = UniqueHandle<GdiObjectTraits<T>>;
using ScopedBitmap = ScopedGdiObject<HBITMAP>;
using ScopedGdiBrush = ScopedGdiObject<HBRUSH>;
using ScopedRegion = ScopedGdiObject<HRGN>;
using ScopedFont = ScopedGdiObject<HFONT>;

struct MemoryDCTraits {
  using Handle = HDC;
  static void Free(HDC dc) { DeleteDC(dc); }
};

// CreateCompatibleDC / DeleteDC.
class ScopedMemoryDC : public UniqueHandle<MemoryDCTraits> {
 public:
  ScopedMemoryDC() = default;
  explicit ScopedMemoryDC(HDC compatibleWith) : UniqueHandle(CreateCompatibleDC(compatibleWith)) {}
};

struct IconTraits {
  using Handle = HICON;
  static void Free(HICON icon) { DestroyIcon(icon); }
};
using ScopedIcon = UniqueHandle<IconTraits>;

// A DC of a window, given back with ReleaseDC: GetDC of its client area (of
// the screen when the window is 0), or with kWholeWindow GetWindowDC of the
// whole window, non-client area included.
template <bool kWholeWindow>
class ScopedDCOfWindow {
 public:
  explicit ScopedDCOfWindow(HWND window)
      : window_(window), dc_(kWholeWindow ? GetWindowDC(window) : GetDC(window)) {}
  ~ScopedDCOfWindow() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  ScopedDCOfWindow(ScopedDCOfWindow&& other) noexcept
      : window_(other.window_), dc_(std::exchange(other.dc_, nullptr)) {}
  ScopedDCOfWindow& operator=(ScopedDCOfWindow&&) = delete;
  ScopedDCOfWindow(const ScopedDCOfWindow&) = delete;
  ScopedDCOfWindow& operator=(const ScopedDCOfWindow&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};
using ScopedWindowDC = ScopedDCOfWindow<false>;
using ScopedWholeWindowDC = ScopedDCOfWindow<true>;

// SelectObject for the length of a scope; the replaced object goes back in.
class ScopedSelection {
 public:
  ScopedSelection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~ScopedSelection() {
    if (dc_) SelectObject(dc_, previous_);
  }
  ScopedSelection(ScopedSelection&& other) noexcept
      : dc_(std::exchange(other.dc_, nullptr)), previous_(other.previous_) {}
  ScopedSelection& operator=(ScopedSelection&&) = delete;
  ScopedSelection(const ScopedSelection&) = delete;
  ScopedSelection& operator=(const ScopedSelection&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

struct GraphicsTraits {
  using Handle = GpGraphics*;
  static void Free(GpGraphics* graphics) { gdip::GdipDeleteGraphics(graphics); }
};

// GdipCreateFromHDC / GdipDeleteGraphics.
class ScopedGraphics : public UniqueHandle<GraphicsTraits> {
 public:
  ScopedGraphics() = default;
  explicit ScopedGraphics(HDC dc) {
    GpGraphics* graphics = nullptr;
    gdip::GdipCreateFromHDC(dc, &graphics);
    reset(graphics);
  }
};

template <typename T>
struct GdipBrushTraits {
  using Handle = T*;
  static void Free(T* brush) { gdip::GdipDeleteBrush(brush); }
};

// Any GDI+ brush released with GdipDeleteBrush (solid fills, gradients).
template <typename T = GpBrush>
using ScopedGdipBrush = UniqueHandle<GdipBrushTraits<T>>;
using ScopedBrush = ScopedGdipBrush<GpBrush>;
using ScopedSolidFill = ScopedGdipBrush<GpSolidFill>;

struct FontTraits {
  using Handle = GpFont*;
  static void Free(GpFont* font) { gdip::GdipDeleteFont(font); }
};
using ScopedGdipFont = UniqueHandle<FontTraits>;

struct ImageTraits {
  using Handle = GpImage*;
  static void Free(GpImage* image) { gdip::GdipDisposeImage(image); }
};
using ScopedImage = UniqueHandle<ImageTraits>;

}  // namespace win32
