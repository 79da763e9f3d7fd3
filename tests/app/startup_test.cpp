// Start-up and shutdown of the program: in this process, and the real
// program started as a user would.
#include <gtest/gtest.h>

#include <string>

#include "app/main_window.h"
#include "app/startup.h"
#include "forms/run_time.h"
#include "skin/core/skin_image.h"
#include "skin/core/skin_manager.h"
#include "skin/engine/skin_objects.h"

using namespace skin;

namespace {

// Runs the program twice over, once inside the test process and once as a separate process, and
// compares the window's place and size with the same constants. In process, a timer set before
// ProgramMain fires in its message loop, notes the window's rectangle and style in globals and
// posts the close. Out of process, the test polls the desktop for the window, closes it the same
// way and checks the exit code.
BOOL CALLBACK TakeFirstWindow(HWND window, LPARAM result) {
  *reinterpret_cast<HWND*>(result) = window;
  return FALSE;
}

HWND FirstWindowOfThread(DWORD thread) {
  // Stays null when the thread has no window, as the callback is then not called.
  HWND found = nullptr;
  EnumThreadWindows(thread, TakeFirstWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Globals, because a timer procedure gets no pointer of the caller's. They are filled while the
// window exists and read after the program has ended.
RECT g_mainWindowRect = {};
LONG g_mainWindowStyle = 0;

// Stops its timer first so that it runs once. The close is posted, not sent, so this callback has
// returned before the window goes.
void CALLBACK InspectAndCloseMainWindow(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  HWND window = FirstWindowOfThread(GetCurrentThreadId());
  GetWindowRect(window, &g_mainWindowRect);
  g_mainWindowStyle = GetWindowLongA(window, GWL_STYLE);
  PostMessageA(window, WM_CLOSE, 0, 0);
}

// The timer must be set first: ProgramMain returns only after the window has been closed.
int ProgramClosedByTimer() {
  SetTimer(nullptr, 0, 50, InspectAndCloseMainWindow);
  return ProgramMain();
}

TEST(ProgramMain, ShowsTheMainWindowAndReleasesTheSkinWhenItCloses) {
  EXPECT_EQ(forms::RunProgram(ProgramClosedByTimer), 0);
  EXPECT_EQ(g_mainWindowRect.left, kMainWindowLeft);
  EXPECT_EQ(g_mainWindowRect.top, kMainWindowTop);
  EXPECT_EQ(g_mainWindowRect.right - g_mainWindowRect.left, kMainWindowWidth);
  EXPECT_EQ(g_mainWindowRect.bottom - g_mainWindowRect.top, kMainWindowHeight);
  EXPECT_TRUE(g_mainWindowStyle & WS_VISIBLE);
  // The exit routine ran: every skin object is gone.
  EXPECT_EQ(g_skinManager, nullptr);
  EXPECT_EQ(g_skinImage, nullptr);
  EXPECT_EQ(g_windowRegistry, nullptr);
}

// Expects the program beside the test executable. Without a separator in the path, npos + 1 wraps
// to 0 and the bare file name remains.
std::string ProgramPath() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.find_last_of("\\/") + 1) + "KillIconCatalogue.exe";
}

struct WindowSearch {
  DWORD processId;
  HWND found;
};

BOOL CALLBACK TakeVisibleWindowOfProcess(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<WindowSearch*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId || !IsWindowVisible(window)) return TRUE;
  // Only the main window: it is attached, so its caption is gone.
  if (GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) return TRUE;
  search->found = window;
  return FALSE;
}

// Looks every 50 milliseconds and returns null when the time is up. Only the sleeps are counted,
// so the real wait can be a little longer.
HWND WaitForWindowOfProcess(DWORD processId, DWORD milliseconds) {
  WindowSearch search = {processId, nullptr};
  for (DWORD waited = 0; waited < milliseconds && !search.found; waited += 50) {
    EnumWindows(TakeVisibleWindowOfProcess, reinterpret_cast<LPARAM>(&search));
    if (!search.found) Sleep(50);
  }
  return search.found;
}

TEST(Program, StartsShowsItsWindowAndEndsWhenItIsClosed) {
  // The quotes keep a path with spaces together as one program name.
  std::string command = "\"" + ProgramPath() + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process))
      << command;
  const HWND window = WaitForWindowOfProcess(process.dwProcessId, 30000);
  ASSERT_NE(window, nullptr);
  RECT r;
  GetWindowRect(window, &r);
  EXPECT_EQ(r.left, kMainWindowLeft);
  EXPECT_EQ(r.top, kMainWindowTop);
  EXPECT_EQ(r.right - r.left, kMainWindowWidth);
  EXPECT_EQ(r.bottom - r.top, kMainWindowHeight);

  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
  // Starts as a failure, so a call that stores no exit code cannot pass the check.
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  EXPECT_EQ(exitCode, 0u);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

}  // namespace
