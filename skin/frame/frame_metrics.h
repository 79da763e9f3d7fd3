// Every length of the drawn frame at one display scale: the 96-DPI lengths
// of frame_geometry.h and sprite_cells.h scaled once, with Scale (dpi.h).
// Lengths measured from the right or bottom edge are scaled as lengths:
// the right end of the panel is W - panelRight, not a scaled coordinate.
#pragma once

namespace skin {

struct FrameMetrics {
  int dpi;
  // The bands.
  int bannerFadeHeight, pictureLeftFadeWidth, glossHeight;
  int borderPiece;       // the drawn border, each edge
  int outlineLeft;       // the panel's outline from the left and top edges (2)
  int outlineRight;      // its right edge from the window's right edge (3)
  int outlineWidth;      // its thickness (1)
  int panelInset;        // the panel's fill from the left, right and status band (3)
  int panelBelowBanner;  // the fill's top below the banner (1)
  int statusBandInset;   // the status band from the left and right edges (2)
  int statusBandAbove;   // the status band's top above the bottom, plus S (3)
  // Caption buttons, from the right edge leftwards.
  int firstButtonFromRight, buttonStep;
  int captionButtonTop, captionButtonHeight, closeButtonWidth, captionButtonWidth;
  // The title.
  int titleIconX, titleIconY, titleIconSize;
  int titleTextX, titleTextXAfterIcon, titleTextY;
  // The status text and the grip.
  int statusTextLeft, statusTextMargin, statusTextMarginSizable;
  int gripFromCorner, gripSize;
  // The window region's rounded corners.
  int cornerEllipse;
  // Border hit zones.
  int cornerZone, edgeZone;
  // Texts: the halo's offset and the room round unboxed texts.
  int haloOffset, textMargin;
  // Tabs' contents.
  int tabIconSize, tabIconTop, tabCaptionHeight;
  // The room a tab's caption (its halo included) keeps from the tab's sides,
  // the caption band raised by what rounding added to the halo below the
  // text, and the smallest font a caption shrinks to (pixels).
  int tabCaptionSideRoom, tabCaptionLift, smallestTabCaptionPixels;
};

const FrameMetrics& FrameMetricsAt(int dpi);

}  // namespace skin
