// How long the engine keeps what it knows about windows and pages: windows it
// cannot own are refused, a record goes when its window goes (also when the
// frame never sees WM_DESTROY), a destroyed page leaves its tab, code that
// runs inside an operation may close the window or its tabs, and after the
// exit routine the engine only passes messages on.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "skin/core/skin_manager.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "skin/core/window_state.h"
#include "skin/engine/frame_proc.h"
#include "skin/engine/skin_objects.h"
#include "tests/support/attached_window.h"
#include "tests/support/peer_process.h"
#include "tests/support/test_windows.h"

using namespace skin;

namespace {

using test::AttachedWindow;

// Written into a window's previous-procedure property by the peer process; a frame that took the
// value over and called it would crash the test.
constexpr std::intptr_t kNoCode = 0x41414141;
// A record kept for a dead window leaked two DCs a redraw: 1,000 handles.
constexpr int kRedrawsAfterDeath = 500;

// Whether any record in the registry is kept for this handle, dead or alive.
bool RecordKeptFor(HWND window) {
  // Compares stored handles and does not ask Windows about them, so a record left behind by a
  // destroyed window is found too.
  const auto& records = g_windowRegistry->records;
  return std::any_of(
      records.begin(), records.end(),
      [window](const std::unique_ptr<WindowRecord>& r) { return r->hWnd == window; });
}

// Redraws every window many times and tells whether GDI objects piled up.
bool RedrawsLeakGdiObjects() {
  Skin().RedrawAllWindows();  // whatever a first render makes once
  // The baseline is taken after the first redraw, and one handle above it already counts as a
  // leak. A record that cost two DCs a redraw would add 2 x 500 = 1,000.
  const unsigned before = test::GdiHandleHighWater();
  for (int i = 0; i < kRedrawsAfterDeath; ++i) Skin().RedrawAllWindows();
  return test::GdiHandleHighWater() > before;
}

// Takes a bare handle, so it also serves for windows that the test did not create and for calls
// from another thread. The result is the engine's own answer, false when it refuses.
bool AttachPlainly(HWND window) {
  return Skin().AttachWindow(window, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false,
                             false, false, std::nullopt, std::nullopt);
}

// A top-level window of another thread of this process, with that thread's
// message loop, until the object goes.
class OtherThreadWindow {
 public:
  // The event must exist before the thread starts, because Run signals it. It is a manual-reset
  // event that starts unsignalled.
  OtherThreadWindow() : ready_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    thread_ = CreateThread(nullptr, 0, Run, this, 0, &threadId_);
    // Returns once Run has stored its window, so get() can be called right after construction. If
    // creation failed, or the wait ran out, get() may give null, which the test asserts against.
    WaitForSingleObject(ready_, kWaitMilliseconds);
  }
  ~OtherThreadWindow() {
    // WM_QUIT makes GetMessageA return 0, which ends the loop in Run. The wait has to come before
    // the handles are closed and the object goes, since the thread still reads window_ on its way
    // out.
    PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
    WaitForSingleObject(thread_, kWaitMilliseconds);
    CloseHandle(thread_);
    CloseHandle(ready_);
  }
  // The running thread holds this object's address and the destructor closes both handles, so a
  // copy would close them twice.
  OtherThreadWindow(const OtherThreadWindow&) = delete;
  OtherThreadWindow& operator=(const OtherThreadWindow&) = delete;
  HWND get() const { return window_; }

 private:
  static constexpr DWORD kWaitMilliseconds = 10000;
  static DWORD WINAPI Run(void* self) {
    auto* owner = static_cast<OtherThreadWindow*>(self);
    // A window belongs to the thread that creates it, so it is made here and not in the
    // constructor, which runs on the test's thread.
    owner->window_ =
        CreateWindowExA(0, "STATIC", "other thread", WS_OVERLAPPEDWINDOW, 120, 120, 400, 300,
                        nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    // Signalled after window_ is written, and also when creation failed, so that the constructor
    // does not sit out its whole wait.
    SetEvent(owner->ready_);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    // DestroyWindow works only on the thread that owns the window, so the clean-up happens here
    // and not in the destructor.
    if (IsWindow(owner->window_)) DestroyWindow(owner->window_);
    return 0;
  }
  HANDLE ready_;
  HANDLE thread_ = nullptr;
  DWORD threadId_ = 0;
  // The default values are set before the constructor's body starts the thread, so they cannot
  // overwrite the handle Run stores.
  HWND window_ = nullptr;
};

TEST(HostileLifetime, WindowsOfOtherProcessesAndThreadsAreRefusedAndLeftAsTheyWere) {
  test::EnsureSkin();
  for (const bool otherProcess : {true, false}) {
    SCOPED_TRACE(otherProcess ? "a window of another process" : "a window of another thread");
    HWND window = nullptr;
    {
      // Both helpers are built in either round and one of them supplies the window. The inner
      // block ends their lives, so that the checks after it see a dead handle.
      test::PeerWindow peer;
      OtherThreadWindow thread;
      window = otherProcess ? peer.get() : thread.get();
      ASSERT_NE(window, nullptr);
      // Read before the attempt: a refusal has to come before the engine touches the style, the
      // region or the properties.
      const LONG style = GetWindowLongA(window, GWL_STYLE);

      EXPECT_FALSE(AttachPlainly(window));
      EXPECT_EQ(GetWindowLongA(window, GWL_STYLE), style);
      // GetWindowRgn copies into a region that must already exist, hence the empty one. It answers
      // ERROR for a window that has no region.
      HRGN region = CreateRectRgn(0, 0, 0, 0);
      EXPECT_EQ(GetWindowRgn(window, region), ERROR) << "no region given";
      DeleteObject(region);
      for (const char* name :
           {prop::kPreviousProc, prop::kRegistryIndex, prop::kBannerHeight, prop::kCacheDC}) {
        EXPECT_EQ(ReadProp(window, name), 0) << name;
      }
      EXPECT_FALSE(RecordKeptFor(window));
    }
    // The handle is now only a number. A record made in spite of the refusal would still be in the
    // registry and would be redrawn by the leak check below.
    ASSERT_FALSE(IsWindow(window));
    EXPECT_FALSE(RecordKeptFor(window));
    EXPECT_FALSE(RedrawsLeakGdiObjects());
  }
}

// Runs a routine on a thread of its own and waits for it to end, for 20 s
// at most, dispatching this thread's messages meanwhile (a routine that
// sent to our windows would wait for them). False when it did not end.
DWORD WINAPI RunRoutine(void* routine) {
  (*static_cast<const std::function<void()>*>(routine))();
  return 0;
}

// The routine is handed over by address and not copied, so it and whatever it captured by
// reference must outlive the thread. This function therefore does not return before the thread has
// ended.
bool RunOnAnotherThread(const std::function<void()>& routine) {
  constexpr DWORD kDeadlineMilliseconds = 20000;
  HANDLE thread = CreateThread(nullptr, 0, RunRoutine, const_cast<std::function<void()>*>(&routine),
                               0, nullptr);
  if (!thread) return false;
  // The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
  // gives 0x20, that is 32 ms.
  const DWORD start = GetTickCount();
  bool ended = false;
  while (!ended && GetTickCount() - start < kDeadlineMilliseconds) {
    // WAIT_OBJECT_0 means the thread ended; WAIT_OBJECT_0 + 1 means that messages arrived, which
    // are then dispatched before waiting again. Without QS_ALLINPUT a message sent by the other
    // thread would not wake this wait, and both threads would stand still.
    ended = MsgWaitForMultipleObjects(1, &thread, FALSE, kDeadlineMilliseconds, QS_ALLINPUT) ==
            WAIT_OBJECT_0;
    test::PumpMessages();
  }
  // Even a late thread is waited for, because it still uses the caller's routine and local
  // variables. The answer stays false.
  if (!ended) WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return ended;
}

// Never expected to run: the test looks at whether its address was stored for the window.
void OtherThreadsRoutine() {}

TEST(HostileLifetime, OperationsFromAnotherThreadOnAWindowOfThisOneAreRefusedAndChangeNothing) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach(test::AttachOptions().Help()));
  const HWND w = window.get();
  test::TestWindow page(0, 0, 100, 100, WS_POPUP);
  // The window gets a tab, a shown page and a status text first, so that each refused operation
  // below has something it could have changed.
  ASSERT_EQ(Skin().AddTab(w, "一", nullptr, 0, page.get(), std::nullopt), 1);
  ASSERT_EQ(Skin().SelectTab(w, "一"), 1);
  Skin().SetStatusText(w, "状态");
  const size_t records = g_windowRegistry->records.size();
  const std::int32_t items = FindRecord(w)->nItemCount;

  // The starting values are the opposite of a refusal (true and -1 against false and 0), so an
  // answer that was never written fails the checks too.
  struct Answers {
    bool attached = true;
    std::int32_t added = -1, selected = -1, removed = -1;
    bool sizable = true;
  } answers;
  // The thread just stores the answers. They are read after RunOnAnotherThread has seen it end, so
  // the two threads never use the struct at the same time.
  ASSERT_TRUE(RunOnAnotherThread([&answers, w] {
    answers.attached = AttachPlainly(w);
    answers.added = Skin().AddTab(w, "二", nullptr, 0, std::nullopt, std::nullopt);
    answers.selected = Skin().SelectTab(w, "一");
    answers.removed = Skin().RemoveTab(w, "一");
    answers.sizable = Skin().EnableSizing(w, 300, 200);
    Skin().SetStatusText(w, "别的线程");
    Skin().SetHelpClickHandler(w, OtherThreadsRoutine);
    Skin().RedrawAllWindows();
  })) << "the other thread's operations did not end";
  EXPECT_FALSE(answers.attached);
  EXPECT_EQ(answers.added, 0);
  EXPECT_EQ(answers.selected, 0);
  EXPECT_EQ(answers.removed, 0);
  EXPECT_FALSE(answers.sizable);

  // Every record is kept, this window's as it was.
  EXPECT_EQ(g_windowRegistry->records.size(), records);
  const WindowRecord* record = FindRecord(w);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->nItemCount, items);
  // Still the text set by the owning thread, not the one the other thread tried to put in its
  // place.
  EXPECT_EQ(record->Item(record->nStatusItem).szText.value_or(""), "状态");
  EXPECT_EQ(record->hWndShownPage, page.get());
  // The window was attached without Sizable(), so 0 shows that the refused EnableSizing left no
  // trace.
  EXPECT_EQ(ReadProp(w, prop::kSizable), 0);
  const WindowState* state = FindWindowState(w);
  ASSERT_NE(state, nullptr);
  // The help button exists but its owner gave it no routine, so anything other than null here
  // would have come from the other thread.
  EXPECT_EQ(state->helpRoutine, nullptr);
  EXPECT_TRUE(window.CloseButtonClicks());
}

// The procedure that was in place before the test's subclass. It is global because a window
// procedure gets no argument of its own to carry it.
WNDPROC g_frameBelow = nullptr;

// A subclass over the frame that keeps WM_DESTROY from it.
LRESULT CALLBACK SwallowDestroy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCDESTROY is still passed down, so in this case the frame can learn of the window's end
  // from that message.
  if (message == WM_DESTROY) return 0;
  return CallWindowProcA(g_frameBelow, window, message, wParam, lParam);
}

// A subclass over the frame that passes nothing on.
LRESULT CALLBACK PassNothingOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Here the frame gets neither WM_DESTROY nor WM_NCDESTROY, so dropping the record cannot depend
  // on any message reaching it.
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST(HostileLifetime, ARecordGoesWithItsWindowAlsoWhenTheFrameNeverSeesItsDestruction) {
  struct Case {
    const char* what;
    WNDPROC subclass;     // put over the frame after attaching
    bool propertyBefore;  // another program wrote a previous procedure first
  };
  const Case cases[] = {
      {"a subclass over the frame keeps WM_DESTROY from it", SwallowDestroy, false},
      {"a subclass over the frame passes nothing on", PassNothingOn, false},
      {"another program wrote a previous procedure before the attaching", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND w = nullptr;
    {
      AttachedWindow window;
      // Kept outside the block, so that the registry can be asked about the handle after the
      // window is gone.
      w = window.get();
      if (c.propertyBefore) {
        // The peer has to write before Attach, so that the engine meets a foreign value where its
        // own would go.
        ASSERT_EQ(test::RunPeer(test::PeerSet(w, prop::kPreviousProc, kNoCode)), 0);
      }
      const bool attached = window.Attach();
      // Attached means subclassed: else the frame would never hear of the
      // window again.
      EXPECT_EQ(attached,
                GetWindowLongPtrA(w, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&FrameProc));
      if (c.subclass) {
        // SetWindowLongPtrA returns the procedure it replaces, which SwallowDestroy needs in order
        // to forward. PassNothingOn does not use it.
        g_frameBelow = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(c.subclass)));
      }
      Skin().RedrawAllWindows();
    }
    ASSERT_FALSE(IsWindow(w));
    EXPECT_FALSE(RecordKeptFor(w));
    // An operation on the dead handle finds no record and must answer 0, not start a new one.
    EXPECT_EQ(Skin().AddTab(w, "tab", nullptr, 0, std::nullopt, std::nullopt), 0);
    EXPECT_FALSE(RedrawsLeakGdiObjects());
  }
}

// Item positions count from 1, and without a record the loop does not start. The result points
// into the record's item list, so look the tab up again after anything that may remove it.
const SkinItem* TabOf(HWND window, const char* caption) {
  const WindowRecord* record = FindRecord(window);
  for (std::int32_t position = 1; record && position <= record->nItemCount; ++position) {
    const SkinItem& item = record->Item(position);
    if (item.nType == kTabItem && item.szText.value_or("") == caption) return &item;
  }
  return nullptr;
}

// Reads the window's own style bit. IsWindowVisible would also ask for visible parents, and so
// would answer false for a shown page inside a hidden window.
bool HasVisibleStyle(HWND window) { return (GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0; }

// Tabs "shown" (selected, its page in the panel) and "hidden".
TEST(HostileLifetime, ADestroyedPageLeavesItsTabAndARemovedSelectedTabHidesItsPage) {
  enum Step { kDestroyShownPage, kDestroyHiddenPage, kRemoveSelectedTab };
  struct Case {
    const char* what;
    Step step;
  };
  const Case cases[] = {
      {"the shown page destroyed", kDestroyShownPage},
      {"the hidden page destroyed", kDestroyHiddenPage},
      {"the selected tab removed", kRemoveSelectedTab},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AttachedWindow window;
    ASSERT_TRUE(window.Attach());
    const HWND w = window.get();
    test::TestWindow shownPage(0, 0, 100, 100, WS_POPUP), hiddenPage(0, 0, 100, 100, WS_POPUP);
    ASSERT_EQ(Skin().AddTab(w, "shown", nullptr, 0, shownPage.get(), std::nullopt), 1);
    ASSERT_EQ(Skin().AddTab(w, "hidden", nullptr, 0, hiddenPage.get(), std::nullopt), 1);
    ASSERT_EQ(Skin().SelectTab(w, "shown"), 1);
    ASSERT_TRUE(HasVisibleStyle(shownPage.get()));

    if (c.step == kRemoveSelectedTab) {
      ASSERT_EQ(Skin().RemoveTab(w, "shown"), 1);
      // Removing a tab does not destroy its page, which belongs to the caller; the page must
      // merely stop being shown.
      EXPECT_FALSE(HasVisibleStyle(shownPage.get()));
    } else {
      const bool shown = c.step == kDestroyShownPage;
      // The page is destroyed directly, without telling the engine, which has to notice by itself
      // and clear the handle. Windows may later give the same handle value to a new window.
      DestroyWindow(shown ? shownPage.get() : hiddenPage.get());
      const SkinItem* tab = TabOf(w, shown ? "shown" : "hidden");
      ASSERT_NE(tab, nullptr);
      EXPECT_EQ(tab->hWndPage, nullptr) << "the tab keeps no handle that may name another window";
    }
    // When the hidden page dies, the other page is still in the panel, so the property is not
    // expected to be null in that case.
    if (c.step != kDestroyHiddenPage) {
      EXPECT_EQ(ReadPropAs<HWND>(w, prop::kPageWindow), nullptr) << "no window shows it";
    }

    // The window goes on working with what is left.
    SetWindowPos(w, nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The "hidden" tab exists in all three cases. Where its page was destroyed, selecting it must
    // still succeed, just with no page to show.
    ASSERT_EQ(Skin().SelectTab(w, "hidden"), 1);
    if (IsWindow(hiddenPage.get())) {
      EXPECT_TRUE(HasVisibleStyle(hiddenPage.get()));
    }
    EXPECT_TRUE(window.CloseButtonClicks());
  }
}

// ---------------------------------------------------------------------------
// Code that runs inside an operation: a page's own procedure (ShowWindow,
// MoveWindow and SetParent call it) and a tab's routine.

enum class When { kPageShown, kPageHidden, kPageSized, kTabRoutine };
// "Selected" means tab "two", which the operation is switching to; "other" means tab "one", whose
// page is being hidden.
enum class Action { kDestroyWindow, kRemoveSelectedTab, kRemoveOtherTab, kDestroyPage };

// Shared by the test, the page procedure and the tab routine, since neither callback can be given
// a context. The test resets it for each case.
struct Reentry {
  HWND window = nullptr;
  HWND pages[2] = {};  // of tabs "one" (shown first) and "two"
  When when = When::kPageShown;
  Action action = Action::kDestroyWindow;
  bool armed = false;
  bool ran = false;
};
Reentry g_reentry;

void RunReentry(HWND page) {
  if (!g_reentry.armed) return;
  // Disarmed before acting, because destroying a window or removing a tab sends further messages
  // to the pages, and those would start the action again inside itself.
  g_reentry.armed = false;
  g_reentry.ran = true;
  switch (g_reentry.action) {
    case Action::kDestroyWindow: DestroyWindow(g_reentry.window); break;
    case Action::kRemoveSelectedTab: Skin().RemoveTab(g_reentry.window, "two"); break;
    case Action::kRemoveOtherTab: Skin().RemoveTab(g_reentry.window, "one"); break;
    // A tab routine has no page to pass and gives null; the page meant is then that of tab "two",
    // whose routine it is.
    case Action::kDestroyPage: DestroyWindow(page ? page : g_reentry.pages[1]); break;
  }
}

LRESULT CALLBACK ReentryPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  // Switching from "one" to "two" shows pages[1] and hides pages[0], so the tests below pick the
  // one page that the case is about.
  const bool selected = page == g_reentry.pages[1];
  switch (g_reentry.when) {
    case When::kPageShown:
      if (message == WM_SHOWWINDOW && wParam && selected) RunReentry(page);
      break;
    case When::kPageHidden:
      if (message == WM_SHOWWINDOW && !wParam && !selected) RunReentry(page);
      break;
    case When::kPageSized:
      if (message == WM_SIZE && selected) RunReentry(page);
      break;
    case When::kTabRoutine: break;
  }
  return DefWindowProcA(page, message, wParam, lParam);
}

void ReentryRoutine() {
  // The routine may also run in cases about a page message, where it must not use up the single
  // shot.
  if (g_reentry.when == When::kTabRoutine) RunReentry(nullptr);
}

// Tabs sit at x 5, 67, ... (60 x 52 at y 27): the centres of the first two.
constexpr POINT kFirstTab = {35, 53}, kSecondTab = {97, 53};
// The centre of the close button of a 623 px wide window.
constexpr POINT kClose = {598, 10};

struct OwnedWindow {
  HWND window;
  // A case may have destroyed the page already, and a page placed in the frame as its child goes
  // when the frame does.
  ~OwnedWindow() {
    if (IsWindow(window)) DestroyWindow(window);
  }
};

TEST(HostileLifetime, CodeThatClosesTheWindowOrItsTabsInsideAnOperationStopsItCleanly) {
  enum class By { kSelectTab, kClick };
  struct Case {
    const char* what;
    By by;
    When when;
    Action action;
  };
  const Case cases[] = {
      {"SelectTab; the page shown destroys the window", By::kSelectTab, When::kPageShown,
       Action::kDestroyWindow},
      {"SelectTab; the page hidden destroys the window", By::kSelectTab, When::kPageHidden,
       Action::kDestroyWindow},
      {"SelectTab; the page sized destroys the window", By::kSelectTab, When::kPageSized,
       Action::kDestroyWindow},
      {"SelectTab; the page shown removes its tab", By::kSelectTab, When::kPageShown,
       Action::kRemoveSelectedTab},
      {"SelectTab; the page hidden removes its tab", By::kSelectTab, When::kPageHidden,
       Action::kRemoveOtherTab},
      {"SelectTab; the page sized destroys itself", By::kSelectTab, When::kPageSized,
       Action::kDestroyPage},
      {"a click; the page shown destroys the window", By::kClick, When::kPageShown,
       Action::kDestroyWindow},
      {"a click; the page hidden removes the clicked tab", By::kClick, When::kPageHidden,
       Action::kRemoveSelectedTab},
      {"a click; the tab's routine destroys the window", By::kClick, When::kTabRoutine,
       Action::kDestroyWindow},
      {"a click; the tab's routine destroys its page", By::kClick, When::kTabRoutine,
       Action::kDestroyPage},
  };
  const char* pageClass = test::RegisterTestClass("HostileReentryPage", ReentryPageProc);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AttachedWindow window;
    ASSERT_TRUE(window.Attach());
    const HWND w = window.get();
    // Disarms the callbacks, so that creating the pages and selecting "one" below run no action.
    g_reentry = Reentry{};
    g_reentry.window = w;
    OwnedWindow pages[2];
    for (int i = 0; i < 2; ++i) {
      pages[i].window = CreateWindowExA(0, pageClass, "", WS_POPUP, 0, 0, 100, 100, nullptr,
                                        nullptr, GetModuleHandleA(nullptr), nullptr);
      g_reentry.pages[i] = pages[i].window;
    }
    ASSERT_EQ(Skin().AddTab(w, "one", nullptr, 0, pages[0].window, std::nullopt), 1);
    // Only "two" gets the routine, because it is the tab that the click lands on.
    ASSERT_EQ(Skin().AddTab(w, "two", nullptr, 0, pages[1].window, ReentryRoutine), 1);
    // With "one" shown first, the switch to "two" has both a page to hide and a page to show.
    ASSERT_EQ(Skin().SelectTab(w, "one"), 1);
    g_reentry.when = c.when;
    g_reentry.action = c.action;
    // Armed last, when the set-up is over and the next message belongs to the operation under
    // test.
    g_reentry.armed = true;

    if (c.by == By::kSelectTab) {
      // The answer is not checked, since it may differ with what the action did. What counts is
      // the state left behind.
      Skin().SelectTab(w, "two");
    } else {
      test::SendMouse(w, WM_LBUTTONDOWN, kSecondTab.x, kSecondTab.y);
      // The button press alone may have run the action and destroyed the window.
      if (IsWindow(w)) test::SendMouse(w, WM_LBUTTONUP, kSecondTab.x, kSecondTab.y);
    }
    test::PumpMessages();
    // Without this, a case whose action never fired would pass without having tested anything.
    ASSERT_TRUE(g_reentry.ran) << "the code ran inside the operation";

    if (c.action == Action::kDestroyWindow) {
      EXPECT_FALSE(IsWindow(w));
      EXPECT_FALSE(RecordKeptFor(w));
      EXPECT_EQ(Skin().SelectTab(w, "one"), 0);
      // No record is left to look at, and the checks below would fail on its absence.
      continue;
    }
    const WindowRecord* record = FindRecord(w);
    ASSERT_NE(record, nullptr);
    // A removal nested inside another operation must keep the count and the list in step, since
    // loops over positions trust the count.
    EXPECT_EQ(static_cast<size_t>(record->nItemCount), record->Items.size());
    for (const char* caption : {"one", "two"}) {
      // A tab may be missing, as some actions remove it. One that is left must name a live page or
      // none.
      if (const SkinItem* tab = TabOf(w, caption)) {
        EXPECT_TRUE(tab->hWndPage == nullptr || IsWindow(tab->hWndPage)) << caption;
      }
    }
    // The panel shows no page, or the live page of a tab that is still there.
    const HWND shown = ReadPropAs<HWND>(w, prop::kPageWindow);
    // A pageless tab would match a null handle here, which does no harm: the check below accepts
    // null before it looks at this result.
    const bool ofATab = std::any_of(record->Items.begin(), record->Items.end(),
                                    [shown](const std::unique_ptr<SkinItem>& item) {
                                      return item->nType == kTabItem && item->hWndPage == shown;
                                    });
    EXPECT_TRUE(shown == nullptr || (ofATab && IsWindow(shown)));
    // A page whose tab went while it was being shown is not left in view.
    for (const OwnedWindow& page : pages) {
      const bool ofALiveTab =
          std::any_of(record->Items.begin(), record->Items.end(),
                      [&page](const std::unique_ptr<SkinItem>& item) {
                        return item->nType == kTabItem && item->hWndPage == page.window;
                      });
      if (IsWindow(page.window) && !ofALiveTab) {
        EXPECT_FALSE(HasVisibleStyle(page.window));
      }
    }
    EXPECT_TRUE(window.CloseButtonClicks());
  }
}

// ---------------------------------------------------------------------------
// After the exit routine. ReleaseSkinObjects cannot be undone within a
// process, so this runs in a child process of its own: a death test, which
// starts the test program again for this one test and reads its exit code.
// The child counts what went wrong and exits with that number; a crash
// gives an exception code instead.

int g_problems = 0;

// Used instead of gtest's macros, because a failure recorded in the child would not reach the
// parent. The exit code does, and stderr tells which check failed.
void Check(bool ok, const std::string& what) {
  if (ok) return;
  ++g_problems;
  std::fprintf(stderr, "after release: %s\n", what.c_str());
}

int ProblemsAfterRelease() {
  test::EnsureSkin();
  // The width of 623 is the one kClose was worked out for, so clicks at that point land on the
  // close button.
  AttachedWindow window(100, 100, 623, 462, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  const HWND w = window.get();
  Check(window.Attach(test::AttachOptions().Help().Sizable()), "attached");
  HWND page = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  HWND button = CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10,
                                80, 24, page, nullptr, GetModuleHandleA(nullptr), nullptr);
  Check(Skin().AddTab(w, "tab", nullptr, 0, page, std::nullopt) == 1, "tab added");
  Check(Skin().SelectTab(w, "tab") == 1, "tab selected");
  // Created now but left unattached, so that attaching it can be tried after the release and its
  // style compared.
  test::TestWindow later(200, 200, 300, 200);
  const LONG laterStyle = GetWindowLongA(later.get(), GWL_STYLE);
  // Clears what the set-up left in the queue, so that it is handled before the release.
  test::PumpMessages();

  ReleaseSkinObjects();

  // Every message the frame handles goes on to the window's own procedure.
  HDC dc = GetDC(w);
  // These structures are real because default processing reads and writes through lParam for their
  // messages.
  MINMAXINFO limits = {};
  WINDOWPOS position = {w, nullptr, 100, 100, 623, 462, 0};
  // The rectangles repeat the window's own place: 100 + 623 = 723 and 100 + 462 = 562.
  NCCALCSIZE_PARAMS proposed = {{{100, 100, 723, 562}, {100, 100, 723, 562}, {100, 100, 723, 562}},
                                &position};
  DRAWITEMSTRUCT draw = {};
  draw.CtlType = ODT_BUTTON;
  draw.hwndItem = button;
  draw.hDC = dc;
  draw.rcItem = {0, 0, 80, 24};
  const auto dcArg = reinterpret_cast<WPARAM>(dc);
  struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  // Order matters in places: presses come before their releases, and SC_RESTORE undoes SC_MAXIMIZE
  // before WM_SIZE names the normal size.
  const Message messages[] = {
      {WM_CTLCOLORBTN, dcArg, reinterpret_cast<LPARAM>(button)},
      {WM_CTLCOLORSTATIC, dcArg, reinterpret_cast<LPARAM>(page)},
      {WM_CTLCOLORDLG, dcArg, 0},
      {WM_CTLCOLORMSGBOX, dcArg, 0},
      {WM_ERASEBKGND, dcArg, 0},
      {WM_PAINT, 0, 0},
      {WM_NCPAINT, 1, 0},
      {WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&proposed)},
      {WM_NCHITTEST, 0, MAKELPARAM(101, 101)},
      {WM_SETCURSOR, reinterpret_cast<WPARAM>(w), MAKELPARAM(HTLEFT, WM_MOUSEMOVE)},
      {WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits)},
      {WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw)},
      {WM_MOUSEMOVE, 0, MAKELPARAM(kClose.x, kClose.y)},
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kClose.x, kClose.y)},
      {WM_LBUTTONUP, 0, MAKELPARAM(kClose.x, kClose.y)},
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kFirstTab.x, kFirstTab.y)},
      {WM_LBUTTONUP, 0, MAKELPARAM(kFirstTab.x, kFirstTab.y)},
      {WM_LBUTTONDBLCLK, 0, MAKELPARAM(300, 40)},
      {WM_MOUSELEAVE, 0, 0},
      {WM_NCLBUTTONDOWN, HTLEFT, MAKELPARAM(101, 200)},
      {WM_ACTIVATE, WA_ACTIVE, 0},
      {WM_NCACTIVATE, TRUE, 0},
      {WM_TIMER, kFrameTimerId, 0},
      {WM_SYSCOMMAND, SC_MAXIMIZE, 0},
      {WM_SYSCOMMAND, SC_RESTORE, 0},
      {WM_SIZE, SIZE_RESTORED, MAKELPARAM(623, 462)},
  };
  for (const Message& m : messages) {
    // Cleared each time, because handling one message can send others from this list, and those
    // must not count for a later entry.
    window.ClearMessages();
    SendMessageA(w, m.message, m.wParam, m.lParam);
    // At least one and not exactly one, since default processing may send the same message again.
    Check(window.CountOf(m.message) >= 1, "message " + std::to_string(m.message) + " went on");
  }
  // The page and its skinned button hear of the same as before.
  SendMessageA(page, WM_ERASEBKGND, dcArg, 0);
  // No answers are checked for the page and the button; a crash would end the child with an
  // exception code.
  SendMessageA(page, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
  SendMessageA(button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  SendMessageA(button, BM_SETCHECK, BST_CHECKED, 0);
  // The messages above were sent by hand. This makes Windows produce real painting for the window
  // and its children, at once and not when the queue is next read.
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  SetWindowPos(w, nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  test::PumpMessages();
  ReleaseDC(w, dc);

  // Every operation does nothing.
  const SkinOperations& skin = Skin();
  Check(!skin.AttachWindow(later.get(), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                           false, false, false, std::nullopt, std::nullopt),
        "a later window is not attached");
  Check(GetWindowLongA(later.get(), GWL_STYLE) == laterStyle, "the later window's style kept");
  Check(skin.AddTab(w, "more", nullptr, 0, std::nullopt, std::nullopt) == 0, "AddTab gives 0");
  Check(skin.SelectTab(w, "tab") == 0, "SelectTab gives 0");
  Check(skin.RemoveTab(w, "tab") == 0, "RemoveTab gives 0");
  Check(!skin.EnableSizing(w, std::nullopt, std::nullopt), "EnableSizing gives false");
  // From here to the picture bytes the calls give no answer to check, so what they can show is a
  // crash.
  skin.SetStatusText(w, "status");
  skin.SetHelpClickHandler(w, nullptr);
  skin.SetMainMenuClickHandler(w, nullptr);
  skin.RedrawAllWindows();
  skin.SkinChildControls();
  skin.SetFaceColor(RGB(1, 2, 3));
  skin.SetBackgroundColor(RGB(4, 5, 6));
  skin.RefreshBackground();
  const unsigned char notAPicture[] = {1, 2, 3, 4};
  skin.SetBackgroundImageFromBytes(notAPicture, sizeof notAPicture);

  // Cleared so that the count below holds the messages of this destruction and no earlier ones.
  window.ClearMessages();
  DestroyWindow(w);
  Check(window.CountOf(WM_DESTROY) == 1, "WM_DESTROY went on");
  // The page may already have gone as a child of the window, in which case this call just fails.
  DestroyWindow(page);
  return g_problems;
}

TEST(HostileLifetimeDeathTest, AfterTheExitRoutineMessagesGoOnAndOperationsDoNothing) {
  // _Exit hands the count over as the exit code without running atexit handlers or static
  // destructors, so nothing that runs at normal exit can change the result.
  EXPECT_EXIT(std::_Exit(ProblemsAfterRelease()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
