// Start, end processing and message loop of the forms toolkit.
#include "forms/run_time.h"

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include "forms/form.h"

namespace forms {
namespace {

Routine g_exitRoutine = nullptr;

void Initialise() {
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
