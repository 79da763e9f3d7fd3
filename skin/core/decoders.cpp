// Decoders for the embedded ICO, BMP and PNG/JPEG files.
#include "skin/core/decoders.h"

#include <cstdint>
#include <cstring>

#include <wincodec.h>
#include <wrl/client.h>

#include "win32/com_object.h"
#include "win32/icon_resource.h"
#include "win32/scoped_gdi.h"

namespace skin {

namespace {

constexpr std::size_t kBmpFileHeaderSize = 14;
constexpr std::size_t kBmpInfoHeaderSize = 40;
constexpr std::size_t kBmpHeadersSize = kBmpFileHeaderSize + kBmpInfoHeaderSize;
// bfOffBits, the file header's offset of the pixels from the start.
constexpr std::size_t kBmpPixelOffsetAt = 10;

// Bytes the system reads after the information header: the colour table, or
// the three masks of BI_BITFIELDS.
std::uint64_t ColourTableBytes(const BITMAPINFOHEADER& header) {
  if (header.biCompression == BI_BITFIELDS) return std::uint64_t{3} * sizeof(DWORD);
  std::uint64_t colours = header.biClrUsed;
  if (colours == 0 && header.biBitCount <= 8) colours = std::uint64_t{1} << header.biBitCount;
  return colours * sizeof(RGBQUAD);
}

// Bytes of pixel data the header announces, or 0 when it cannot be told.
std::uint64_t PixelBytes(const BITMAPINFOHEADER& header) {
  switch (header.biCompression) {
    case BI_RGB:
    case BI_BITFIELDS: {
      const std::int64_t height =
          header.biHeight < 0 ? -std::int64_t{header.biHeight} : std::int64_t{header.biHeight};
      const std::uint64_t rowBits = std::uint64_t(header.biWidth) * header.biBitCount;
      const std::uint64_t stride = (rowBits + 31) / 32 * 4;
      return stride * static_cast<std::uint64_t>(height);
    }
    case BI_RLE8:
    case BI_RLE4: return header.biSizeImage;
    default: return 0;
  }
}

bool IsKnownBitCount(WORD bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// A read-only stream over the bytes of a memory block that never reads past
// their end. A decoder may seek beyond the end (a damaged length field
// sends it there), which streams allow; Wine's stream on a global block
// then reads on into whatever memory follows the block.
class BlockStream final : public win32::ComObject<IStream> {
 public:
  BlockStream(const unsigned char* bytes, ULONG size, ULONG position = 0)
      : bytes_(bytes), size_(size), position_(position) {}

  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override {
    const ULONG available = position_ < size_ ? size_ - position_ : 0;
    const ULONG length = count < available ? count : available;
    if (length) std::memcpy(buffer, bytes_ + position_, length);
    position_ += length;
    if (read) *read = length;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin,
                                 ULARGE_INTEGER* position) override {
    // Past the end is allowed (reads give nothing there); before the start
    // or beyond 4 GB is not.
    constexpr std::int64_t kLimit = 0xFFFFFFFF;
    if (move.QuadPart < -kLimit || move.QuadPart > kLimit) return STG_E_SEEKERROR;
    std::int64_t target = move.QuadPart;
    switch (origin) {
      case STREAM_SEEK_SET: break;
      case STREAM_SEEK_CUR: target += position_; break;
      case STREAM_SEEK_END: target += size_; break;
      default: return STG_E_INVALIDFUNCTION;
    }
    if (target < 0 || target > kLimit) return STG_E_SEEKERROR;
    position_ = static_cast<ULONG>(target);
    if (position) position->QuadPart = position_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = STATSTG();
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = size_;
    stat->grfMode = STGM_READ;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IStream** clone) override {
    if (!clone) return STG_E_INVALIDPOINTER;
    *clone = new BlockStream(bytes_, size_, position_);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override {
    return STG_E_ACCESSDENIED;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                   ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }

 private:
  void* Find(REFIID iid) override {
    if (iid == __uuidof(ISequentialStream) || iid == __uuidof(IStream)) {
      return static_cast<IStream*>(this);
    }
    return nullptr;
  }

  const unsigned char* bytes_;
  ULONG size_;
  ULONG position_;
};

// CLSID_WICImagingFactory1, the factory of every Windows from 7 on, by its
// value: the skin links no library of GUIDs.
constexpr CLSID kWicImagingFactory = {
    0xcacaf262, 0x9370, 0x4615, {0xa1, 0x3b, 0x9f, 0x55, 0x39, 0xda, 0x4c, 0x0a}};

Microsoft::WRL::ComPtr<IWICImagingFactory> WicFactory() {
  Microsoft::WRL::ComPtr<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(kWicImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&factory)))) {
    factory.Reset();
  }
  return factory;
}

bool FirstFrameSize(IWICBitmapDecoder* decoder, UINT* width, UINT* height) {
  Microsoft::WRL::ComPtr<IWICBitmapFrameDecode> frame;
  UINT w = 0;
  UINT h = 0;
  if (FAILED(decoder->GetFrame(0, &frame)) || !frame || FAILED(frame->GetSize(&w, &h))) {
    return false;
  }
  *width = w;
  *height = h;
  return true;
}

}  // namespace

bool PictureSizeFromBytes(const void* data, std::size_t size, UINT* width, UINT* height) {
  if (!data || size == 0 || size > 0xFFFFFFFF || !width || !height) return false;
  const Microsoft::WRL::ComPtr<IWICImagingFactory> factory = WicFactory();
  if (!factory) return false;
  Microsoft::WRL::ComPtr<IStream> stream;
  stream.Attach(new BlockStream(static_cast<const unsigned char*>(data), static_cast<ULONG>(size)));
  Microsoft::WRL::ComPtr<IWICBitmapDecoder> decoder;
  return SUCCEEDED(factory->CreateDecoderFromStream(stream.Get(), nullptr,
                                                    WICDecodeMetadataCacheOnDemand, &decoder)) &&
         decoder && FirstFrameSize(decoder.Get(), width, height);
}

bool PictureSizeFromFile(const wchar_t* path, UINT* width, UINT* height) {
  if (!path || !width || !height) return false;
  const Microsoft::WRL::ComPtr<IWICImagingFactory> factory = WicFactory();
  if (!factory) return false;
  Microsoft::WRL::ComPtr<IWICBitmapDecoder> decoder;
  return SUCCEEDED(factory->CreateDecoderFromFilename(path, nullptr, GENERIC_READ,
                                                      WICDecodeMetadataCacheOnDemand, &decoder)) &&
         decoder && FirstFrameSize(decoder.Get(), width, height);
}

HICON IconFromIco(const void* data, std::size_t size, int index, int* width, int* height) {
  win32::IcoImage image;
  if (!win32::FindIcoImage(static_cast<const unsigned char*>(data), size, index, &image))
    return nullptr;
  if (width) *width = image.width;
  if (height) *height = image.height;
  return win32::IconFromIcoImage(image);  // at the size stored in the image
}

HBITMAP BitmapFromBmp(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (!bytes || size < kBmpHeadersSize) return nullptr;

  BITMAPINFOHEADER header;
  std::memcpy(&header, bytes + kBmpFileHeaderSize, sizeof header);
  if (header.biSize < kBmpInfoHeaderSize || header.biWidth <= 0 || header.biHeight == 0 ||
      !IsKnownBitCount(header.biBitCount)) {
    return nullptr;
  }
  const std::uint64_t tableEnd =
      kBmpFileHeaderSize + std::uint64_t{header.biSize} + ColourTableBytes(header);
  if (tableEnd > size) return nullptr;

  // The pixels may follow the colour table after a gap, never inside it.
  DWORD pixelOffset = 0;
  std::memcpy(&pixelOffset, bytes + kBmpPixelOffsetAt, sizeof pixelOffset);
  const std::uint64_t pixelBytes = PixelBytes(header);
  if (pixelOffset < tableEnd || pixelBytes == 0 || pixelOffset + pixelBytes > size) {
    return nullptr;
  }

  const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes + kBmpFileHeaderSize);
  win32::ScopedWindowDC screen(nullptr);
  return CreateDIBitmap(screen.get(), &info->bmiHeader, CBM_INIT, bytes + pixelOffset, info,
                        DIB_RGB_COLORS);
}

GpImage* ImageFromBytes(const void* data, std::size_t size, UINT* width, UINT* height,
                        HGLOBAL* memoryBlock) {
  if (!data || size == 0 || size > 0xFFFFFFFF) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, size);
  if (!block) return nullptr;
  std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);

  // The stream does not own the block: the image reads from it as long as it
  // lives, and the block is freed only after the image has been disposed.
  // The block is fixed memory: its handle is its address.
  Microsoft::WRL::ComPtr<IStream> stream;
  stream.Attach(
      new BlockStream(static_cast<const unsigned char*>(block), static_cast<ULONG>(size)));
  GpImage* image = nullptr;
  // GDI+ keeps a reference of its own for as long as the image lives.
  const GpStatus status = gdip::GdipLoadImageFromStream(stream.Get(), &image);
  stream.Reset();
  if (status != Gdiplus::Ok || !image) {
    GlobalFree(block);
    return nullptr;
  }
  if (width) gdip::GdipGetImageWidth(image, width);
  if (height) gdip::GdipGetImageHeight(image, height);
  if (memoryBlock) *memoryBlock = block;
  return image;
}

}  // namespace skin
