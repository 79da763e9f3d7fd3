// The one background picture of the skin, with its operation table.
//
// Pictures have a size limit: LoadFromBytes and LoadFromFile refuse one of
// more than kMostPicturePixels pixels (16 megapixels) or wider or higher than
// kLongestPictureSide, and change nothing then. The size is read from the
// picture's header before its pixels are decoded (when COM is initialised on
// the thread; otherwise the decoded picture's size is checked).
#pragma once

#include <cstddef>
#include <cstdint>

#include "win32/gdiplus_flat.h"

namespace skin {

struct SkinImage;

inline constexpr std::uint64_t kMostPicturePixels = 16777216;  // 4096 x 4096
inline constexpr std::uint32_t kLongestPictureSide = 32767;

// In slot order.
struct SkinImageOperations {
  void (*Destroy)(SkinImage* self);  // 0
  // A new SkinImage with a picture, and a memory block, of its own (the
  // same sizes); null when the picture cannot be copied.
  SkinImage* (*Copy)(const SkinImage* self);                                   // 1
  void (*Release)(SkinImage* self);                                            // 2
  bool (*LoadFromBytes)(SkinImage* self, const void* data, std::size_t size);  // 3
  bool (*LoadFromFile)(SkinImage* self, const char* path);                     // 4
  void (*SetImage)(SkinImage* self, GpImage* image);                           // 5
  GpImage* (*GetImage)(const SkinImage* self);                                 // 6
  std::uint32_t (*GetWidth)(const SkinImage* self);                            // 7
  std::uint32_t (*GetHeight)(const SkinImage* self);                           // 8
};

struct SkinImage {
  const SkinImageOperations* operations;
  GpImage* Image;       // the current picture, or null
  HGLOBAL MemoryBlock;  // the encoded picture it reads from, when loaded from bytes
  std::uint32_t Width;  // kept by Release; 0 after SetImage(null)
  std::uint32_t Height;
};

// A new, empty SkinImage (all fields zero).
SkinImage* NewSkinImage();

// The program's one background picture, made by CreateSkinObjects.
extern SkinImage* g_skinImage;

}  // namespace skin
