// Redrawing one item, or the whole tab row, in place: restored from the back
// cache, drawn into the front cache and copied straight onto the window,
// without rendering the frame again.
#pragma once

#include <windows.h>

#include <cstdint>

namespace skin {

struct WindowRecord;

// Hidden items and positions outside 1..nItemCount are left alone.
void RedrawItem(HWND window, std::int32_t position);
// The same for a caller that holds the window's record already.
void RedrawItem(HWND window, const WindowRecord& record, std::int32_t position);

// Places the visible tabs again from x 5, 62 px apart, and redraws the strip.
void RelayoutTabs(HWND window);

}  // namespace skin
