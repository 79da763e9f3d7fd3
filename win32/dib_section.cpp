// Making 32-bit top-down DIB sections.
#include "win32/dib_section.h"

namespace win32 {

// Makes 32-bit bitmaps whose rows run top first in memory the program can address, and fills them
// from GDI+ images. One header layout serves each section, so a row takes width * 4 bytes with no
// padding, and the GDI+ calls are given that same stride to write straight into the section. An
// image already of the wanted size is copied through a lock; another size is drawn scaled.
BITMAPINFO TopDownInfo(int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // negative: the first row is the top one
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

HBITMAP CreateTopDownSection(HDC dc, int width, int height, void** bits) {
  *bits = nullptr;
  // A negative height must not get through: TopDownInfo would negate it to a positive one, which
  // means rows stored bottom first.
  if (width <= 0 || height <= 0) return nullptr;
  const BITMAPINFO info = TopDownInfo(width, height);
  HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
  if (!*bits && section) {
    DeleteObject(section);
    section = nullptr;
  }
  return section;
}

HBITMAP PremultipliedSectionOf(GpImage* image, int width, int height) {
  void* bits = nullptr;
  HBITMAP section = CreateTopDownSection(nullptr, width, height, &bits);
  if (!section) return nullptr;
  UINT sourceWidth = 0, sourceHeight = 0;
  gdip::GdipGetImageWidth(image, &sourceWidth);
  gdip::GdipGetImageHeight(image, &sourceHeight);
  if (INT(sourceWidth) == width && INT(sourceHeight) == height) {
    // The rows are written straight into the section's memory.
    Gdiplus::BitmapData data = {};
    data.Width = sourceWidth;
    data.Height = sourceHeight;
    // Must equal the section's own row length: a width of 100 gives 400 bytes.
    data.Stride = width * 4;
    data.PixelFormat = PixelFormat32bppPARGB;
    data.Scan0 = bits;
    const Gdiplus::GpRect all(0, 0, width, height);
    auto* bitmap = static_cast<Gdiplus::GpBitmap*>(image);
    if (gdip::GdipBitmapLockBits(bitmap, &all,
                                 Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                                 PixelFormat32bppPARGB, &data) == Gdiplus::Ok) {
      gdip::GdipBitmapUnlockBits(bitmap, &data);
    }
    return section;
  }
  GpBitmap* target = nullptr;
  // The target only wraps the section's bits, so disposing of it below leaves the pixels in place.
  gdip::GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppPARGB,
                                  static_cast<BYTE*>(bits), &target);
  GpGraphics* graphics = nullptr;
  if (target) gdip::GdipGetImageGraphicsContext(target, &graphics);
  if (graphics) {
    gdip::GdipSetInterpolationMode(graphics, Gdiplus::InterpolationModeHighQualityBicubic);
    gdip::GdipSetPixelOffsetMode(graphics, Gdiplus::PixelOffsetModeHalf);
    gdip::GdipDrawImageRectRectI(graphics, image, 0, 0, width, height, 0, 0, INT(sourceWidth),
                                 INT(sourceHeight), Gdiplus::UnitPixel, nullptr, nullptr, nullptr);
    // Drawing must have reached the bits before the caller reads them.
    gdip::GdipFlush(graphics, Gdiplus::FlushIntentionSync);
    gdip::GdipDeleteGraphics(graphics);
  }
  if (target) gdip::GdipDisposeImage(target);
  return section;
}

}  // namespace win32
