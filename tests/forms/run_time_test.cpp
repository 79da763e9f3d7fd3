// The forms toolkit: loading forms, their properties, their closing, the
// message loop (also when a nested loop takes its quit message), the exit
// routine and the task-modal message box.
#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>

#include "forms/form.h"
#include "forms/run_time.h"
#include "forms/shell.h"
#include "tests/support/test_windows.h"

namespace {

// The exit routine is a plain function without arguments, so it counts in a global, which each
// test that reads it sets to 0 first.
int g_exitCalls = 0;
void CountExit() { ++g_exitCalls; }

// The LoadForm and FormProperties tests compare window rectangles with these numbers, so change
// both together.
forms::FormDescription PlainForm(forms::CreatedHandler created = nullptr) {
  forms::FormDescription form;
  form.caption = "plain form";
  form.left = 60;
  form.top = 70;
  form.width = 320;
  form.height = 240;
  form.created = created;
  return form;
}

int ProgramThatClosesItsForm() {
  forms::RegisterExitRoutine(CountExit);
  forms::Form& form = forms::LoadForm(PlainForm());
  // The message is posted, not sent, so it waits in the queue until the loop below dispatches it.
  // The form is still open when the loop starts.
  PostMessageA(form.Window(), WM_CLOSE, 0, 0);
  forms::RunMessageLoop();
  EXPECT_FALSE(IsWindow(form.Window()));
  EXPECT_EQ(g_exitCalls, 0) << "the exit routine runs after the program's own code";
  return 7;
}

TEST(RunProgram, RunsTheExitRoutineOnceAfterTheProgram) {
  g_exitCalls = 0;
  EXPECT_EQ(forms::RunProgram(ProgramThatClosesItsForm), 7);
  EXPECT_EQ(g_exitCalls, 1);
}

// The form loaded first, while no other is open, is the start form. The other form's WM_CLOSE is
// queued ahead of its own, so a loop that ended with any form would leave the start window
// standing.
TEST(RunMessageLoop, EndsWhenTheStartFormIsClosedNotAnother) {
  forms::Form& start = forms::LoadForm(PlainForm());
  forms::Form& other = forms::LoadForm(PlainForm());
  const HWND startWindow = start.Window();
  PostMessageA(other.Window(), WM_CLOSE, 0, 0);
  PostMessageA(startWindow, WM_CLOSE, 0, 0);
  forms::RunMessageLoop();
  EXPECT_FALSE(IsWindow(startWindow)) << "the loop ended before the start form was closed";
  EXPECT_FALSE(forms::IsStartFormOpen());
}

// A modal loop of the test's own runs while the start form goes, as the
// system's move, size and menu loops may: it stops at the quit message and
// keeps it (as Wine's do) or posts it again (as Windows' dialog loops do).
struct NestedLoop {
  const char* name;
  bool postsQuitAgain;
};

// GoogleTest finds this overload by the argument's type and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const NestedLoop& loop, std::ostream* out) { *out << loop.name; }

constexpr DWORD kWaitLimit = 10000;  // ms, for every wait of these tests
// A timer procedure gets no pointer to data of the caller, so the test and its timer callbacks
// share these globals. The test sets them before each run.
const NestedLoop* g_nestedLoop = nullptr;
HWND g_goesInsideTheLoop = nullptr;
bool g_nestedLoopSawQuit = false;
bool g_stoppedWaiting = false;

// The toolkit's message loop dispatches this timer, so the loop below runs nested inside it. The
// timer is killed first because it repeats, and the nested loop would otherwise dispatch it again
// and re-enter this function.
void CALLBACK DestroyInsideANestedLoop(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  DestroyWindow(g_goesInsideTheLoop);
  const DWORD start = GetTickCount();
  MSG message;
  // The unsigned difference stays right when the tick count wraps round to 0.
  while (GetTickCount() - start < kWaitLimit) {
    // Peeking, then waiting at most 50 ms, lets the loop look at its time limit even when no
    // message comes. GetMessage would block.
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      continue;
    }
    if (message.message == WM_QUIT) {
      g_nestedLoopSawQuit = true;
      // The exit code travels in wParam, so the outer loop gets the same one.
      if (g_nestedLoop->postsQuitAgain) PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// Ends a toolkit loop that would wait for ever.
void CALLBACK StopWaiting(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  // The flag tells this quit message from the start form's, so a loop that misses its end fails
  // the test instead of hanging it.
  g_stoppedWaiting = true;
  PostQuitMessage(0);
}

int ProgramWhoseStartFormGoesInsideANestedLoop() {
  forms::RegisterExitRoutine(CountExit);
  g_goesInsideTheLoop = forms::LoadForm(PlainForm()).Window();
  // Without a window the system picks the timer's id and hands it to the callback, which kills it.
  // Nothing fires before the loop dispatches messages.
  SetTimer(nullptr, 0, 0, DestroyInsideANestedLoop);
  const UINT_PTR watchdog = SetTimer(nullptr, 0, kWaitLimit, StopWaiting);
  forms::RunMessageLoop();
  // A watchdog left running would post a quit message into the loop of a later test.
  KillTimer(nullptr, watchdog);
  return 0;
}

class RunMessageLoopAroundANestedLoop : public ::testing::TestWithParam<NestedLoop> {};

TEST_P(RunMessageLoopAroundANestedLoop, EndsWithTheStartFormAndTheExitRoutineRunsOnce) {
  // With a start form left over from another test, the form loaded here would not be the start
  // form.
  ASSERT_FALSE(forms::IsStartFormOpen());
  g_nestedLoop = &GetParam();
  g_exitCalls = 0;
  g_nestedLoopSawQuit = false;
  g_stoppedWaiting = false;
  forms::RunProgram(ProgramWhoseStartFormGoesInsideANestedLoop);
  EXPECT_FALSE(IsWindow(g_goesInsideTheLoop));
  EXPECT_TRUE(g_nestedLoopSawQuit) << "the nested loop did not get the quit message";
  EXPECT_FALSE(g_stoppedWaiting) << "the loop waited on with no start form";
  EXPECT_EQ(g_exitCalls, 1);
  MSG left;
  // PM_REMOVE also takes a leftover quit message away, so a failure here does not end the loops of
  // later tests.
  EXPECT_FALSE(PeekMessageA(&left, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
      << "a quit message is left for the thread's next loop";
}

INSTANTIATE_TEST_SUITE_P(Loops, RunMessageLoopAroundANestedLoop,
                         ::testing::Values(NestedLoop{"TakingTheQuitMessage", false},
                                           NestedLoop{"PostingTheQuitMessageAgain", true}),
                         [](const ::testing::TestParamInfo<NestedLoop>& info) {
                           // The name becomes part of the test's name, so it may hold only letters
                           // and digits.
                           return std::string(info.param.name);
                         });

// Starts as true, so the test also fails if the handler never runs.
bool g_visibleWhenCreated = true;
HWND g_windowWhenCreated = nullptr;
void RecordCreation(forms::Form& form) {
  g_windowWhenCreated = form.Window();
  g_visibleWhenCreated = IsWindowVisible(form.Window()) != 0;
}

TEST(LoadForm, RunsTheCreatedHandlerBeforeShowingTheWindow) {
  forms::FormDescription description = PlainForm(RecordCreation);
  description.icon = &assets::kPreviewWindowIcon;
  forms::Form& form = forms::LoadForm(description);
  const HWND window = form.Window();
  ASSERT_TRUE(IsWindow(window));
  EXPECT_EQ(g_windowWhenCreated, window);
  EXPECT_FALSE(g_visibleWhenCreated);
  EXPECT_TRUE(IsWindowVisible(window));

  RECT r;
  GetWindowRect(window, &r);
  EXPECT_EQ(r.left, 60);
  EXPECT_EQ(r.top, 70);
  EXPECT_EQ(r.right - r.left, 320);
  EXPECT_EQ(r.bottom - r.top, 240);
  EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) << "the system's ordinary frame";
  EXPECT_NE(SendMessageA(window, WM_GETICON, ICON_SMALL, 0), 0);
  // The test runs no message loop, so it destroys the form itself. A form left open would still be
  // the start form for the next test.
  DestroyWindow(window);
}

bool g_mayClose = false;
int g_closingAsked = 0;
int g_sessionEnds = 0;
bool AskToClose(forms::Form&) {
  ++g_closingAsked;
  return g_mayClose;
}
void CountSessionEnd(forms::Form&) { ++g_sessionEnds; }

TEST(FormClosing, TheClosingHandlerDecidesAndTheEndOfTheSessionAsksNothing) {
  forms::FormDescription description = PlainForm();
  description.closing = AskToClose;
  description.sessionEnding = CountSessionEnd;
  const HWND window = forms::LoadForm(description).Window();
  SendMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(g_closingAsked, 1);
  EXPECT_TRUE(IsWindow(window)) << "closed although its handler said no";
  // The session may end: nothing is asked, and only its real end runs the
  // handler.
  EXPECT_EQ(SendMessageA(window, WM_QUERYENDSESSION, 0, 0), TRUE);
  SendMessageA(window, WM_ENDSESSION, FALSE, 0);
  EXPECT_EQ(g_sessionEnds, 0) << "an end of the session that was called off";
  SendMessageA(window, WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(g_sessionEnds, 1);
  EXPECT_EQ(g_closingAsked, 1);
  g_mayClose = true;
  SendMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));
}

TEST(FormProperties, TakeEffectAtOnce) {
  forms::Form& form = forms::LoadForm(PlainForm());
  form.SetCaption("new caption");
  form.SetWidth(587);
  form.SetHeight(417);
  char caption[32] = {};
  GetWindowTextA(form.Window(), caption, sizeof caption);
  EXPECT_STREQ(caption, "new caption");
  RECT r;
  GetWindowRect(form.Window(), &r);
  EXPECT_EQ(r.right - r.left, 587);
  EXPECT_EQ(r.bottom - r.top, 417);
  EXPECT_EQ(r.left, 60) << "the position stays";
  DestroyWindow(form.Window());
}

// Returning FALSE ends the enumeration at the first window of the system's dialog class, which
// message boxes use. TRUE goes on to the next window.
BOOL CALLBACK TakeDialog(HWND window, LPARAM found) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (lstrcmpW(name, L"#32770") != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// What a watcher thread saw of the message box the GUI thread showed.
struct SeenBox {
  bool found = false;
  std::wstring caption;
  std::wstring text;
  bool otherWindowEnabled = true;
};

TEST(ShowMessage, ShowsTheTextInATaskModalBoxCaptionedInformation) {
  constexpr DWORD kWaitLimit = 15000;  // ms, for every wait of the watcher
  constexpr int kMessageBoxTextId = 0xFFFF;
  test::TestWindow other(40, 40, 200, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  const DWORD guiThread = GetCurrentThreadId();
  std::atomic<bool> shown{false};
  SeenBox seen;
  std::thread watcher([&] {
    const DWORD start = GetTickCount();
    HWND box = nullptr;
    while (!box && !shown && GetTickCount() - start < kWaitLimit) {
      EnumThreadWindows(guiThread, TakeDialog, reinterpret_cast<LPARAM>(&box));
      if (!box) Sleep(10);
    }
    if (!box) return;
    seen.found = true;
    wchar_t text[64] = {};
    GetWindowTextW(box, text, 64);
    seen.caption = text;
    GetDlgItemTextW(box, kMessageBoxTextId, text, 64);
    seen.text = text;
    seen.otherWindowEnabled = IsWindowEnabled(other.get()) != 0;
    while (IsWindow(box) && GetTickCount() - start < kWaitLimit) {
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      Sleep(50);
    }
    // Should the box stay, a modal loop ends on WM_QUIT.
    if (IsWindow(box)) PostThreadMessageW(guiThread, WM_QUIT, 0, 0);
  });
  forms::ShowMessage(nullptr, "菜单按钮被点击");
  shown = true;
  watcher.join();
  MSG quit;
  while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }

  ASSERT_TRUE(seen.found) << "no box of class #32770 while ShowMessage ran";
  EXPECT_EQ(seen.caption, L"\u4FE1\u606F\uFF1A") << "信息 and a full-width colon";
  EXPECT_EQ(seen.text, L"菜单按钮被点击");
  EXPECT_FALSE(seen.otherWindowEnabled) << "task-modal: the thread's other windows are disabled";
}

}  // namespace
