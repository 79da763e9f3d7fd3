// Colour conversion, solid brushes and fonts.
#include "skin/core/color_and_font.h"

#include "skin/core/text_conversion.h"

ARGB ColorToArgb(COLORREF color, BYTE alpha) {
  const ARGB red = GetRValue(color);
  const ARGB green = GetGValue(color);
  const ARGB blue = GetBValue(color);
  return static_cast<ARGB>(alpha) << 24 | red << 16 | green << 8 | blue;
}

GpSolidFill* MakeSolidFill(ARGB color) {
  GpSolidFill* brush = nullptr;
  if (GdipCreateSolidFill(color, &brush) != Gdiplus::Ok) return nullptr;
  return brush;
}

GpFont* MakeFont(const char* faceName, float size, int style, int unit) {
  const std::wstring face = AnsiToWide(faceName);
  GpFontFamily* family = nullptr;
  if (GdipCreateFontFamilyFromName(face.c_str(), nullptr, &family) != Gdiplus::Ok) {
    // Clone the generic family so that it may be deleted like any other.
    GpFontFamily* generic = nullptr;
    if (GdipGetGenericFontFamilySansSerif(&generic) != Gdiplus::Ok) return nullptr;
    if (GdipCloneFontFamily(generic, &family) != Gdiplus::Ok) return nullptr;
  }
  GpFont* font = nullptr;
  const GpStatus status =
      GdipCreateFont(family, size, style, static_cast<Gdiplus::Unit>(unit), &font);
  GdipDeleteFontFamily(family);
  return status == Gdiplus::Ok ? font : nullptr;
}
