// Pictures and pixel arithmetic for the frame tests.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "skin/core/background.h"
#include "skin/core/drawing_resources.h"
#include "skin/core/skin_image.h"
#include "skin/core/skin_manager.h"

namespace test {

// A picture of one colour, optionally with its left columns in another.
inline GpImage* MakePicture(int width, int height, ARGB color, int leftColumns = 0,
                            ARGB leftColor = 0) {
  Gdiplus::GpBitmap* bitmap = nullptr;
  gdip::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap);
  GpGraphics* graphics = nullptr;
  gdip::GdipGetImageGraphicsContext(bitmap, &graphics);
  gdip::GdipGraphicsClear(graphics, color);
  if (leftColumns > 0) {
    GpSolidFill* brush = nullptr;
    gdip::GdipCreateSolidFill(leftColor, &brush);
    gdip::GdipFillRectangleI(graphics, brush, 0, 0, leftColumns, height);
    gdip::GdipDeleteBrush(brush);
  }
  gdip::GdipDeleteGraphics(graphics);
  return bitmap;
}

// Makes the picture the background, as loading one does.
inline void UsePicture(GpImage* picture) {
  skin::g_skinImage->operations->SetImage(skin::g_skinImage, picture);
  skin::Skin().RefreshBackground();
}

inline ARGB SpritePixel(int x, int y) {
  ARGB argb = 0;
  gdip::GdipBitmapGetPixel(static_cast<Gdiplus::GpBitmap*>(skin::Resources().FrameSprite), x, y,
                           &argb);
  return argb;
}

// A straight-alpha colour over an opaque one, as 0x00RRGGBB.
inline std::uint32_t Over(ARGB top, std::uint32_t bottom) {
  const unsigned alpha = top >> 24;
  std::uint32_t result = 0;
  for (int shift : {16, 8, 0}) {
    const unsigned t = (top >> shift) & 0xFF;
    const unsigned b = (bottom >> shift) & 0xFF;
    result |= ((t * alpha + b * (255 - alpha) + 127) / 255) << shift;
  }
  return result;
}

inline std::uint32_t Rgb(COLORREF color) {
  return GetRValue(color) << 16 | GetGValue(color) << 8 | GetBValue(color);
}

// Channel by channel within a tolerance (GDI+ rounds its blending).
inline bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 3) {
  for (int shift : {16, 8, 0}) {
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  }
  return true;
}

}  // namespace test
