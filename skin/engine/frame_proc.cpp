// The frame window procedure: a table of messages, each handed to a small
// function. Whatever it does not consume goes on to the window's previous
// procedure.
#include "skin/engine/frame_proc.h"

#include <windowsx.h>

#include "skin/controls/control_drawing.h"
#include "skin/core/drawing_resources.h"
#include "skin/core/window_properties.h"
#include "skin/core/skin_manager.h"
#include "skin/core/window_registry.h"
#include "skin/core/window_state.h"
#include "skin/engine/attachment.h"
#include "skin/frame/hit_testing.h"
#include "skin/frame/painting.h"
#include "skin/frame/rendering.h"
#include "skin/items/banner_mouse.h"
#include "skin/items/tabs.h"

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
  // Leaving the minimised state by any road (SW_RESTORE, the task bar) ends
  // it, not only SC_RESTORE through this procedure.
  if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) WriteProp(window, prop::kMinimized, 0);
  if (!ReadProp(window, prop::kMinimized)) {
    RenderFrame(window, false);
    InvalidateRect(window, nullptr, FALSE);
    PlacePageWindow(window);
  }
  return Forward(window, WM_SIZE, wParam, lParam);
}

LRESULT OnActivation(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = Forward(window, message, wParam, lParam);
  RepaintFrameEdges(window);
  RestartEdgeTimer(window);
  return result;
}

LRESULT OnNcCalcSize(HWND window, WPARAM wParam, LPARAM lParam) {
  if (wParam) {
    // The proposed rectangle stays as it is: the client area is the whole
    // window, and the system draws no frame of its own.
    RepaintFrameEdges(window);
    return 1;
  }
  const LRESULT result = Forward(window, WM_NCCALCSIZE, wParam, lParam);
  RepaintFrameEdges(window);
  return result;
}

LRESULT OnNcHitTest(HWND window, WPARAM wParam, LPARAM lParam) {
  if (ReadProp(window, prop::kSizable) != 1) return Forward(window, WM_NCHITTEST, wParam, lParam);
  RECT r;
  GetWindowRect(window, &r);
  // Screen coordinates are signed: monitors left of or above the primary
  // one have negative ones.
  if (const auto code = BorderHitCode(r, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) return *code;
  return Forward(window, WM_NCHITTEST, wParam, lParam);
}

LRESULT OnNcLButtonDown(HWND window, WPARAM wParam, LPARAM lParam) {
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

LRESULT OnGetMinMaxInfo(HWND window, WPARAM wParam, LPARAM lParam) {
  // Maximised, the window covers the primary work area: the task bar stays.
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
  info->ptMinTrackSize.x = ReadLengthProp(window, prop::kMinWidth);
  info->ptMinTrackSize.y = ReadLengthProp(window, prop::kMinHeight);
  info->ptMaxSize.x = work.right - work.left;
  info->ptMaxSize.y = work.bottom - work.top;
  info->ptMaxPosition.x = work.left;
  info->ptMaxPosition.y = work.top;
  return Forward(window, WM_GETMINMAXINFO, wParam, lParam);
}

// The buttons' visibility is settled before the command runs, so the
// WM_SIZE it causes renders them right.
LRESULT OnSysCommand(HWND window, WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case SC_MINIMIZE:
      WriteProp(window, prop::kMinimized, 1);
      return Forward(window, WM_SYSCOMMAND, wParam, lParam);
    case SC_RESTORE: {
      WriteProp(window, prop::kMinimized, 0);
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

}  // namespace

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) return DetachWindow(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) return OnNcDestroy(window, wParam, lParam);
  // After the exit routine released the skin, messages only pass on.
  if (!SkinObjectsExist()) return Forward(window, message, wParam, lParam);
  switch (message) {
    case WM_SIZE: return OnSize(window, wParam, lParam);
    case WM_ACTIVATE:
    case WM_KILLFOCUS:
    case WM_NCACTIVATE: return OnActivation(window, message, wParam, lParam);
    case WM_PAINT: PaintFromCache(window); return 0;
    case WM_ERASEBKGND: EraseFromCache(window, reinterpret_cast<HDC>(wParam)); return 1;
    case WM_SETCURSOR: return OnSetCursor(window, wParam, lParam);
    case WM_GETMINMAXINFO: return OnGetMinMaxInfo(window, wParam, lParam);
    case WM_DRAWITEM: return HandleDrawItem(window, message, wParam, lParam);
    case WM_NCCREATE: RepaintFrameEdges(window); return 1;
    case WM_NCCALCSIZE: return OnNcCalcSize(window, wParam, lParam);
    case WM_NCHITTEST: return OnNcHitTest(window, wParam, lParam);
    // The system would paint its frame over the drawn one.
    case WM_NCPAINT: RepaintFrameEdges(window); return 0;
    case kWmNcUahDrawCaption: {
      const LRESULT result = Forward(window, message, wParam, lParam);
      RepaintFrameEdges(window);
      return result;
    }
    case WM_NCLBUTTONDOWN: return OnNcLButtonDown(window, wParam, lParam);
    case WM_SYSCOMMAND: return OnSysCommand(window, wParam, lParam);
    case WM_TIMER: return OnTimer(window, wParam, lParam);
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
    case WM_MOUSELEAVE: return HandleFrameMouse(window, message, wParam, lParam);
    default: return Forward(window, message, wParam, lParam);
  }
}

}  // namespace skin
