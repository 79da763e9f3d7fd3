// The pictures compiled into the program. Each is the unchanged bytes of the
// file of the same name in this folder (drawn by draw_assets.py).
#pragma once

#include <cstddef>

struct EmbeddedFile {
  const unsigned char* data;
  std::size_t size;
};

namespace assets {

// The frame's sprite sheet and the control sprite, drawn anew for 150 % and
// 200 %: a cell at (x, y, w, h) at 100 % lies at (S(x), S(y), S(x + w) - S(x),
// S(y + h) - S(y)), with S(v) = MulDiv(v, dpi, 96).
extern const EmbeddedFile kFrameSprite;        // PNG 205x260 RGBA, the frame's sprite sheet
extern const EmbeddedFile kFrameSprite150;     // PNG 308x390 RGBA
extern const EmbeddedFile kFrameSprite200;     // PNG 410x520 RGBA
extern const EmbeddedFile kControlSprite;      // BMP 160x55 24 bpp, the push-button faces
extern const EmbeddedFile kControlSprite150;   // BMP 240x83 24 bpp
extern const EmbeddedFile kControlSprite200;   // BMP 320x110 24 bpp
extern const EmbeddedFile kDefaultItemIcon;    // ICO 32x32 (then 48, 64), a tab that brings none
extern const EmbeddedFile kCatalogueTabIcon;   // ICO 64x64 (then 48), the catalogue tab
extern const EmbeddedFile kBackgroundPicture;  // JPEG 600x400, the banner's sky
extern const EmbeddedFile kMainWindowIcon;     // ICO 64x64, fully transparent
extern const EmbeddedFile kPreviewWindowIcon;  // ICO 64x64 (then 24, 32), the preview emblem
extern const EmbeddedFile kThumbnail1;         // JPEG thumbnails of the eight sets
extern const EmbeddedFile kThumbnail2;
extern const EmbeddedFile kThumbnail3;
extern const EmbeddedFile kThumbnail4;
extern const EmbeddedFile kThumbnail5;
extern const EmbeddedFile kThumbnail6;
extern const EmbeddedFile kThumbnail7;
extern const EmbeddedFile kThumbnail8;

}  // namespace assets
