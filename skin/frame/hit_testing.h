// Resizing an attached window by its drawn border: hit codes of the border
// zones, the sizing command they start, and the cursors they show.
#pragma once

#include <windows.h>

#include <optional>

namespace skin {

// The border code (HTLEFT .. HTBOTTOMRIGHT) of a screen point near the edges
// of the window rectangle, or nothing when the point is further in.
// The zones reach 10 px into the corners and 3 px along the edges at 96 DPI,
// scaled to dpi.
std::optional<LRESULT> BorderHitCode(const RECT& r, int x, int y, int dpi = 96);

// WM_NCLBUTTONDOWN: a press on a border code of a sizable window that is
// not maximised runs the system's sizing loop for that edge.
void StartBorderSizing(HWND window, WPARAM hitCode, LPARAM lParam);

// Whether the left button is down as this thread's input has it. Any
// program can post a press message; only a real press moves or sizes.
bool LeftButtonIsDown();

// The system's move and size loops are modal: while one that the frame let
// start is running, another press starts none (posted presses would nest
// them). Hold a SystemLoop for as long as a loop may run.
class SystemLoop {
 public:
  SystemLoop();
  ~SystemLoop();
  SystemLoop(const SystemLoop&) = delete;
  SystemLoop& operator=(const SystemLoop&) = delete;
  static bool Running();
};

// The cursor of a hit code: arrows for the inside, sizing arrows for edges.
LPCSTR CursorOfHitCode(WORD hitCode);

}  // namespace skin
