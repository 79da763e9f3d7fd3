// 32-bit top-down DIB sections: bitmaps whose pixels the program writes
// itself, premultiplied, for AlphaBlend to read.
#pragma once

#include <windows.h>

// A width x height section with rows top first and no gaps between them;
// *bits receives its pixels. Null (and *bits null) when it cannot be made.
HBITMAP CreateTopDownSection(HDC dc, int width, int height, void** bits);
