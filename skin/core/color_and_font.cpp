// Colour conversion, solid brushes and fonts.
#include "skin/core/color_and_font.h"

#include "win32/text_conversion.h"

namespace skin {

// Turns Windows colours and font names into GDI+ values and objects, each handed to the caller,
// who then owns it; a failed GDI+ call comes back as null. The byte order is reversed on the way:
// RGB(255, 128, 0) with alpha 90 becomes 0x5AFF8000.
ARGB ColorToArgb(COLORREF color, BYTE alpha) {
  const ARGB red = GetRValue(color);
  const ARGB green = GetGValue(color);
  const ARGB blue = GetBValue(color);
  return static_cast<ARGB>(alpha) << 24 | red << 16 | green << 8 | blue;
}

GpSolidFill* MakeSolidFill(ARGB color) {
  GpSolidFill* brush = nullptr;
  if (gdip::GdipCreateSolidFill(color, &brush) != Gdiplus::Ok) return nullptr;
  return brush;
}

GpFont* MakeFont(const char* faceName, float size, int style, int unit) {
  const std::wstring face = win32::AnsiToWide(faceName);
  GpFontFamily* family = nullptr;
  if (gdip::GdipCreateFontFamilyFromName(face.c_str(), nullptr, &family) != Gdiplus::Ok) {
    // Clone the generic family so that it may be deleted like any other.
    GpFontFamily* generic = nullptr;
    if (gdip::GdipGetGenericFontFamilySansSerif(&generic) != Gdiplus::Ok) return nullptr;
    if (gdip::GdipCloneFontFamily(generic, &family) != Gdiplus::Ok) return nullptr;
  }
  GpFont* font = nullptr;
  const GpStatus status =
      gdip::GdipCreateFont(family, size, style, static_cast<Gdiplus::Unit>(unit), &font);
  // Deleted whether or not the font was made, since the family was needed only to create it. This
  // holds for the fallback too, because that one is a clone.
  gdip::GdipDeleteFontFamily(family);
  return status == Gdiplus::Ok ? font : nullptr;
}

}  // namespace skin
