// The frame window procedure: a table of messages, each handed to a small
// function. Whatever it does not consume goes on to the window's previous
// procedure.
#include "skin/engine/frame_proc.h"

#include <windowsx.h>

#include "skin/controls/control_drawing.h"
#include "skin/core/dpi.h"
#include "skin/core/drawing_resources.h"
#include "skin/core/frame_settings.h"
#include "skin/core/window_properties.h"
#include "skin/core/skin_manager.h"
#include "skin/core/window_registry.h"
#include "skin/core/window_state.h"
#include "skin/engine/attachment.h"
#include "skin/frame/hit_testing.h"
#include "skin/frame/maximized_area.h"
#include "skin/frame/painting.h"
#include "skin/frame/rendering.h"
#include "skin/items/accessibility.h"
#include "skin/items/banner_mouse.h"
#include "skin/items/nonclient_mouse.h"
#include "skin/items/system_menu.h"
#include "skin/items/tabs.h"
#include "win32/dpi.h"

namespace skin {

namespace {

// Undocumented: themes draw the caption of a window with this message,
// over the drawn frame.
constexpr UINT kWmNcUahDrawCaption = 0x00AE;

LRESULT Forward(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallPreviousProc(window, message, wParam, lParam);
}

// Activation changes make the system paint its own frame bits over the side
// strips; the edges are repainted now and once more when the burst is over
// (every activation message restarts the one-shot timer).
void RestartEdgeTimer(HWND window) {
  SetTimer(window, kFrameTimerId, kFrameTimerMilliseconds, nullptr);
}

LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) {
  // A window without a maximise button cannot be maximised by any road:
  // the system menu and the keyboard are refused in WM_SYSCOMMAND, and
  // whatever else maximised it (ShowWindow, say) is undone.
  if (wParam == SIZE_MAXIMIZED && !CanMaximize(window)) {
    PostMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  }
  // Leaving the minimised state by any road (SW_RESTORE, the task bar) ends
  // it, not only SC_RESTORE through this procedure. Written only when it
  // changes: every property call is a server round trip under Wine, and a
  // live resize sends a WM_SIZE per step.
  bool minimized = SettingsOf(window).minimized;
  if (minimized && (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED)) {
    SetMinimized(window, false);
    minimized = false;
  }
  if (!minimized) {
    RenderFrame(window, false);
    InvalidateRendered(window);
    PlacePageWindow(window);
  }
  return Forward(window, WM_SIZE, wParam, lParam);
}

// An inactive window's title and caption buttons are drawn dimmer: one
// render when the look changes, painted without erasing (no flicker).
void ShowActivation(HWND window, bool active) {
  WindowRecord* record = FindRecord(window);
  if (!record || record->bInactive == !active) return;
  record->bInactive = !active;
  RenderFrame(window, true);
  InvalidateRect(window, nullptr, FALSE);
}

LRESULT OnActivation(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = Forward(window, message, wParam, lParam);
  if (message == WM_NCACTIVATE) ShowActivation(window, wParam != FALSE);
  RepaintFrameEdges(window);
  RestartEdgeTimer(window);
  return result;
}

LRESULT OnNcCalcSize(HWND window, WPARAM wParam, LPARAM lParam) {
  if (wParam) {
    // The proposed rectangle stays as it is: the client area is the whole
    // window, and the system draws no frame of its own.
    if (!IsSettingFrameRegion()) RepaintFrameEdges(window);
    return 1;
  }
  const LRESULT result = Forward(window, WM_NCCALCSIZE, wParam, lParam);
  RepaintFrameEdges(window);
  return result;
}

LRESULT OnNcHitTest(HWND window, WPARAM wParam, LPARAM lParam) {
  RECT r;
  GetWindowRect(window, &r);
  // Screen coordinates are signed: monitors left of or above the primary
  // one have negative ones.
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  // A maximised window has no border to size, as with a system frame.
  if (SettingsOf(window).sizable && !IsZoomed(window)) {
    if (const auto code = BorderHitCode(r, x, y, DpiOf(window))) return *code;
  }
  // The system's codes over the caption buttons (windows with a maximise
  // button): Windows 11 shows its snap layouts over HTMAXBUTTON.
  if (const auto code = CaptionButtonHitCode(window, x - r.left, y - r.top)) return *code;
  return Forward(window, WM_NCHITTEST, wParam, lParam);
}

LRESULT OnNonClientMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandleCaptionButtonMouse(window, message, wParam, lParam, &result)) return result;
  return Forward(window, message, wParam, lParam);
}

LRESULT OnInitMenuPopup(HWND window, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = Forward(window, WM_INITMENUPOPUP, wParam, lParam);
  // The system menu, however it was opened: greyed by what the window can do.
  if (HIWORD(lParam)) PrepareSystemMenu(window, reinterpret_cast<HMENU>(wParam));
  return result;
}

LRESULT OnNcLButtonDown(HWND window, WPARAM wParam, LPARAM lParam) {
  LRESULT handled = 0;
  if (HandleCaptionButtonMouse(window, WM_NCLBUTTONDOWN, wParam, lParam, &handled)) return handled;
  // A press on the frame starts a modal loop in the system (move, size,
  // menu): only for a real press, and never inside another such loop. Any
  // program can post this message, over and over.
  if (!LeftButtonIsDown() || SystemLoop::Running()) return 0;
  const SystemLoop loop;
  StartBorderSizing(window, wParam, lParam);
  // The sizing loop ends when the button goes up; the system would start
  // another one for the same press (Wine does, though the window has no
  // sizing border).
  if (!LeftButtonIsDown()) return 0;
  return Forward(window, WM_NCLBUTTONDOWN, wParam, lParam);
}

LRESULT OnSetCursor(HWND window, WPARAM wParam, LPARAM lParam) {
  if (reinterpret_cast<HWND>(wParam) != window || IsZoomed(window)) {
    return Forward(window, WM_SETCURSOR, wParam, lParam);
  }
  SetCursor(LoadCursorA(nullptr, CursorOfHitCode(LOWORD(lParam))));
  return 1;
}

// Inside WM_WINDOWPOSCHANGING the system asks for the limits only to hold a
// new size between the track sizes; the maximised placement is not used.
int g_sizeChecks = 0;

LRESULT OnWindowPosChanging(HWND window, WPARAM wParam, LPARAM lParam) {
  ++g_sizeChecks;
  const LRESULT result = Forward(window, WM_WINDOWPOSCHANGING, wParam, lParam);
  --g_sizeChecks;
  return result;
}

LRESULT OnGetMinMaxInfo(HWND window, WPARAM wParam, LPARAM lParam) {
  auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
  const FrameSettings settings = SettingsOf(window);
  info->ptMinTrackSize.x = settings.minWidth;
  info->ptMinTrackSize.y = settings.minHeight;
  // Maximised, the window covers the work area of its own monitor: the task
  // bar stays, and one that hides itself can still be summoned. Asking the
  // task bars takes milliseconds (a round trip to the shell's process under
  // Wine), too long for every step of a live resize, which needs only the
  // track sizes.
  if (g_sizeChecks == 0) {
    const MaximizedPlacement placement = MaximizedPlacementOf(window);
    info->ptMaxSize.x = placement.size.cx;
    info->ptMaxSize.y = placement.size.cy;
    info->ptMaxPosition = placement.position;
  }
  return Forward(window, WM_GETMINMAXINFO, wParam, lParam);
}

// The buttons' visibility is settled before the command runs, so the
// WM_SIZE it causes renders them right.
LRESULT OnSysCommand(HWND window, WPARAM wParam, LPARAM lParam) {
  // What the window was attached without, no road gives it: not the system
  // menu, not the keyboard, not a command sent by anyone. (The low four
  // bits of a command are the system's own: the mouse or keyboard form.)
  const WPARAM command = wParam & 0xFFF0;
  if ((command == SC_MAXIMIZE && !CanMaximize(window)) ||
      (command == SC_SIZE && !CanResize(window))) {
    return 0;
  }
  if (command == SC_KEYMENU && lParam == ' ') {
    ShowSystemMenuFromKeyboard(window);
    return 0;
  }
  switch (wParam) {
    case SC_MINIMIZE:
      SetMinimized(window, true);
      return Forward(window, WM_SYSCOMMAND, wParam, lParam);
    case SC_RESTORE: {
      SetMinimized(window, false);
      UpdateMaximizeButtons(window, false);
      const LRESULT result = Forward(window, WM_SYSCOMMAND, wParam, lParam);
      // A window minimised from maximised comes back maximised.
      if (IsZoomed(window) && ReadProp(window, prop::kHasMaximizeBox) == 1) {
        UpdateMaximizeButtons(window);
        RenderFrame(window, true);
        InvalidateRect(window, nullptr, FALSE);
      }
      return result;
    }
    case SC_MAXIMIZE:
      UpdateMaximizeButtons(window, true);
      return Forward(window, WM_SYSCOMMAND, wParam, lParam);
    default: {
      const LRESULT result = Forward(window, WM_SYSCOMMAND, wParam, lParam);
      RepaintFrameEdges(window);
      return result;
    }
  }
}

LRESULT OnTimer(HWND window, WPARAM wParam, LPARAM lParam) {
  if (wParam != kFrameTimerId) return Forward(window, WM_TIMER, wParam, lParam);
  RepaintFrameEdges(window);
  KillTimer(window, kFrameTimerId);
  return 0;
}

// The window moved to a monitor of another scale, or the scale changed.
// The frame is scaled first, so that the window's own procedure (which lays
// its controls out again) and the WM_SIZE of the new rectangle see it; the
// render that size causes is the only one. Any program can post the
// message: a DPI the system does not report for the window is ignored.
LRESULT OnDpiChanged(HWND window, WPARAM wParam, LPARAM lParam) {
  if (!win32::IsReportedDpiOfWindow(window, LOWORD(wParam))) return 0;
  if (!ScaleWindowTo(window, LOWORD(wParam))) return Forward(window, WM_DPICHANGED, wParam, lParam);
  const LRESULT result = Forward(window, WM_DPICHANGED, wParam, lParam);
  win32::TakeSuggestedRect(window, lParam);
  if (!IsWindowOfThisThread(window) || ReadProp(window, prop::kMinimized)) return result;
  // Same size: no WM_SIZE rendered the new scale.
  const WindowState* state = FindWindowState(window);
  if (state && state->cacheDpi != DpiOf(window)) {
    RenderFrame(window, false);
    PlacePageWindow(window);
  }
  InvalidateRect(window, nullptr, FALSE);
  return result;
}

// The window's last message. Normally WM_DESTROY has detached the window
// already; when something above the frame kept it from passing, the window
// is forgotten here. After this its handle may name another window.
LRESULT OnNcDestroy(HWND window, WPARAM wParam, LPARAM lParam) {
  const WindowState* state = FindWindowState(window);
  const WNDPROC previous = state ? state->previousProc : nullptr;
  ForgetAttachedWindow(window);
  const LRESULT result = previous ? CallWindowProcA(previous, window, WM_NCDESTROY, wParam, lParam)
                                  : DefWindowProcA(window, WM_NCDESTROY, wParam, lParam);
  ForgetWindowState(window);
  return result;
}

LRESULT OnGetObject(HWND window, WPARAM wParam, LPARAM lParam) {
  if (const LRESULT object = AccessibleObjectOf(window, wParam, lParam)) return object;
  return Forward(window, WM_GETOBJECT, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) return DetachWindow(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) return OnNcDestroy(window, wParam, lParam);
  // After the exit routine released the skin, messages only pass on.
  if (!SkinObjectsExist()) return Forward(window, message, wParam, lParam);
  if (message == AccessibleClickMessage()) {
    DoAccessibleClick(window, wParam);
    return 0;
  }
  switch (message) {
    case WM_SIZE: return OnSize(window, wParam, lParam);
    case WM_ACTIVATE:
    case WM_KILLFOCUS:
    case WM_NCACTIVATE: return OnActivation(window, message, wParam, lParam);
    case WM_PAINT: PaintFromCache(window); return 0;
    case WM_ERASEBKGND: EraseFromCache(window, reinterpret_cast<HDC>(wParam)); return 1;
    case WM_SETCURSOR: return OnSetCursor(window, wParam, lParam);
    case WM_GETMINMAXINFO: return OnGetMinMaxInfo(window, wParam, lParam);
    case WM_WINDOWPOSCHANGING: return OnWindowPosChanging(window, wParam, lParam);
    case WM_DRAWITEM: return HandleDrawItem(window, message, wParam, lParam);
    case WM_NCCREATE: RepaintFrameEdges(window); return 1;
    case WM_NCCALCSIZE: return OnNcCalcSize(window, wParam, lParam);
    case WM_NCHITTEST: return OnNcHitTest(window, wParam, lParam);
    // The system would paint its frame over the drawn one.
    case WM_NCPAINT:
      if (!IsSettingFrameRegion()) RepaintFrameEdges(window);
      return 0;
    case kWmNcUahDrawCaption: {
      const LRESULT result = Forward(window, message, wParam, lParam);
      RepaintFrameEdges(window);
      return result;
    }
    case WM_NCLBUTTONDOWN: return OnNcLButtonDown(window, wParam, lParam);
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCMOUSELEAVE: return OnNonClientMouse(window, message, wParam, lParam);
    case WM_INITMENUPOPUP: return OnInitMenuPopup(window, wParam, lParam);
    case WM_GETOBJECT: return OnGetObject(window, wParam, lParam);
    case WM_SYSCOMMAND: return OnSysCommand(window, wParam, lParam);
    case WM_TIMER: return OnTimer(window, wParam, lParam);
    case WM_DPICHANGED: return OnDpiChanged(window, wParam, lParam);
    // Message boxes, buttons, dialogs and labels on the frame take the face
    // colour; edits, list boxes and scroll bars keep their own.
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: return reinterpret_cast<LRESULT>(Resources().FaceBrush.get());
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_MOUSELEAVE: return HandleFrameMouse(window, message, wParam, lParam);
    default: return Forward(window, message, wParam, lParam);
  }
}

}  // namespace skin
