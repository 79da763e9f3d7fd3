// Building the drawing resources of one display scale.
#include "skin/core/scaled_resources.h"

#include <map>
#include <memory>
#include <string>

#include "assets/embedded_assets.h"
#include "skin/core/color_and_font.h"
#include "skin/core/decoders.h"
#include "skin/core/dpi.h"
#include "skin/core/drawing_resources.h"
#include "win32/dib_section.h"
#include "win32/failure_trace.h"
#include "win32/icon_resource.h"
#include "win32/scoped_gdi.h"
#include "win32/text_conversion.h"

namespace skin {
namespace {

constexpr int kFrameSheetWidth = 205, kFrameSheetHeight = 260;
constexpr int kControlSheetWidth = 160, kControlSheetHeight = 55;
constexpr int kUiFontPixels = 12;
constexpr int kFontStyleRegular = 0, kFontStyleBold = 1, kUnitPixel = 2;
constexpr int kTabIconPixels = 32;

struct FontTraits {
  using Handle = GpFont*;
  static void Free(GpFont* font) { gdip::GdipDeleteFont(font); }
};

// What a scale other than 96 DPI owns.
struct OwnedScale {
  ScaledResources resources;
  win32::ScopedMemoryDC frameDC, controlDC;
  win32::ScopedBitmap frameBitmap, controlBitmap;
  win32::UniqueHandle<FontTraits> captionFont, itemFont;
  win32::ScopedIcon defaultItemIcon;
};

// The sheet drawn for a DPI at or above the one asked for, nearest first;
// the 100 % sheet for scales below it.
struct Sheet {
  const EmbeddedFile* file;
  int dpi;
};

constexpr int kDpi150 = 144, kDpi200 = 192;

Sheet NearestSheet(int dpi, const EmbeddedFile& at100, const EmbeddedFile& at150,
                   const EmbeddedFile& at200) {
  if (dpi <= kBaseDpi) return {&at100, kBaseDpi};
  if (dpi <= kDpi150) return {&at150, kDpi150};
  return {&at200, kDpi200};
}

Sheet FrameSheetFor(int dpi) {
  return NearestSheet(dpi, assets::kFrameSprite, assets::kFrameSprite150, assets::kFrameSprite200);
}

Sheet ControlSheetFor(int dpi) {
  return NearestSheet(dpi, assets::kControlSprite, assets::kControlSprite150,
                      assets::kControlSprite200);
}

// The image in a new premultiplied section of the size: its own pixels when
// the sizes agree, else drawn scaled.
HBITMAP SectionOf(GpImage* image, int width, int height) {
  void* bits = nullptr;
  HBITMAP section = win32::Traced(win32::CreateTopDownSection(nullptr, width, height, &bits),
                                  "CreateDIBSection (scaled sheet)");
  if (!section) return nullptr;
  UINT sourceWidth = 0, sourceHeight = 0;
  gdip::GdipGetImageWidth(image, &sourceWidth);
  gdip::GdipGetImageHeight(image, &sourceHeight);
  if (INT(sourceWidth) == width && INT(sourceHeight) == height) {
    // The rows are written straight into the section's memory.
    Gdiplus::BitmapData data = {};
    data.Width = sourceWidth;
    data.Height = sourceHeight;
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
  gdip::GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppPARGB,
                                  static_cast<BYTE*>(bits), &target);
  GpGraphics* graphics = nullptr;
  if (target) gdip::GdipGetImageGraphicsContext(target, &graphics);
  if (graphics) {
    gdip::GdipSetInterpolationMode(graphics, Gdiplus::InterpolationModeHighQualityBicubic);
    gdip::GdipSetPixelOffsetMode(graphics, Gdiplus::PixelOffsetModeHalf);
    gdip::GdipDrawImageRectRectI(graphics, image, 0, 0, width, height, 0, 0, INT(sourceWidth),
                                 INT(sourceHeight), Gdiplus::UnitPixel, nullptr, nullptr, nullptr);
    gdip::GdipFlush(graphics, Gdiplus::FlushIntentionSync);
    gdip::GdipDeleteGraphics(graphics);
  }
  if (target) gdip::GdipDisposeImage(target);
  return section;
}

void BuildFrameSheet(OwnedScale& scale, int dpi) {
  const Sheet sheet = FrameSheetFor(dpi);
  win32::ScopedImage image(ImageFromBytes(sheet.file->data, sheet.file->size));
  if (!image) return;
  scale.frameBitmap.reset(
      SectionOf(image.get(), Scale(kFrameSheetWidth, dpi), Scale(kFrameSheetHeight, dpi)));
  if (!scale.frameBitmap) return;
  scale.frameDC.reset(CreateCompatibleDC(nullptr));
  SelectObject(scale.frameDC.get(), scale.frameBitmap.get());
}

void BuildControlSheet(OwnedScale& scale, int dpi) {
  const Sheet sheet = ControlSheetFor(dpi);
  // Magenta marks what is transparent: scaled without mixing colours, so
  // that no pixel comes out nearly magenta.
  win32::ScopedBitmap bitmap(BitmapFromBmp(sheet.file->data, sheet.file->size));
  if (!bitmap) return;
  const win32::ScopedWindowDC screen(nullptr);
  scale.controlBitmap.reset(CreateCompatibleBitmap(screen.get(), Scale(kControlSheetWidth, dpi),
                                                   Scale(kControlSheetHeight, dpi)));
  scale.controlDC.reset(CreateCompatibleDC(screen.get()));
  SelectObject(scale.controlDC.get(), scale.controlBitmap.get());
  const win32::ScopedMemoryDC source(screen.get());
  const win32::ScopedSelection selected(source.get(), bitmap.get());
  SetStretchBltMode(scale.controlDC.get(), COLORONCOLOR);
  StretchBlt(scale.controlDC.get(), 0, 0, Scale(kControlSheetWidth, dpi),
             Scale(kControlSheetHeight, dpi), source.get(), 0, 0,
             Scale(kControlSheetWidth, sheet.dpi), Scale(kControlSheetHeight, sheet.dpi), SRCCOPY);
}

HICON DefaultItemIconAt(int dpi) {
  const EmbeddedFile& file = assets::kDefaultItemIcon;
  const int pixels = Scale(kTabIconPixels, dpi);
  const int index = win32::BestIcoIndexFor(file.data, file.size, pixels);
  win32::IcoImage image;
  if (index < 0 || !win32::FindIcoImage(file.data, file.size, index, &image)) return nullptr;
  return win32::IconFromIcoImage(image, pixels);
}

std::unique_ptr<OwnedScale> BuildScale(int dpi) {
  auto scale = std::make_unique<OwnedScale>();
  BuildFrameSheet(*scale, dpi);
  BuildControlSheet(*scale, dpi);
  const std::string face = win32::Utf8ToAnsi("宋体");
  const float pixels = float(Scale(kUiFontPixels, dpi));
  scale->captionFont.reset(MakeFont(face.c_str(), pixels, kFontStyleBold, kUnitPixel));
  scale->itemFont.reset(MakeFont(face.c_str(), pixels, kFontStyleRegular, kUnitPixel));
  scale->defaultItemIcon.reset(DefaultItemIconAt(dpi));
  scale->resources = {dpi,
                      scale->frameDC.get(),
                      scale->controlDC.get(),
                      scale->captionFont.get(),
                      scale->itemFont.get(),
                      scale->defaultItemIcon.get()};
  return scale;
}

// Made on first use and released with the skin, never at exit: GDI+
// may be gone by then.
std::map<int, std::unique_ptr<OwnedScale>>* g_scales = nullptr;

}  // namespace

const ScaledResources& ScaledResourcesAt(int dpi) {
  static ScaledResources base;
  if (dpi <= 0 || dpi == kBaseDpi) {
    const DrawingResources& r = Resources();
    base = {kBaseDpi, r.FrameSpriteDC, r.SpriteDC, r.CaptionFont, r.ItemFont, r.DefaultItemIcon};
    return base;
  }
  if (!g_scales) g_scales = new std::map<int, std::unique_ptr<OwnedScale>>;
  std::unique_ptr<OwnedScale>& scale = (*g_scales)[dpi];
  if (!scale) scale = BuildScale(dpi);
  return scale->resources;
}

void ReleaseScaledResources() {
  delete g_scales;
  g_scales = nullptr;
}

}  // namespace skin
