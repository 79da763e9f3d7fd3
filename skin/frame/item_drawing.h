// How banner and status-bar items look in each state, and the two drawing
// primitives of the frame: a part of an image, and white text with a halo.
#pragma once

#include <string>

#include "skin/core/dpi.h"
#include "skin/core/scaled_resources.h"
#include "skin/core/window_registry.h"
#include "win32/gdiplus_flat.h"

namespace skin {

// Draws one item over whatever the DC holds. dc is the window's cache DC and
// graphics a GDI+ graphics object on it, or null: sprite cells and icons go
// through the DC, texts through the graphics (made for the call when null).
// How much of its light an inactive window's title and caption buttons keep
// (out of 255): dimmer, as system frames draw them.
inline constexpr BYTE kInactiveAlpha = 150;

// dpi: the window's display scale (96: 100 %).
void DrawSkinItem(const SkinItem& item, HDC dc, GpGraphics* graphics, bool inactive = false,
                  int dpi = kBaseDpi);

// Draws a text (system code page) in white over six dark copies offset by
// one pixel; graphics is a GDI+ graphics object on dc. Width and height 0
// mean no layout box; format may be null.
void DrawHaloText(HDC dc, GpGraphics* graphics, const char* text, GpFont* font, int x, int y,
                  int width, int height, GpStringFormat* format);
// The same for a text in UTF-16.
// textAlpha dims the white copy (255: full).
void DrawHaloText(HDC dc, GpGraphics* graphics, const std::wstring& wide, GpFont* font, int x,
                  int y, int width, int height, GpStringFormat* format, BYTE textAlpha = 255,
                  int dpi = kBaseDpi);

// Where a halo text drawn with these arguments may touch the DC (empty for
// no text), and whether that depends on the box's width: a left-aligned
// text that fits its box on one line looks the same in any wider box.
struct HaloTextPlace {
  RECT box = {0, 0, 0, 0};
  bool followsWidth = false;
};
HaloTextPlace PlaceOfHaloText(const std::wstring& text, GpFont* font, int x, int y, int width,
                              int height, GpStringFormat* format, int dpi = kBaseDpi);

// The same for the status text, as DrawSkinItem draws it; empty for any
// other item.
HaloTextPlace PlaceOfItemText(const SkinItem& item, int dpi = kBaseDpi);

// Copies a cell of the frame sprite into the DC, blending by its alpha and
// stretching when the sizes differ (to the nearest pixel: every stretched
// cell repeats the same pixels along the stretch).
// alpha dims the whole cell (255: as the sheet has it).
// The source cell is given as on the 96-DPI sheet; the sheet of the
// resources' scale holds it at its scaled place.
void DrawSpritePart(HDC dc, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                    BYTE alpha = 255);
void DrawSpritePart(const ScaledResources& r, HDC dc, int dx, int dy, int dw, int dh, int sx,
                    int sy, int sw, int sh, BYTE alpha = 255);

// Copies the source rectangle of the image into the destination rectangle,
// stretching when the sizes differ.
void DrawImagePart(GpGraphics* graphics, GpImage* image, float dx, float dy, float dw, float dh,
                   float sx, float sy, float sw, float sh);

}  // namespace skin
