// 32-bit top-down DIB sections: bitmaps whose pixels the program writes
// itself, premultiplied, for AlphaBlend to read.
#pragma once

#include <windows.h>

namespace win32 {

// The header of a width x height picture of 32-bit pixels, rows top first
// and no gaps between them.
BITMAPINFO TopDownInfo(int width, int height);

// A section of that layout; *bits receives its pixels. Null (and *bits
// null) when it cannot be made.
HBITMAP CreateTopDownSection(HDC dc, int width, int height, void** bits);

}  // namespace win32
