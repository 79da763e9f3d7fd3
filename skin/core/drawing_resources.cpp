// Building the drawing resources at start-up.
#include "skin/core/drawing_resources.h"

#include "win32/dib_section.h"

#include <shellapi.h>

#include "assets/embedded_assets.h"
#include "skin/core/color_and_font.h"
#include "skin/core/decoders.h"
#include "skin/core/skin_manager.h"
#include "win32/text_conversion.h"

namespace skin {

// Builds the GDI and GDI+ objects that drawing shares and stores them in the structure Resources()
// returns. InitDrawingResources starts GDI+ first, because the images, brushes, pen, fonts and
// formats that follow depend on it. The embedded sprites are decoded once here and left selected
// in memory DCs, so drawing can copy cells straight from them.
DrawingResources* g_drawingResources = nullptr;

namespace {

constexpr int kFontStyleRegular = 0;
constexpr int kFontStyleBold = 1;
constexpr int kUnitPixel = 2;
constexpr LANGID kSimplifiedChinese = 2052;
constexpr BYTE kGlowAlpha = 90;
constexpr BYTE kOutlineAlpha = 150;

// Vertical alignment is centred for every format; only the horizontal one varies.
GpStringFormat* MakeStringFormat(Gdiplus::StringAlignment alignment) {
  GpStringFormat* format = nullptr;
  gdip::GdipCreateStringFormat(0, kSimplifiedChinese, &format);
  gdip::GdipSetStringFormatAlign(format, alignment);
  gdip::GdipSetStringFormatLineAlign(format, Gdiplus::StringAlignmentCenter);
  return format;
}

// The frame sprite as a premultiplied 32-bit DIB selected into a memory DC:
// AlphaBlend copies its cells some ten to a hundred times faster than GDI+
// under Wine, with the same result.
HDC MakeFrameSpriteDC(GpImage* sprite) {
  UINT width = 0, height = 0;
  gdip::GdipGetImageWidth(sprite, &width);
  gdip::GdipGetImageHeight(sprite, &height);
  HBITMAP section =
      win32::PremultipliedSectionOf(sprite, static_cast<int>(width), static_cast<int>(height));
  if (!section) return nullptr;
  // The section's handle is kept nowhere but in this DC, so the pixels stay reachable only while
  // it remains selected.
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, section);
  return dc;
}

}  // namespace

// The first icon found wins: resource 0x81, then 0x80, then the named one, then the shell's icon
// for .exe files. LoadIconA gives a shared icon that must not be destroyed, while the shell's
// belongs to the caller.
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

GpFont* MakeUiFont(int pixels, bool bold) {
  // The literal is UTF-8, but MakeFont takes text in the system code page.
  const std::string face = win32::Utf8ToAnsi("宋体");
  return MakeFont(face.c_str(), static_cast<float>(pixels),
                  bold ? kFontStyleBold : kFontStyleRegular, kUnitPixel);
}

void InitDrawingResources() {
  DrawingResources& r = Resources();

  Gdiplus::GdiplusStartupInput input;  // version 1, nothing suppressed
  Gdiplus::GdiplusStartup(&r.GdiplusToken, &input, nullptr);
  r.ModuleHandle = GetModuleHandleA(nullptr);
  r.AppIcon = FindAppIcon(r.ModuleHandle);
  r.FrameSprite = ImageFromBytes(assets::kFrameSprite.data, assets::kFrameSprite.size);
  if (r.FrameSprite) r.FrameSpriteDC = MakeFrameSpriteDC(r.FrameSprite);

  r.GlowBrush = MakeSolidFill(ColorToArgb(RGB(0, 0, 0), kGlowAlpha));
  r.TextBrush = MakeSolidFill(ColorToArgb(RGB(255, 255, 255), 255));
  gdip::GdipCreatePen1(ColorToArgb(RGB(0, 0, 0), kOutlineAlpha), 1.0f, Gdiplus::UnitWorld,
                       &r.OutlinePen);

  r.CaptionFont = MakeUiFont(kUiFontPixels, /*bold=*/true);
  r.ItemFont = MakeUiFont(kUiFontPixels, /*bold=*/false);
  r.CenteredFormat = MakeStringFormat(Gdiplus::StringAlignmentCenter);
  r.LeftFormat = MakeStringFormat(Gdiplus::StringAlignmentNear);

  r.DefaultItemIcon = IconFromIco(assets::kDefaultItemIcon.data, assets::kDefaultItemIcon.size, 0);
  // Needs GDI+ running, as it makes a brush, and g_skinImage set, as it releases the picture
  // through it.
  Skin().SetBackgroundColor(kDefaultBackgroundColor);

  HDC screen = GetDC(nullptr);
  r.SpriteDC = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  r.ControlSprite = BitmapFromBmp(assets::kControlSprite.data, assets::kControlSprite.size);
  SelectObject(r.SpriteDC, r.ControlSprite);

  r.FallbackFont = static_cast<HFONT>(GetStockObject(OEM_FIXED_FONT));
  // Set directly: SetFaceColor would return early on an unchanged colour and would redraw the
  // windows. Both brushes carry this colour, one for GDI and one for GDI+.
  r.FaceColor = GetSysColor(COLOR_BTNFACE);
  r.FaceBrush.reset(CreateSolidBrush(r.FaceColor));
  r.FaceFillBrush.reset(MakeSolidFill(ColorToArgb(r.FaceColor, 255)));
}

}  // namespace skin
