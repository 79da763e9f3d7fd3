// The background picture and colour, and the face colour.
#include "skin/core/background.h"

#include "skin/core/color_and_font.h"
#include "skin/core/drawing_resources.h"
#include "skin/core/skin_image.h"
#include "skin/core/skin_manager.h"
#include "win32/scoped_gdi.h"

namespace skin {

BackgroundState g_background;

namespace {

void ReplaceBackgroundBrush(COLORREF color) {
  // The old brush goes before the new one is made, as it always has.
  g_background.BackgroundBrush.reset();
  g_background.BackgroundBrush.reset(MakeSolidFill(ColorToArgb(color, 255)));
}

}  // namespace

bool SetBackgroundImageFromBytes(const void* data, std::size_t size) {
  if (!g_skinImage->operations->LoadFromBytes(g_skinImage, data, size)) return false;
  Skin().RefreshBackground();
  return true;
}

bool SetBackgroundImageFromFile(const char* path) {
  if (!g_skinImage->operations->LoadFromFile(g_skinImage, path)) return false;
  Skin().RefreshBackground();
  return true;
}

void RefreshBackground() {
  const SkinImageOperations& image = *g_skinImage->operations;
  g_background.BackgroundWidth = static_cast<std::int32_t>(image.GetWidth(g_skinImage));
  g_background.BackgroundHeight = static_cast<std::int32_t>(image.GetHeight(g_skinImage));
  g_background.BackgroundColor = Skin().GetImageAverageColor(image.GetImage(g_skinImage));
  ReplaceBackgroundBrush(g_background.BackgroundColor);
  Skin().RedrawAllWindows();
}

COLORREF GetImageAverageColor(GpImage* image) {
  // The whole picture reduced to one pixel with GDI+'s default interpolation.
  win32::ScopedWindowDC screen(nullptr);
  win32::ScopedMemoryDC dc(screen.get());
  win32::ScopedBitmap pixel(CreateCompatibleBitmap(screen.get(), 1, 1));
  win32::ScopedSelection selection(dc.get(), pixel.get());
  {
    win32::ScopedGraphics graphics(dc.get());
    gdip::GdipDrawImageRect(graphics.get(), image, 0.0f, 0.0f, 1.0f, 1.0f);
  }
  return GetPixel(dc.get(), 0, 0);
}

bool SetBackgroundColor(COLORREF color) {
  // The picture goes; the sizes and the sampled colour stay as they were.
  g_skinImage->operations->Release(g_skinImage);
  ReplaceBackgroundBrush(color);
  Skin().RedrawAllWindows();
  return true;
}

void SetFaceColor(COLORREF color) {
  if (color == kSystemFaceColor) color = GetSysColor(COLOR_BTNFACE);
  DrawingResources& r = Resources();
  if (color == r.FaceColor) return;
  r.FaceColor = color;
  r.FaceBrush.reset();
  r.FaceFillBrush.reset();
  r.FaceBrush.reset(CreateSolidBrush(color));
  r.FaceFillBrush.reset(MakeSolidFill(ColorToArgb(color, 255)));
  Skin().RedrawAllWindows();
}

COLORREF GetFaceColor() { return Resources().FaceColor; }

}  // namespace skin
