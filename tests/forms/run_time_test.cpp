// The forms toolkit: loading forms, their properties, the message loop and
// the exit routine.
#include <gtest/gtest.h>

#include "forms/form.h"
#include "forms/run_time.h"

namespace {

int g_exitCalls = 0;
void CountExit() { ++g_exitCalls; }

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
  DestroyWindow(window);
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

}  // namespace
