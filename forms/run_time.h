// The run time of the forms toolkit: its start, its end processing with the
// program's exit routine, and the message loop.
#pragma once

#include <windows.h>

namespace forms {

using Routine = void (*)();

// Initialises the toolkit, runs programMain, then the end processing (every
// download still running is cancelled, waiting a moment at most; the exit
// routine runs, once) and returns programMain's result.
int RunProgram(int (*programMain)());

// The routine the end processing calls exactly once; a later registration
// replaces an earlier one.
void RegisterExitRoutine(Routine routine);

// Dispatches messages until the start form (the first form loaded) has been
// closed, whether or not the quit message EndMessageLoop posts still
// arrives. Returns at once when no form is open.
void RunMessageLoop();

// Called by the forms when the start form's window is destroyed.
void EndMessageLoop();

// What the message loop does with a message before translating and
// dispatching it: a key for a window inside a web-browser control goes to
// the control first; a key for a form goes to the dialog manager
// (IsDialogMessage), which moves the focus with Tab and Shift+Tab, lets the
// focused link have Enter and turns Escape into IDCANCEL for the form.
// True when the message was dealt with there and is not to be dispatched.
bool PreTranslateMessage(MSG& message);

}  // namespace forms
