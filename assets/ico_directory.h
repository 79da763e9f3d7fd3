// Finding one image inside the bytes of an ICO file, with every offset and
// length checked against the data.
#pragma once

#include <cstddef>
#include <cstdint>

struct IcoImage {
  const unsigned char* bytes;  // the image (a DIB or a PNG) inside the file
  std::uint32_t size;
  std::uint8_t width;          // as the directory states them: 0 means 256
  std::uint8_t height;
};

// The image of the directory entry at index. False when the entry or the
// image it names does not lie within the data.
bool FindIcoImage(const unsigned char* data, std::size_t size, int index, IcoImage* image);
