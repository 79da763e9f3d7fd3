// The program-wide background (a colour, optionally a picture over it) and
// the face colour, with the skin operations that change them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win32/gdiplus_flat.h"
#include "win32/scoped_gdi.h"

namespace skin {

// What frame rendering reads of the background.
struct BackgroundState {
  win32::ScopedSolidFill BackgroundBrush;  // fills the whole background of every window
  std::int32_t BackgroundWidth = 0;        // size of the picture as of the last refresh
  std::int32_t BackgroundHeight = 0;
  COLORREF BackgroundColor = 0;  // sampled from the picture at the last refresh
};
extern BackgroundState g_background;

// A new picture, or false with nothing changed when it cannot be decoded or
// is beyond the picture size limit (16 megapixels, 32767 pixels a side;
// skin_image.h).
bool SetBackgroundImageFromBytes(const void* data, std::size_t size);
bool SetBackgroundImageFromFile(const char* path);
void RefreshBackground();
COLORREF GetImageAverageColor(GpImage* image);
bool SetBackgroundColor(COLORREF color);
void SetFaceColor(COLORREF color);
COLORREF GetFaceColor();

}  // namespace skin
