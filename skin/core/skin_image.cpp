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

SkinImage* Copy(const SkinImage* self) { return new SkinImage(*self); }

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

bool LoadFromBytes(SkinImage* self, const void* data, std::size_t size) {
  HGLOBAL block = nullptr;
  GpImage* image = ImageFromBytes(data, size, nullptr, nullptr, &block);
  if (!image) return false;
  SetImage(self, image);
  self->MemoryBlock = block;
  return true;
}

bool LoadFromFile(SkinImage* self, const char* path) {
  const std::wstring widePath = win32::AnsiToWide(path);
  GpImage* image = nullptr;
  if (gdip::GdipLoadImageFromFile(widePath.c_str(), &image) != Gdiplus::Ok || !image) return false;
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
