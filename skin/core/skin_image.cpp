// The background picture: loading from bytes or a file, and its release.
#include "skin/core/skin_image.h"

#include <string>

#include "skin/core/decoders.h"
#include "win32/text_conversion.h"

namespace skin {

SkinImage* g_skinImage = nullptr;

namespace {

void Release(SkinImage* self) {
  // The image reads from the block, so it goes first.
  if (self->Image) {
    gdip::GdipDisposeImage(self->Image);
    self->Image = nullptr;
  }
  if (self->MemoryBlock) {
    GlobalFree(self->MemoryBlock);
    self->MemoryBlock = nullptr;
  }
}

void Destroy(SkinImage* self) { Release(self); }

// A copy that shares nothing: destroying either leaves the other whole.
SkinImage* Copy(const SkinImage* self) {
  auto* copy = new SkinImage{self->operations, nullptr, nullptr, self->Width, self->Height};
  if (!self->Image) return copy;
  if (self->MemoryBlock) {
    // GDI+ reads the encoded picture for as long as the image lives, so the
    // copy decodes its own block's bytes.
    if (const void* bytes = GlobalLock(self->MemoryBlock)) {
      copy->Image = ImageFromBytes(bytes, GlobalSize(self->MemoryBlock), nullptr, nullptr,
                                   &copy->MemoryBlock);
      GlobalUnlock(self->MemoryBlock);
    }
  } else {
    GpImage* clone = nullptr;
    if (gdip::GdipCloneImage(self->Image, &clone) == Gdiplus::Ok) copy->Image = clone;
  }
  if (!copy->Image) {
    delete copy;
    return nullptr;
  }
  return copy;
}

void SetImage(SkinImage* self, GpImage* image) {
  Release(self);
  self->Image = image;
  self->Width = 0;
  self->Height = 0;
  if (image) {
    UINT width = 0;
    UINT height = 0;
    gdip::GdipGetImageWidth(image, &width);
    gdip::GdipGetImageHeight(image, &height);
    self->Width = width;
    self->Height = height;
  }
}

bool WithinSizeLimit(UINT width, UINT height) {
  return width <= kLongestPictureSide && height <= kLongestPictureSide &&
         std::uint64_t{width} * height <= kMostPicturePixels;
}

// Whether the decoded image is within the limit; it goes when it is not.
// The header could not be read before, or it told another size.
bool KeepWithinSizeLimit(GpImage* image, HGLOBAL block) {
  UINT width = 0;
  UINT height = 0;
  gdip::GdipGetImageWidth(image, &width);
  gdip::GdipGetImageHeight(image, &height);
  if (WithinSizeLimit(width, height)) return true;
  gdip::GdipDisposeImage(image);
  if (block) GlobalFree(block);
  return false;
}

bool LoadFromBytes(SkinImage* self, const void* data, std::size_t size) {
  UINT width = 0;
  UINT height = 0;
  if (PictureSizeFromBytes(data, size, &width, &height) && !WithinSizeLimit(width, height)) {
    return false;
  }
  HGLOBAL block = nullptr;
  GpImage* image = ImageFromBytes(data, size, nullptr, nullptr, &block);
  if (!image || !KeepWithinSizeLimit(image, block)) return false;
  SetImage(self, image);
  self->MemoryBlock = block;
  return true;
}

bool LoadFromFile(SkinImage* self, const char* path) {
  const std::wstring widePath = win32::AnsiToWide(path);
  UINT width = 0;
  UINT height = 0;
  if (PictureSizeFromFile(widePath.c_str(), &width, &height) && !WithinSizeLimit(width, height)) {
    return false;
  }
  GpImage* image = nullptr;
  if (gdip::GdipLoadImageFromFile(widePath.c_str(), &image) != Gdiplus::Ok || !image) return false;
  if (!KeepWithinSizeLimit(image, nullptr)) return false;
  SetImage(self, image);
  return true;
}

GpImage* GetImage(const SkinImage* self) { return self->Image; }
std::uint32_t GetWidth(const SkinImage* self) { return self->Width; }
std::uint32_t GetHeight(const SkinImage* self) { return self->Height; }

constexpr SkinImageOperations kOperations = {
    Destroy, Copy, Release, LoadFromBytes, LoadFromFile, SetImage, GetImage, GetWidth, GetHeight,
};

}  // namespace

SkinImage* NewSkinImage() { return new SkinImage{&kOperations, nullptr, nullptr, 0, 0}; }

}  // namespace skin
