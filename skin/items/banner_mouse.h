// The mouse in the banner and status bar of an attached window: hover and
// press feedback on caption buttons and tabs, clicks, dragging the window and
// double-click maximising.
#pragma once

#include <windows.h>

#include <cstdint>

#include "skin/core/window_registry.h"

namespace skin {

// WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
// WM_RBUTTONUP and WM_MOUSELEAVE of the frame procedure.
LRESULT HandleFrameMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Hit-tests the items and moves the hot and pressed state; fires the click
// of a release over the item that was pressed. 1 when the point is over a
// caption button or tab.
int TrackItemMouse(HWND window, UINT message, int x, int y);

// The mouse left the window: the pressed or hot item is shown at rest. The
// pressed position is kept, so a release back over it still clicks.
void ResetItemStates(HWND window);

// The action of a completed click on the item at position.
void ClickItem(HWND window, std::int32_t position);

// Runs the routine whose address the window property holds, if any.
void RaiseWindowEvent(HWND window, const char* propertyName);

// Calls an event routine; null does nothing.
void InvokeRoutine(EventRoutine routine);

}  // namespace skin
