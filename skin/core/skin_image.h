// The one background picture of the skin, with its operation table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win32/gdiplus_flat.h"

namespace skin {

struct SkinImage;

// In slot order.
struct SkinImageOperations {
  void (*Destroy)(SkinImage* self);                                  // 0
  SkinImage* (*Copy)(const SkinImage* self);                         // 1
  void (*Release)(SkinImage* self);                                  // 2
  bool (*LoadFromBytes)(SkinImage* self, const void* data, std::size_t size);  // 3
  bool (*LoadFromFile)(SkinImage* self, const char* path);           // 4
  void (*SetImage)(SkinImage* self, GpImage* image);                 // 5
  GpImage* (*GetImage)(const SkinImage* self);                       // 6
  std::uint32_t (*GetWidth)(const SkinImage* self);                  // 7
  std::uint32_t (*GetHeight)(const SkinImage* self);                 // 8
};

struct SkinImage {
  const SkinImageOperations* operations;
  GpImage* Image;        // the current picture, or null
  HGLOBAL MemoryBlock;   // the encoded picture it reads from, when loaded from bytes
  std::uint32_t Width;   // kept by Release; 0 after SetImage(null)
  std::uint32_t Height;
};

// A new, empty SkinImage (all fields zero).
SkinImage* NewSkinImage();

// The program's one background picture, made by CreateSkinObjects.
extern SkinImage* g_skinImage;

}  // namespace skin
