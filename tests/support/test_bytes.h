// Bytes of files made by the tests, and bytes that end right before an
// inaccessible page.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace test {

using Bytes = std::vector<unsigned char>;

// Writes the lowest width bytes of value at a position, least significant
// first; bytes past the end are left out.
void PutLe(Bytes& bytes, std::size_t at, std::uint32_t value, int width);

// A BMP laid out as BitmapFromBmp reads it: the pixels right after the
// information header from 24 bits per pixel on, after one colour entry
// below that.
Bytes MakeBmp(std::int32_t width, std::int32_t height, std::uint16_t bits,
              std::uint32_t compression, std::uint32_t coloursUsed, const Bytes& pixels);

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
