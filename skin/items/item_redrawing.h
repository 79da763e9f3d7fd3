// Redrawing one item, or the whole tab row, in place: restored from the back
// cache, drawn into the front cache and copied straight onto the window,
// without rendering the frame again.
#pragma once

#include <windows.h>

#include <cstdint>

namespace skin {

// Hidden items and positions outside 1..nItemCount are left alone.
void RedrawItem(HWND window, std::int32_t position);

// Places the visible tabs again from x 5, 62 px apart, and redraws the strip.
void RelayoutTabs(HWND window);

}  // namespace skin
