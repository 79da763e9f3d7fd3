// The drawn frame as screen readers see it: WM_GETOBJECT for the client area
// answers an accessible object (MSAA IAccessible) whose children are the
// caption buttons and the tabs, with their names (the tooltip texts),
// roles, states and screen rectangles, and a default action that does what
// a click does.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace skin {

// WM_GETOBJECT of an attached window: the accessible object for OBJID_CLIENT,
// 0 for anything else (the system then answers itself). Each window has one
// object, however often it is asked for.
LRESULT AccessibleObjectOf(HWND window, WPARAM wParam, LPARAM lParam);

// The most answers of one window that no client has collected yet: any
// program can ask again and again without ever collecting, and under Wine
// each answer holds a global atom of the desktop until it is collected. Past
// this the oldest is collected by the engine itself.
inline constexpr size_t kMostUncollectedAnswers = 8;

// The window is going: its object and its uncollected answers are released.
void ForgetAccessibleObject(HWND window);

// The same for every window, when the program-wide objects go.
void ForgetAccessibleObjects();

// The message the accessible object posts for a default action, so that the
// click happens on the window's own turn, not inside the screen reader's
// call: wParam is the item's serial number.
UINT AccessibleClickMessage();

// Carries out a default action the accessible object posted.
void DoAccessibleClick(HWND window, WPARAM serial);

}  // namespace skin
