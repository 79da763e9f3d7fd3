// The run time of the forms toolkit: its start, its end processing with the
// program's exit routine, and the message loop.
#pragma once

namespace forms {

using Routine = void (*)();

// Initialises the toolkit, runs programMain, then the end processing (the
// exit routine, once) and returns programMain's result.
int RunProgram(int (*programMain)());

// The routine the end processing calls exactly once; a later registration
// replaces an earlier one.
void RegisterExitRoutine(Routine routine);

// Dispatches messages until the start form (the first form loaded) has been
// closed. Returns at once when no form is open.
void RunMessageLoop();

// Called by the forms when the start form's window is destroyed.
void EndMessageLoop();

}  // namespace forms
