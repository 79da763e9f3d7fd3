// Entry point: hands the program to the forms toolkit.
#include <windows.h>

#include "app/startup.h"
#include "forms/run_time.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return forms::RunProgram(ProgramMain); }
