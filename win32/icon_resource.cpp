// Reading the directory of an ICO file, and icons of its images.
#include "win32/icon_resource.h"

namespace win32 {
namespace {

constexpr std::size_t kHeaderSize = 6;  // reserved, type, count
constexpr std::size_t kEntrySize = 16;
// The icon resource format CreateIconFromResourceEx reads.
constexpr DWORD kIconFormatVersion = 0x30000;

std::uint32_t ReadUint32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

bool FindIcoImage(const unsigned char* data, std::size_t size, int index, IcoImage* image) {
  if (!data || index < 0) return false;
  const std::uint64_t entry = kHeaderSize + kEntrySize * static_cast<std::uint64_t>(index);
  if (entry + kEntrySize > size) return false;
  const unsigned char* e = data + entry;
  // width, height, colours, reserved, planes (2), bit count (2), size (4), offset (4)
  const std::uint32_t imageSize = ReadUint32(e + 8);
  const std::uint32_t imageOffset = ReadUint32(e + 12);
  if (static_cast<std::uint64_t>(imageOffset) + imageSize > size) return false;
  image->bytes = data + imageOffset;
  image->size = imageSize;
  image->width = e[0];
  image->height = e[1];
  return true;
}

int BestIcoIndexFor(const unsigned char* data, std::size_t size, int pixels) {
  if (!data || size < kHeaderSize) return -1;
  const int count = data[4] | data[5] << 8;
  int best = -1;
  int bestWidth = 0;
  for (int index = 0; index < count; ++index) {
    IcoImage image;
    if (!FindIcoImage(data, size, index, &image)) break;
    const int width = image.width ? image.width : 256;  // 0 stands for 256
    const bool fits = width >= pixels;
    const bool bestFits = bestWidth >= pixels;
    // A fitting image beats one too small; among fitting ones the smallest,
    // among small ones the largest.
    if (best < 0 || (fits && (!bestFits || width < bestWidth)) ||
        (!fits && !bestFits && width > bestWidth)) {
      best = index;
      bestWidth = width;
    }
  }
  return best;
}

HICON IconFromIcoImage(const IcoImage& image, int size) {
  // Size 0 with no LR_DEFAULTSIZE: the image's own size.
  return CreateIconFromResourceEx(const_cast<PBYTE>(image.bytes), image.size, TRUE,
                                  kIconFormatVersion, size, size, LR_DEFAULTCOLOR);
}

HICON IconFromIcoEntry(const unsigned char* data, std::size_t size, int index, int iconSize) {
  IcoImage image;
  if (index < 0 || !FindIcoImage(data, size, index, &image)) return nullptr;
  return IconFromIcoImage(image, iconSize);
}

}  // namespace win32
