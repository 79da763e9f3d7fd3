// Files made by the tests, and guarded bytes.
#include "tests/support/test_bytes.h"

#include <cstring>

namespace test {

void PutLe(Bytes& bytes, std::size_t at, std::uint32_t value, int width) {
  for (int i = 0; i < width && at + i < bytes.size(); ++i) {
    bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
  }
}

Bytes MakeBmp(std::int32_t width, std::int32_t height, std::uint16_t bits,
              std::uint32_t compression, std::uint32_t coloursUsed, const Bytes& pixels) {
  const std::size_t pixelOffset = bits >= 24 ? 54 : 58;
  Bytes bmp(pixelOffset);
  bmp[0] = 'B';
  bmp[1] = 'M';
  PutLe(bmp, 2, static_cast<std::uint32_t>(pixelOffset + pixels.size()), 4);
  PutLe(bmp, 10, static_cast<std::uint32_t>(pixelOffset), 4);
  PutLe(bmp, 14, 40, 4);
  PutLe(bmp, 18, static_cast<std::uint32_t>(width), 4);
  PutLe(bmp, 22, static_cast<std::uint32_t>(height), 4);
  PutLe(bmp, 26, 1, 2);
  PutLe(bmp, 28, bits, 2);
  PutLe(bmp, 30, compression, 4);
  PutLe(bmp, 34, compression == BI_RLE8 ? static_cast<std::uint32_t>(pixels.size()) : 0, 4);
  PutLe(bmp, 46, coloursUsed, 4);
  if (pixelOffset == 58) PutLe(bmp, 54, 0x00C08040, 4);  // the one colour
  bmp.insert(bmp.end(), pixels.begin(), pixels.end());
  return bmp;
}

const unsigned char* GuardedBytes::Hold(const Bytes& bytes) {
  if (bytes.size() > usable_) Reserve(bytes.size());
  unsigned char* start = base_ + usable_ - bytes.size();
  if (!bytes.empty()) std::memcpy(start, bytes.data(), bytes.size());
  return start;
}

void GuardedBytes::Reserve(std::size_t size) {
  Free();
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  const std::size_t page = system.dwPageSize;
  usable_ = (size + page - 1) / page * page;
  base_ = static_cast<unsigned char*>(
      VirtualAlloc(nullptr, usable_ + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  DWORD old = 0;
  VirtualProtect(base_ + usable_, page, PAGE_NOACCESS, &old);
}

void GuardedBytes::Free() {
  if (base_) VirtualFree(base_, 0, MEM_RELEASE);
  base_ = nullptr;
  usable_ = 0;
}

}  // namespace test
