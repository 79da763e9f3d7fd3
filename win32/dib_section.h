// 32-bit top-down DIB sections: bitmaps whose pixels the program writes
// itself, premultiplied, for AlphaBlend to read.
#pragma once

#include <windows.h>

#include "win32/gdiplus_flat.h"

namespace win32 {

// The header of a width x height picture of 32-bit pixels, rows top first
// and no gaps between them.
BITMAPINFO TopDownInfo(int width, int height);

// A section of that layout; *bits receives its pixels. Null (and *bits
// null) when it cannot be made.
HBITMAP CreateTopDownSection(HDC dc, int width, int height, void** bits);

// The GDI+ image premultiplied in a new section of width x height: its own
// pixels when the sizes agree, else drawn scaled (high-quality bicubic).
// Null when the section cannot be made.
HBITMAP PremultipliedSectionOf(GpImage* image, int width, int height);

}  // namespace win32
