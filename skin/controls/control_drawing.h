// Drawing skinned buttons from the control sprite: a 40 x 23 face per state,
// stretched to the button as nine parts with 5-pixel corners, and the text
// centred over it.
#pragma once

#include <windows.h>

namespace skin {

// The WM_DRAWITEM handling of the frame and container procedures: draws
// skinned buttons and returns 1; anything else goes on to the previous
// procedure of the window that received the message.
LRESULT HandleDrawItem(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Draws the button at (0, 0) of dc, or into its own DC when dc is 0. The
// look comes from the button's properties and enabled state.
void DrawSkinnedButton(HWND button, HDC dc);

// Copies a cell of `sprite` into dest as nine parts: the corners outside
// inner unscaled, the edges stretched along their length, the centre both
// ways. Parts that come out empty are left out.
void DrawNineSlice(HDC dc, HDC sprite, const RECT& dest, const RECT& sourceCell, const RECT& inner);

}  // namespace skin
