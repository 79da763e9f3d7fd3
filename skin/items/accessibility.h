// The drawn frame as screen readers see it: WM_GETOBJECT for the client area
// answers an accessible object (MSAA IAccessible) whose children are the
// caption buttons and the tabs, with their names (the tooltip texts),
// roles, states and screen rectangles, and a default action that does what
// a click does.
#pragma once

#include <windows.h>

#include <cstdint>

namespace skin {

// WM_GETOBJECT of an attached window: the accessible object for OBJID_CLIENT,
// 0 for anything else (the system then answers itself).
LRESULT AccessibleObjectOf(HWND window, WPARAM wParam, LPARAM lParam);

// The message the accessible object posts for a default action, so that the
// click happens on the window's own turn, not inside the screen reader's
// call: wParam is the item's serial number.
UINT AccessibleClickMessage();

// Carries out a default action the accessible object posted.
void DoAccessibleClick(HWND window, WPARAM serial);

}  // namespace skin
