// The benchmark's view of the screen: pumping this thread's messages, which
// is also when Wine hands window surfaces to the X server, reading screen
// pixels back from it, and moving the mouse as a user does.
#pragma once

#include <windows.h>

#include <vector>

namespace bench {

// Dispatches messages until the queue is empty. Under Wine a look into an
// empty queue flushes this process's window surfaces to the X server.
void PumpMessages();

// Pumps for about that long (not a measurement: a settling pause).
void PumpFor(DWORD milliseconds);

// GetPixel of the screen DC: a round trip to the X server under Wine, so
// whatever was flushed before has reached the screen when it answers.
COLORREF ScreenPixel(POINT at);

// The pixels of a screen rectangle, row by row, as GetPixel gives them.
std::vector<COLORREF> ScreenPixels(const RECT& box);

// Pumps and reads the pixel until it is (or, with `equal` false, is no
// longer) `colour`; milliseconds taken, or a negative value when
// `timeoutMs` passed first.
double WaitForScreenPixel(POINT at, COLORREF colour, bool equal, double timeoutMs);

// Moves the mouse to a screen point through the system's input queue.
void MoveMouse(POINT to);

// Posts the WM_MOUSEMOVE that a move of the mouse to a screen point gives
// the window under it, leaving the cursor where it is. Workaround: under
// Wine every move sent as input warps the X pointer, and the X server's
// report of that warp comes back late, after the next move, and moves the
// cursor once more, so moves sent as input in quick turns undo each other.
void PostMouseMove(POINT to);

// The size of the desktop (of the Wine virtual desktop under Wine).
SIZE DesktopSize();

}  // namespace bench
