// Every brush, pen, font, string format and picture the engine draws with,
// built once at start-up and kept for the whole run.
#pragma once

#include "win32/gdiplus_flat.h"
#include "win32/scoped_gdi.h"

namespace skin {

struct DrawingResources {
  ULONG_PTR GdiplusToken;
  HMODULE ModuleHandle;
  HICON AppIcon;                   // banner icon of a window without a small icon
  GpImage* FrameSprite;            // gloss, border, grip, tab and caption-button cells
  HDC FrameSpriteDC;               // the same sheet premultiplied, for AlphaBlend
  GpSolidFill* GlowBrush;          // the dark halo around texts
  GpSolidFill* TextBrush;          // the white texts
  GpPen* OutlinePen;               // outline of the client panel
  GpFont* CaptionFont;             // the window title
  GpFont* ItemFont;                // tab captions and the status text
  GpStringFormat* CenteredFormat;  // tab captions
  GpStringFormat* LeftFormat;      // the status text
  HICON DefaultItemIcon;           // icon of a tab whose icon data give none
  HDC SpriteDC;                    // holds ControlSprite selected
  HBITMAP ControlSprite;           // the push-button faces
  HFONT FallbackFont;              // for a button that reports no font
  // The face colour and its brushes are the only members that change
  // later: the brushes are replaced whenever the colour is.
  COLORREF FaceColor;
  win32::ScopedGdiBrush FaceBrush;
  win32::ScopedSolidFill FaceFillBrush;
};

// The program's one instance; zero-filled by CreateSkinObjects.
extern DrawingResources* g_drawingResources;
inline DrawingResources& Resources() { return *g_drawingResources; }

// The default background colour set at start-up.
inline constexpr COLORREF kDefaultBackgroundColor = 0xD2B30E;

// Builds every member, in a fixed order; a member whose creation fails stays
// null and the next one is built.
void InitDrawingResources();

// The pixel height of the frame's texts at 96 DPI, and the side of a tab's
// icon box.
inline constexpr int kUiFontPixels = 12;
inline constexpr int kTabIconPixels = 32;

// The frame's text face (宋体) at a pixel height: bold for titles, regular
// for tab captions and status texts.
GpFont* MakeUiFont(int pixels, bool bold);

// The program's icon: integer resources 129 and 128, then "DEFAULT_ICON",
// then the shell's icon for ".exe" files.
HICON FindAppIcon(HMODULE module);

}  // namespace skin
