// Start, end processing and message loop of the forms toolkit.
#include "forms/run_time.h"

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
#include <gdiplus.h>

#include "forms/downloader.h"
#include "forms/form.h"
#include "forms/web_browser.h"

namespace forms {
namespace {

Routine g_exitRoutine = nullptr;
ULONG_PTR g_gdiplusToken = 0;

// A download's thread may sit in a network call for its receive timeout;
// the program does not wait that long to end.
constexpr DWORD kLongestDownloadEndWait = 2000;

bool MovesTheFocus(const MSG& message) {
  if (message.message != WM_KEYDOWN) return false;
  switch (message.wParam) {
    case VK_TAB:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: return true;
    default: return false;
  }
}

void Initialise() {
  // Picture boxes draw with GDI+; its start-up counts, so others may start
  // it too.
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&g_gdiplusToken, &input, nullptr);
  // The web-browser control and the shell need a single-threaded apartment.
  OleInitialize(nullptr);
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
}

void EndProcessing() {
  EndAllDownloads(kLongestDownloadEndWait);
  Routine routine = g_exitRoutine;
  g_exitRoutine = nullptr;  // once, whatever happens later
  if (routine) routine();
  OleUninitialize();
}

}  // namespace

int RunProgram(int (*programMain)()) {
  Initialise();
  const int result = programMain();
  EndProcessing();
  return result;
}

void RegisterExitRoutine(Routine routine) { g_exitRoutine = routine; }

void RunMessageLoop() {
  if (!IsStartFormOpen()) return;
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (!PreTranslateMessage(message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    // Workaround: a modal loop of the system's (moving, sizing, a menu)
    // that runs while the start form goes may take the quit message posted
    // for it, under Wine without posting it again; waiting for it would be
    // for ever. So the loop ends with the start form, and takes the quit
    // message if it is still there, so that no later loop of the thread
    // ends on it.
    if (!IsStartFormOpen()) {
      PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
      return;
    }
  }
}

void EndMessageLoop() { PostQuitMessage(0); }

bool PreTranslateMessage(MSG& message) {
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
  if (WebBrowserBox::TranslateAccelerator(message)) return true;
  const HWND form = GetAncestor(message.hwnd, GA_ROOT);
  if (!IsFormWindow(form)) return false;
  // Keyboard use shows the focus rectangles, as the dialog manager does on
  // Windows (Wine's leaves it to the window).
  if (MovesTheFocus(message)) {
    SendMessageA(form, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  }
  return IsDialogMessageA(form, &message) != FALSE;
}

}  // namespace forms
