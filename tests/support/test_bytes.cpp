// Files made by the tests, and guarded bytes.
#include "tests/support/test_bytes.h"

#include <cstring>

namespace test {

// With value 0x0136, at 2 and width 4, bytes 2 to 5 become 36 01 00 00. The width must not exceed
// 4, as a shift by 32 bits or more is undefined for a 32-bit value.
void PutLe(Bytes& bytes, std::size_t at, std::uint32_t value, int width) {
  for (int i = 0; i < width && at + i < bytes.size(); ++i) {
    bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
  }
}

Bytes MakeBmp(std::int32_t width, std::int32_t height, std::uint16_t bits,
              std::uint32_t compression, std::uint32_t coloursUsed, const Bytes& pixels) {
  // The three masks of BI_BITFIELDS, or one colour entry below 24 bits.
  constexpr std::size_t kHeaders = 54, kMasks = 12, kOneColour = 4;
  // The pixels start at 54 for plain 24-bit files, at 58 with the colour entry and at 66 with the
  // masks. BI_BITFIELDS is tested first, so it gets its masks at any depth.
  const std::size_t table = compression == BI_BITFIELDS ? kMasks : bits >= 24 ? 0 : kOneColour;
  const std::size_t pixelOffset = kHeaders + table;
  // The vector starts zeroed, so header fields not written below are 0.
  Bytes bmp(pixelOffset);
  bmp[0] = 'B';
  bmp[1] = 'M';
  PutLe(bmp, 2, static_cast<std::uint32_t>(pixelOffset + pixels.size()), 4);
  PutLe(bmp, 10, static_cast<std::uint32_t>(pixelOffset), 4);
  PutLe(bmp, 14, 40, 4);
  PutLe(bmp, 18, static_cast<std::uint32_t>(width), 4);
  // The cast keeps the bits of a negative number: -2 is stored as FE FF FF FF, which a reader
  // takes as a top-down image of two rows.
  PutLe(bmp, 22, static_cast<std::uint32_t>(height), 4);
  PutLe(bmp, 26, 1, 2);
  PutLe(bmp, 28, bits, 2);
  PutLe(bmp, 30, compression, 4);
  // The image size may be 0 for uncompressed pixels, but a run-length encoded image has to state
  // it.
  PutLe(bmp, 34, compression == BI_RLE8 ? static_cast<std::uint32_t>(pixels.size()) : 0, 4);
  // Stored as given, without regard to the table really written, so a test can declare any number
  // of colours.
  PutLe(bmp, 46, coloursUsed, 4);
  // Stored as 40 80 C0 00, that is blue, green, red and a reserved byte.
  if (table == kOneColour) PutLe(bmp, kHeaders, 0x00C08040, 4);  // the one colour
  if (table == kMasks) {
    PutLe(bmp, kHeaders, 0x00FF0000, 4);
    PutLe(bmp, kHeaders + 4, 0x0000FF00, 4);
    PutLe(bmp, kHeaders + 8, 0x000000FF, 4);
  }
  bmp.insert(bmp.end(), pixels.begin(), pixels.end());
  return bmp;
}

Bytes EncodePng(GpImage* image) {
  static const CLSID kPngEncoder = {
      0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
  Bytes png;
  IStream* stream = nullptr;
  // TRUE makes the stream own its memory, so Release below frees both and the bytes must be copied
  // out before it.
  if (!image || CreateStreamOnHGlobal(nullptr, TRUE, &stream) != S_OK) return png;
  if (gdip::GdipSaveImageToStream(image, stream, &kPngEncoder, nullptr) == Gdiplus::Ok) {
    ULARGE_INTEGER end = {};
    LARGE_INTEGER zero = {};
    // A move by 0 reports the current position, which serves as the length of the PNG, because the
    // memory block can be larger than what was written.
    stream->Seek(zero, STREAM_SEEK_CUR, &end);
    HGLOBAL block = nullptr;
    GetHGlobalFromStream(stream, &block);
    const auto* bytes = static_cast<const unsigned char*>(GlobalLock(block));
    if (bytes) png.assign(bytes, bytes + end.QuadPart);
    GlobalUnlock(block);
  }
  stream->Release();
  return png;
}

bool WriteFileBytes(const std::string& path, const Bytes& bytes) {
  const HANDLE file =
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL wrote =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return wrote && written == bytes.size();
}

const unsigned char* GuardedBytes::Hold(const Bytes& bytes) {
  if (bytes.size() > usable_) Reserve(bytes.size());
  // Aligned to the end, not the start: 100 bytes in a 4096-byte page begin at 3996. The pointer
  // holds until the next Hold, which reuses or replaces the block, or the object's end. Empty
  // bytes held first give null.
  unsigned char* start = base_ + usable_ - bytes.size();
  if (!bytes.empty()) std::memcpy(start, bytes.data(), bytes.size());
  return start;
}

void GuardedBytes::Reserve(std::size_t size) {
  Free();
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  const std::size_t page = system.dwPageSize;
  // Rounds up to whole pages: with 4096-byte pages, 5000 becomes 8192. One more page is allocated
  // behind them as the guard.
  usable_ = (size + page - 1) / page * page;
  base_ = static_cast<unsigned char*>(
      VirtualAlloc(nullptr, usable_ + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  DWORD old = 0;
  VirtualProtect(base_ + usable_, page, PAGE_NOACCESS, &old);
}

void GuardedBytes::Free() {
  // MEM_RELEASE demands a size of 0 and the address VirtualAlloc gave, so base_ must never be
  // moved.
  if (base_) VirtualFree(base_, 0, MEM_RELEASE);
  base_ = nullptr;
  usable_ = 0;
}

}  // namespace test
