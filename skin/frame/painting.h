// Copying the render cache of an attached window to the screen. Nothing is
// drawn here: the frame is rendered beforehand (rendering.h).
#pragma once

#include <windows.h>

namespace skin {

// WM_ERASEBKGND: the whole cache into the given DC.
void EraseFromCache(HWND window, HDC dc);

// WM_PAINT: only the update rectangle, at the same coordinates.
void PaintFromCache(HWND window);

// The 3 px strips left and right of the client panel, through the window
// DC, after the system may have drawn its own frame over them.
void RepaintFrameEdges(HWND window);

}  // namespace skin
