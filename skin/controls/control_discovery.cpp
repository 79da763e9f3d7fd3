// Control discovery, and the procedures of skinned buttons and their
// containers.
#include "skin/controls/control_discovery.h"

#include <cstring>

#include "skin/controls/control_drawing.h"
#include "skin/core/drawing_resources.h"
#include "skin/core/window_properties.h"
#include "skin/core/skin_manager.h"
#include "skin/core/window_registry.h"
#include "skin/core/window_state.h"

namespace skin {

namespace {

// BS_TYPEMASK covers four bits, but the kind is read from five: 0x10 and
// above are no button type at all and must not alias one.
constexpr LONG kKindBits = 0x1F;
constexpr LONG kTypeBits = 0x0F;

// The hover notification comes this long after the mouse stops.
constexpr DWORD kHoverMilliseconds = 5;

bool IsButtonClass(HWND window) {
  char name[255] = {};
  GetClassNameA(window, name, static_cast<int>(sizeof name));
  return std::strcmp(name, "Button") == 0;
}

void SkinPushButton(HWND button) {
  WriteProp(button, prop::kChecked, SendMessageA(button, BM_GETCHECK, 0, 0) != 0 ? 1 : 0);
  SetStyleBits(button, kTypeBits, BS_OWNERDRAW);
  WriteProp(button, prop::kControlKind, kPushButtonKind);
  SubclassWindow(button, ControlProc);
}

LRESULT OnMouseMove(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  if (ReadProp(button, prop::kTrackingHover) == 0) {
    TRACKMOUSEEVENT track = {};
    track.cbSize = sizeof track;
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = button;
    track.dwHoverTime = kHoverMilliseconds;
    TrackMouseEvent(&track);
    WriteProp(button, prop::kTrackingHover, 1);
  }
  return CallPreviousProc(button, message, wParam, lParam);
}

LRESULT OnMouseHover(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  SetDrawState(button, 1);
  return CallPreviousProc(button, message, wParam, lParam);
}

LRESULT OnMouseLeave(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  SetDrawState(button, 0);
  // The system cancels tracking once the leave is reported; the next move
  // must arm it again.
  WriteProp(button, prop::kTrackingHover, 0);
  return CallPreviousProc(button, message, wParam, lParam);
}

LRESULT OnLeftButtonDown(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  SetDrawState(button, 2);
  return CallPreviousProc(button, message, wParam, lParam);
}

LRESULT OnLeftButtonUp(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  // Owner-drawn buttons keep no check state of their own, so the toggle an
  // auto check box would do is emulated here, released over the button or
  // not. It goes through BM_SETCHECK so subclasses above see it.
  const WPARAM toggled = ReadProp(button, prop::kChecked) == 0 ? 1 : 0;
  SendMessageA(button, BM_SETCHECK, toggled, 0);
  SetDrawState(button, 1);
  return CallPreviousProc(button, message, wParam, lParam);
}

LRESULT OnSetCheck(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  WriteProp(button, prop::kChecked, static_cast<std::intptr_t>(wParam));
  return CallPreviousProc(button, message, wParam, lParam);
}

LRESULT OnGetCheck(HWND button) {
  // The system would answer 0: an owner-drawn button has no check.
  return ReadProp(button, prop::kChecked);
}

LRESULT OnEraseBackground(HWND window, HDC dc) {
  int width = 0;
  int height = 0;
  GetWindowSize(window, &width, &height);
  const RECT all = {0, 0, width, height};
  FillRect(dc, &all, Resources().FaceBrush.get());
  return 1;
}

// The window's last message: after it the handle may name another window,
// so the engine forgets it (a page leaves its tab, too).
LRESULT OnLastMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CallPreviousProc(window, message, wParam, lParam);
  ForgetPage(window);
  ForgetWindowState(window);
  return result;
}

}  // namespace

ControlKind ControlKindOfButtonStyle(LONG style) {
  const bool pushLike = (style & BS_PUSHLIKE) != 0;
  switch (style & kKindBits) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON: return kPushButtonKind;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: return pushLike ? kPushButtonKind : kCheckBoxKind;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return pushLike ? kPushButtonKind : kRadioButtonKind;
    default: return kNotSkinned;
  }
}

void SkinChildrenOf(HWND window) {
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsButtonClass(child) &&
        ControlKindOfButtonStyle(GetWindowLongA(child, GWL_STYLE)) == kPushButtonKind) {
      SkinPushButton(child);
    }
    // A skinned button is subclassed already and keeps ControlProc.
    SkinChildrenOf(child);
  }
  SubclassWindow(window, ContainerProc);
}

void SubclassWindow(HWND window, WNDPROC procedure) { SubclassOnce(window, procedure); }

void SetDrawState(HWND button, int state) {
  if (ReadProp(button, prop::kDrawState) == state) return;
  WriteProp(button, prop::kDrawState, state);
  // No erase: the draw covers the whole button, and erasing first flickers.
  InvalidateRect(button, nullptr, FALSE);
}

LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!SkinObjectsExist()) return CallPreviousProc(window, message, wParam, lParam);
  switch (message) {
    case WM_MOUSEMOVE: return OnMouseMove(window, message, wParam, lParam);
    case WM_MOUSEHOVER: return OnMouseHover(window, message, wParam, lParam);
    case WM_MOUSELEAVE: return OnMouseLeave(window, message, wParam, lParam);
    case WM_LBUTTONDOWN: return OnLeftButtonDown(window, message, wParam, lParam);
    case WM_LBUTTONUP: return OnLeftButtonUp(window, message, wParam, lParam);
    case BM_SETCHECK: return OnSetCheck(window, message, wParam, lParam);
    case BM_GETCHECK: return OnGetCheck(window);
    case WM_NCDESTROY: return OnLastMessage(window, message, wParam, lParam);
    default: return CallPreviousProc(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!SkinObjectsExist()) return CallPreviousProc(window, message, wParam, lParam);
  switch (message) {
    case WM_ERASEBKGND: return OnEraseBackground(window, reinterpret_cast<HDC>(wParam));
    case WM_DRAWITEM: return HandleDrawItem(window, message, wParam, lParam);
    case WM_NCDESTROY: return OnLastMessage(window, message, wParam, lParam);
    default: return CallPreviousProc(window, message, wParam, lParam);
  }
}

}  // namespace skin
