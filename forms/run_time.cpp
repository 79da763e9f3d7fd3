// Start, end processing and message loop of the forms toolkit.
#include "forms/run_time.h"

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
#include <gdiplus.h>

#include "forms/form.h"

namespace forms {
namespace {

Routine g_exitRoutine = nullptr;
ULONG_PTR g_gdiplusToken = 0;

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
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void EndMessageLoop() { PostQuitMessage(0); }

}  // namespace forms
