// Scoped owners for GDI and GDI+ objects that live for one call: device
// contexts, temporary bitmaps, selections, graphics objects and brushes.
// Objects that live for the whole run are plain handles in DrawingResources.
#pragma once

#include "skin/core/gdiplus_flat.h"

// GetDC / ReleaseDC of a window, or of the screen when the window is 0.
class ScopedWindowDC {
 public:
  explicit ScopedWindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~ScopedWindowDC() { ReleaseDC(window_, dc_); }
  ScopedWindowDC(const ScopedWindowDC&) = delete;
  ScopedWindowDC& operator=(const ScopedWindowDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// GetWindowDC / ReleaseDC: the whole window, non-client area included.
class ScopedWholeWindowDC {
 public:
  explicit ScopedWholeWindowDC(HWND window) : window_(window), dc_(GetWindowDC(window)) {}
  ~ScopedWholeWindowDC() { ReleaseDC(window_, dc_); }
  ScopedWholeWindowDC(const ScopedWholeWindowDC&) = delete;
  ScopedWholeWindowDC& operator=(const ScopedWholeWindowDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// CreateCompatibleDC / DeleteDC.
class ScopedMemoryDC {
 public:
  explicit ScopedMemoryDC(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
  ~ScopedMemoryDC() { DeleteDC(dc_); }
  ScopedMemoryDC(const ScopedMemoryDC&) = delete;
  ScopedMemoryDC& operator=(const ScopedMemoryDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

// Any GDI object released with DeleteObject (bitmaps, brushes, regions).
template <typename Handle>
class ScopedGdiObject {
 public:
  explicit ScopedGdiObject(Handle object) : object_(object) {}
  ~ScopedGdiObject() {
    if (object_) DeleteObject(object_);
  }
  ScopedGdiObject(const ScopedGdiObject&) = delete;
  ScopedGdiObject& operator=(const ScopedGdiObject&) = delete;
  Handle get() const { return object_; }

 private:
  Handle object_;
};
using ScopedBitmap = ScopedGdiObject<HBITMAP>;

// SelectObject for the length of a scope; the replaced object goes back in.
class ScopedSelection {
 public:
  ScopedSelection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~ScopedSelection() { SelectObject(dc_, previous_); }
  ScopedSelection(const ScopedSelection&) = delete;
  ScopedSelection& operator=(const ScopedSelection&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// GdipCreateFromHDC / GdipDeleteGraphics.
class ScopedGraphics {
 public:
  explicit ScopedGraphics(HDC dc) { GdipCreateFromHDC(dc, &graphics_); }
  ~ScopedGraphics() {
    if (graphics_) GdipDeleteGraphics(graphics_);
  }
  ScopedGraphics(const ScopedGraphics&) = delete;
  ScopedGraphics& operator=(const ScopedGraphics&) = delete;
  GpGraphics* get() const { return graphics_; }

 private:
  GpGraphics* graphics_ = nullptr;
};

// Any GDI+ brush released with GdipDeleteBrush (solid fills, gradients).
class ScopedBrush {
 public:
  explicit ScopedBrush(GpBrush* brush) : brush_(brush) {}
  ~ScopedBrush() {
    if (brush_) GdipDeleteBrush(brush_);
  }
  ScopedBrush(const ScopedBrush&) = delete;
  ScopedBrush& operator=(const ScopedBrush&) = delete;
  GpBrush* get() const { return brush_; }

 private:
  GpBrush* brush_;
};
