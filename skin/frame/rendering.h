// Rendering the drawn frame of an attached window into its render caches.
#pragma once

#include <windows.h>

namespace skin {

// Renders the whole frame of the window into "QueltCacheDC" (and the frame
// without title and items into "QueltBackDC"), lays out the caption buttons
// and the status item, and gives the window its rounded region. With force
// false nothing happens while the window keeps the size of the last render.
void RenderFrame(HWND window, bool force);

// Gives the window its rounded region for its size. With shapeChanged
// false (the size of the region it was given last) the region is set only
// when the window has another one.
void SetFrameRegion(HWND window, bool shapeChanged);

// True while SetFrameRegion sets a region: the frame messages that causes
// need no repaint of the window's edges.
bool IsSettingFrameRegion();

// Invalidates, without erase, what the window's last render changed: the
// whole window, or after a new size the bands that the size changes.
void InvalidateRendered(HWND window);

// Renders every attached window with force and invalidates it with erase.
void RedrawAllWindows();

// Deletes the window's cache DCs and bitmaps and removes the eight cache
// properties; for a window that is being destroyed.
void ReleaseRenderCaches(HWND window);

}  // namespace skin
