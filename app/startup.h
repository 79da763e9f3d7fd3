// The program's own start-up, run by the forms toolkit.
#pragma once

// Makes the skin objects, registers their release as the exit routine,
// builds the drawing resources, loads the main window and runs the message
// loop until it is closed. Returns the program's exit code.
int ProgramMain();
