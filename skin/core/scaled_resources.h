// The drawing resources that depend on the display scale: the frame sheet,
// the control sprite, the fonts and the default tab icon at one DPI. They
// are built once for each DPI in use and shared by every window at that
// DPI; at 96 DPI they are the members of DrawingResources themselves.
#pragma once

#include <windows.h>

#include "win32/gdiplus_flat.h"

namespace skin {

struct ScaledResources {
  int dpi;
  HDC frameSprite;    // the frame sheet, premultiplied, for AlphaBlend; cells at Scale(x, dpi)
  HDC controlSprite;  // the push-button faces and toggles, magenta where transparent
  GpFont* captionFont;
  GpFont* itemFont;
  HICON defaultItemIcon;  // Scale(32, dpi) pixels
};

// The resources for the DPI, made on first use. The sheets drawn for 150 %
// and 200 % are used at those scales; any other scale takes the nearest
// larger sheet scaled down once (above 200 %, the 200 % sheet scaled up).
const ScaledResources& ScaledResourcesAt(int dpi);

// Releases the resources of every scale but 96 DPI's, with the skin.
void ReleaseScaledResources();

}  // namespace skin
