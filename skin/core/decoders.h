// Decoders that turn the bytes of embedded files into GDI and GDI+ objects.
// Every one checks its offsets against the data: bytes that are too short or
// malformed give a null result, never a read past their end.
#pragma once

#include <cstddef>

#include "win32/gdiplus_flat.h"

namespace skin {

// The icon of the ICO directory entry at index, at the size stored in the
// image; null when the entry or its image is outside the data or the system
// refuses the image. width and height (optional) receive the directory's
// width and height bytes as they stand.
HICON IconFromIco(const void* data, std::size_t size, int index, int* width = nullptr,
                  int* height = nullptr);

// A screen-compatible bitmap of a BMP file with an information header of
// 40 bytes or more, its pixels read from the offset its file header gives;
// null when that offset lies inside the headers or the colour table (or the
// masks of BI_BITFIELDS), or the data are shorter than the headers, colour
// table and pixel rows they announce.
HBITMAP BitmapFromBmp(const void* data, std::size_t size);

// The size of a picture's first frame as its header gives it, read through
// WIC, the system's imaging component. False when WIC cannot be had (COM is
// not initialised on the thread) or knows no such picture (GDI+ may still:
// metafiles). On Windows WIC reads no more than the header here; Wine's
// decodes a PNG, JPEG or GIF picture whole on the way, and lets it go again.
bool PictureSizeFromBytes(const void* data, std::size_t size, UINT* width, UINT* height);
bool PictureSizeFromFile(const wchar_t* path, UINT* width, UINT* height);

// A GDI+ image decoded from the bytes of any format GDI+ reads, or null.
// The image reads from a global memory block that must outlive it: when
// memoryBlock is given it receives the block (the caller frees it after
// disposing the image); otherwise the block stays for the whole run.
// width and height (optional) receive the image's size.
GpImage* ImageFromBytes(const void* data, std::size_t size, UINT* width = nullptr,
                        UINT* height = nullptr, HGLOBAL* memoryBlock = nullptr);

}  // namespace skin
