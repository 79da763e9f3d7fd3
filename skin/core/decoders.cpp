// Decoders for the embedded ICO, BMP and PNG/JPEG files.
#include "skin/core/decoders.h"

#include <cstdint>
#include <cstring>

#include "assets/ico_directory.h"
#include "skin/core/scoped_gdi.h"

namespace {

constexpr DWORD kIconFormatVersion = 0x30000;

constexpr std::size_t kBmpFileHeaderSize = 14;
constexpr std::size_t kBmpInfoHeaderSize = 40;
// The pixels are expected right after the headers (24 bits and more) or
// after one 4-byte colour entry (fewer bits); the file header's own pixel
// offset is not consulted.
constexpr std::size_t kPixelsAfterHeaders = kBmpFileHeaderSize + kBmpInfoHeaderSize;
constexpr std::size_t kPixelsAfterOneColour = kPixelsAfterHeaders + 4;
constexpr WORD kFewestBitsWithoutColourTable = 24;

// Bytes the system reads after the information header: the colour table, or
// the three masks of BI_BITFIELDS.
std::uint64_t ColourTableBytes(const BITMAPINFOHEADER& header) {
  if (header.biCompression == BI_BITFIELDS) return 3 * sizeof(DWORD);
  std::uint64_t colours = header.biClrUsed;
  if (colours == 0 && header.biBitCount <= 8) colours = std::uint64_t{1} << header.biBitCount;
  return colours * sizeof(RGBQUAD);
}

// Bytes of pixel data the header announces, or 0 when it cannot be told.
std::uint64_t PixelBytes(const BITMAPINFOHEADER& header) {
  switch (header.biCompression) {
    case BI_RGB:
    case BI_BITFIELDS: {
      const std::int64_t height = header.biHeight < 0 ? -std::int64_t{header.biHeight}
                                                      : std::int64_t{header.biHeight};
      const std::uint64_t rowBits = std::uint64_t(header.biWidth) * header.biBitCount;
      const std::uint64_t stride = (rowBits + 31) / 32 * 4;
      return stride * static_cast<std::uint64_t>(height);
    }
    case BI_RLE8:
    case BI_RLE4:
      return header.biSizeImage;
    default:
      return 0;
  }
}

bool IsKnownBitCount(WORD bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

HICON IconFromIco(const void* data, std::size_t size, int index, int* width, int* height) {
  IcoImage image;
  if (!FindIcoImage(static_cast<const unsigned char*>(data), size, index, &image)) return nullptr;
  if (width) *width = image.width;
  if (height) *height = image.height;
  // The image's own size is kept: no desired size, no LR_DEFAULTSIZE.
  return CreateIconFromResourceEx(const_cast<PBYTE>(image.bytes), image.size, TRUE,
                                  kIconFormatVersion, 0, 0, LR_DEFAULTCOLOR);
}

HBITMAP BitmapFromBmp(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (!bytes || size < kPixelsAfterHeaders) return nullptr;

  BITMAPINFOHEADER header;
  std::memcpy(&header, bytes + kBmpFileHeaderSize, sizeof header);
  if (header.biSize < kBmpInfoHeaderSize || header.biWidth <= 0 || header.biHeight == 0 ||
      !IsKnownBitCount(header.biBitCount)) {
    return nullptr;
  }
  const std::uint64_t headerEnd = kBmpFileHeaderSize + std::uint64_t{header.biSize};
  if (headerEnd + ColourTableBytes(header) > size) return nullptr;

  const std::size_t pixelOffset =
      header.biBitCount >= kFewestBitsWithoutColourTable ? kPixelsAfterHeaders : kPixelsAfterOneColour;
  const std::uint64_t pixelBytes = PixelBytes(header);
  if (pixelBytes == 0 || pixelOffset + pixelBytes > size) return nullptr;

  const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes + kBmpFileHeaderSize);
  ScopedWindowDC screen(nullptr);
  return CreateDIBitmap(screen.get(), &info->bmiHeader, CBM_INIT, bytes + pixelOffset, info,
                        DIB_RGB_COLORS);
}

GpImage* ImageFromBytes(const void* data, std::size_t size, UINT* width, UINT* height,
                        HGLOBAL* memoryBlock) {
  if (!data || size == 0) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, size);
  if (!block) return nullptr;
  std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);

  // The stream does not own the block: the image reads from it as long as it
  // lives, and the block is freed only after the image has been disposed.
  IStream* stream = nullptr;
  if (CreateStreamOnHGlobal(block, FALSE, &stream) != S_OK || !stream) {
    GlobalFree(block);
    return nullptr;
  }
  GpImage* image = nullptr;
  const GpStatus status = GdipLoadImageFromStream(stream, &image);
  stream->Release();  // GDI+ holds its own reference
  if (status != Gdiplus::Ok || !image) {
    GlobalFree(block);
    return nullptr;
  }
  if (width) GdipGetImageWidth(image, width);
  if (height) GdipGetImageHeight(image, height);
  if (memoryBlock) *memoryBlock = block;
  return image;
}
