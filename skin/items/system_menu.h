// The window's system menu, opened from the drawn frame: by a right click in
// the banner's or status strip's drag area and by Alt+Space. Its commands
// are enabled or greyed by what the window can do at that moment.
#pragma once

#include <windows.h>

namespace skin {

// Enables or greys Restore, Move, Size, Minimise and Maximise of the menu by
// the window's state (maximised, minimised) and what it was attached with
// (a maximise button, a sizable border).
void PrepareSystemMenu(HWND window, HMENU menu);

// Opens the system menu at the screen point and carries the chosen command
// out (posted, as a click on a caption button is).
void ShowSystemMenu(HWND window, POINT screen);

// Alt+Space: opens the system menu where a system frame would, below the
// caption row (the title and the caption buttons) at the window's left edge.
void ShowSystemMenuFromKeyboard(HWND window);

// Whether the window may be maximised, and sized, by any road.
bool CanMaximize(HWND window);
bool CanResize(HWND window);

}  // namespace skin
