// Icons from the bytes of ICO files: finding one image inside the file, with
// every offset and length checked against the data, and making it an icon.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace win32 {

struct IcoImage {
  const unsigned char* bytes;  // the image (a DIB or a PNG) inside the file
  std::uint32_t size;
  std::uint8_t width;  // as the directory states them: 0 means 256
  std::uint8_t height;
};

// The image of the directory entry at index. False when the entry or the
// image it names does not lie within the data.
bool FindIcoImage(const unsigned char* data, std::size_t size, int index, IcoImage* image);

// The index of the directory entry that suits an icon drawn size x size
// pixels: the smallest image at least that large, or else the largest one;
// -1 when the data hold no directory.
int BestIcoIndexFor(const unsigned char* data, std::size_t size, int pixels);

// An icon of the image; size 0 keeps the size stored in the image, any other
// size asks the system to scale it to size x size. Null when the system
// refuses the image. The caller destroys the icon.
HICON IconFromIcoImage(const IcoImage& image, int size = 0);

// The icon of the directory entry at index, made size x size (0: the size
// stored in the image). Null for an index below 0 or an entry or image
// outside the data.
HICON IconFromIcoEntry(const unsigned char* data, std::size_t size, int index, int iconSize);

}  // namespace win32
