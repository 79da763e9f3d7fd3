// Colour conversion and the small GDI+ object makers the engine builds its
// brushes and fonts with.
#pragma once

#include "win32/gdiplus_flat.h"

namespace skin {

// A Windows colour 0x00BBGGRR with an alpha as the GDI+ colour 0xAARRGGBB.
// The Windows colour's highest byte is ignored.
ARGB ColorToArgb(COLORREF color, BYTE alpha);

// A GDI+ solid brush of the colour, or null.
GpSolidFill* MakeSolidFill(ARGB color);

// A GDI+ font of the face (a text in the system code page), or null. A face
// that is not installed falls back to the generic sans-serif family, so the
// frame's texts are still drawn.
GpFont* MakeFont(const char* faceName, float size, int style, int unit);

}  // namespace skin
