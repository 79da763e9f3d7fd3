// The pictures compiled into the program. Each is the unchanged bytes of the
// file of the same name in this folder (drawn by draw_assets.py).
#pragma once

#include <cstddef>

struct EmbeddedFile {
  const unsigned char* data;
  std::size_t size;
};

namespace assets {

extern const EmbeddedFile kFrameSprite;        // PNG 205x260 RGBA, the frame's sprite sheet
extern const EmbeddedFile kControlSprite;      // BMP 160x55 24 bpp, the push-button faces
extern const EmbeddedFile kDefaultItemIcon;    // ICO 32x32, icon of a tab that brings none
extern const EmbeddedFile kCatalogueTabIcon;   // ICO 64x64, icon of the catalogue tab
extern const EmbeddedFile kBackgroundPicture;  // JPEG 600x400, the banner's sky
extern const EmbeddedFile kMainWindowIcon;     // ICO 64x64, fully transparent
extern const EmbeddedFile kPreviewWindowIcon;  // ICO 64x64, the preview window's emblem
extern const EmbeddedFile kThumbnail1;         // JPEG thumbnails of the eight sets
extern const EmbeddedFile kThumbnail2;
extern const EmbeddedFile kThumbnail3;
extern const EmbeddedFile kThumbnail4;
extern const EmbeddedFile kThumbnail5;
extern const EmbeddedFile kThumbnail6;
extern const EmbeddedFile kThumbnail7;
extern const EmbeddedFile kThumbnail8;

}  // namespace assets
