// The groups of figures the benchmark prints, each one line per figure.
#pragma once

namespace bench {

// Resize steps at three sizes, and the 1-px live-resize sweep: the drawn
// frame against the native yardstick with its bitmap kept and remade.
void ResizeFigures();
// A mouse move over a button until its lit look is on the screen.
void HoverFigures();
// One item redrawn against the whole frame rendered.
void SingleItemRedrawFigure();
// The program and a native program of the same shape: start-up to the first
// pixel and to input idle, and their resident memory afterwards.
void StartUpFigures();
// The memory one window takes at each size, each measured in a process of
// its own; WindowMemoryChild is that process's side.
void WindowMemoryFigures();
int WindowMemoryChild(int argc, char** argv);
inline constexpr char kWindowMemoryOption[] = "--window-memory";
// What each step a render needs costs alone.
void StepFigures();

}  // namespace bench
