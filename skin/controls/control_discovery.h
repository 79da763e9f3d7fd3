// Finding the buttons among a window's descendants and subclassing them:
// push buttons become owner-drawn and get ControlProc, which keeps their
// visual state and check state in window properties; every other window of
// the tree gets ContainerProc, which paints backgrounds in the face colour
// and hands owner-draw requests to the control drawing.
#pragma once

#include <windows.h>

#include <cstdint>

namespace skin {

// The value of "Quelt_WindowType".
enum ControlKind : std::int32_t {
  kNotSkinned = 0,
  kPushButtonKind = 5,
  kCheckBoxKind = 6,
  kRadioButtonKind = 7,
};

// The kind a window of class "Button" with this style is: push buttons, and
// check boxes and radio buttons with BS_PUSHLIKE, are push buttons; group
// boxes, user and owner-drawn buttons are nothing to skin.
ControlKind ControlKindOfButtonStyle(LONG style);

// Skins the push buttons among all descendants of the window (depth first,
// in z-order) and gives every other descendant, and the window itself,
// ContainerProc. A window's children are walked before it is subclassed;
// windows already subclassed keep their procedure.
void SkinChildrenOf(HWND window);

// Replaces the window's procedure and keeps the old one in
// "Pallidrex_WndProc", unless the window already has one stored there.
void SubclassWindow(HWND window, WNDPROC procedure);

// Stores the visual state (0 normal, 1 hot, 2 pressed) and repaints the
// button when it changed.
void SetDrawState(HWND button, int state);

// The procedure of a skinned button.
LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The procedure of every other window of a skinned tree.
LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace skin
