// Resizing an attached window by its drawn border: hit codes of the border
// zones, the sizing command they start, and the cursors they show.
#pragma once

#include <windows.h>

#include <optional>

namespace skin {

// The border code (HTLEFT .. HTBOTTOMRIGHT) of a screen point near the edges
// of the window rectangle, or nothing when the point is further in.
std::optional<LRESULT> BorderHitCode(const RECT& window, int x, int y);

// WM_NCLBUTTONDOWN: a press on a border code of a window that is not
// maximised runs the system's sizing loop for that edge.
void StartBorderSizing(HWND window, WPARAM hitCode, LPARAM lParam);

// The cursor of a hit code: arrows for the inside, sizing arrows for edges.
LPCSTR CursorOfHitCode(WORD hitCode);

}  // namespace skin
