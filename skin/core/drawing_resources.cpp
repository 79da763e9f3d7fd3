// Building the drawing resources at start-up.
#include "skin/core/drawing_resources.h"

#include <shellapi.h>

#include "assets/embedded_assets.h"
#include "skin/core/color_and_font.h"
#include "skin/core/decoders.h"
#include "skin/core/skin_manager.h"
#include "skin/core/text_conversion.h"

DrawingResources* g_drawingResources = nullptr;

namespace {

constexpr int kFontStyleRegular = 0;
constexpr int kFontStyleBold = 1;
constexpr int kUnitPixel = 2;
constexpr float kUiFontSize = 12.0f;
constexpr LANGID kSimplifiedChinese = 2052;
constexpr BYTE kGlowAlpha = 90;
constexpr BYTE kOutlineAlpha = 150;

GpStringFormat* MakeStringFormat(Gdiplus::StringAlignment alignment) {
  GpStringFormat* format = nullptr;
  GdipCreateStringFormat(0, kSimplifiedChinese, &format);
  GdipSetStringFormatAlign(format, alignment);
  GdipSetStringFormatLineAlign(format, Gdiplus::StringAlignmentCenter);
  return format;
}

}  // namespace

HICON FindAppIcon(HMODULE module) {
  if (HICON icon = LoadIconA(module, MAKEINTRESOURCEA(0x81))) return icon;
  if (HICON icon = LoadIconA(module, MAKEINTRESOURCEA(0x80))) return icon;
  if (HICON icon = LoadIconA(module, "DEFAULT_ICON")) return icon;
  // The file need not exist: with SHGFI_USEFILEATTRIBUTES only the type counts.
  SHFILEINFOA info = {};
  SHGetFileInfoA(".exe", FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                 SHGFI_ICON | SHGFI_USEFILEATTRIBUTES);
  return info.hIcon;
}

void InitDrawingResources() {
  DrawingResources& r = Resources();

  Gdiplus::GdiplusStartupInput input;  // version 1, nothing suppressed
  Gdiplus::GdiplusStartup(&r.GdiplusToken, &input, nullptr);
  r.ModuleHandle = GetModuleHandleA(nullptr);
  r.AppIcon = FindAppIcon(r.ModuleHandle);
  r.FrameSprite = ImageFromBytes(assets::kFrameSprite.data, assets::kFrameSprite.size);

  r.GlowBrush = MakeSolidFill(ColorToArgb(RGB(0, 0, 0), kGlowAlpha));
  r.TextBrush = MakeSolidFill(ColorToArgb(RGB(255, 255, 255), 255));
  GdipCreatePen1(ColorToArgb(RGB(0, 0, 0), kOutlineAlpha), 1.0f, Gdiplus::UnitWorld,
                 &r.OutlinePen);

  const std::string face = Utf8ToAnsi("宋体");
  r.CaptionFont = MakeFont(face.c_str(), kUiFontSize, kFontStyleBold, kUnitPixel);
  r.ItemFont = MakeFont(face.c_str(), kUiFontSize, kFontStyleRegular, kUnitPixel);
  r.CenteredFormat = MakeStringFormat(Gdiplus::StringAlignmentCenter);
  r.LeftFormat = MakeStringFormat(Gdiplus::StringAlignmentNear);

  r.DefaultItemIcon = IconFromIco(assets::kDefaultItemIcon.data, assets::kDefaultItemIcon.size, 0);
  Skin().SetBackgroundColor(kDefaultBackgroundColor);

  HDC screen = GetDC(nullptr);
  r.SpriteDC = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  r.ControlSprite = BitmapFromBmp(assets::kControlSprite.data, assets::kControlSprite.size);
  SelectObject(r.SpriteDC, r.ControlSprite);

  r.FallbackFont = static_cast<HFONT>(GetStockObject(OEM_FIXED_FONT));
  r.FaceColor = GetSysColor(COLOR_BTNFACE);
  r.FaceBrush = CreateSolidBrush(r.FaceColor);
  r.FaceFillBrush = MakeSolidFill(ColorToArgb(r.FaceColor, 255));
}
