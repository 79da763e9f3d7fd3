// Bytes of files made by the tests, and bytes that end right before an
// inaccessible page.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "win32/gdiplus_flat.h"

namespace test {

using Bytes = std::vector<unsigned char>;

// Writes the lowest width bytes of value at a position, least significant
// first; bytes past the end are left out.
void PutLe(Bytes& bytes, std::size_t at, std::uint32_t value, int width);

// A BMP whose pixels follow its 40-byte information header: right after it
// from 24 bits per pixel on, after one colour entry below that, after the
// three masks (8 bits each of red, green, blue) for BI_BITFIELDS; the file
// header gives that offset.
Bytes MakeBmp(std::int32_t width, std::int32_t height, std::uint16_t bits,
              std::uint32_t compression, std::uint32_t coloursUsed, const Bytes& pixels);

// The image as GDI+ encodes it in a PNG file; empty when it cannot.
Bytes EncodePng(GpImage* image);

// Writes the bytes to a new file of that path (replacing any); false when
// it cannot.
bool WriteFileBytes(const std::string& path, const Bytes& bytes);

// Bytes that end right before an inaccessible page: a read past their end
// faults at once instead of going unnoticed.
class GuardedBytes {
 public:
  GuardedBytes() = default;
  ~GuardedBytes() { Free(); }
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;

  // A copy of the bytes whose last byte is the last one before the guard.
  const unsigned char* Hold(const Bytes& bytes);

 private:
  void Reserve(std::size_t size);
  void Free();

  unsigned char* base_ = nullptr;
  std::size_t usable_ = 0;
};

}  // namespace test
