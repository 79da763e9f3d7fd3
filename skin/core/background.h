// The program-wide background (a colour, optionally a picture over it) and
// the face colour, with the skin operations that change them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "skin/core/gdiplus_flat.h"

// What frame rendering reads of the background.
struct BackgroundState {
  GpSolidFill* BackgroundBrush;   // fills the whole background of every window
  std::int32_t BackgroundWidth;   // size of the picture as of the last refresh
  std::int32_t BackgroundHeight;
  COLORREF BackgroundColor;       // sampled from the picture at the last refresh
};
extern BackgroundState g_background;

bool SetBackgroundImageFromBytes(const void* data, std::size_t size);
bool SetBackgroundImageFromFile(const char* path);
void RefreshBackground();
COLORREF GetImageAverageColor(GpImage* image);
bool SetBackgroundColor(COLORREF color);
void SetFaceColor(COLORREF color);
COLORREF GetFaceColor();
