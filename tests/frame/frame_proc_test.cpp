// The frame window procedure on real attached windows.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "skin/core/drawing_resources.h"
#include "skin/core/skin_manager.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "skin/engine/frame_proc.h"
#include "skin/frame/frame_geometry.h"
#include "skin/frame/item_drawing.h"
#include "skin/frame/maximized_area.h"
#include "skin/frame/rendering.h"
#include "skin/frame/sprite_cells.h"
#include "skin/items/tabs.h"
#include "tests/frame/frame_test_support.h"
#include "tests/support/attached_window.h"
#include "tests/support/frame_items.h"
#include "tests/support/import_patch.h"
#include "tests/support/test_windows.h"
#include "win32/scoped_gdi.h"

using namespace skin;

namespace {

using test::AttachedWindow;

// WM_NCHITTEST carries screen coordinates as two signed 16-bit halves of lParam. The cast through
// SHORT keeps the two's complement of a negative value, so x -300 travels as 0xFED4 and has to be
// sign-extended by the receiver to come out as -300 again.
LRESULT HitTest(HWND window, int x, int y) {
  return SendMessageA(window, WM_NCHITTEST, 0,
                      MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)),
                                 static_cast<WORD>(static_cast<SHORT>(y))));
}

// One probe of a 200 by 150 window. Offsets count from 0, so the last pixel is 199,149; negative
// offsets do not occur.
struct HitCase {
  int dx, dy;  // from the window's top-left corner
  LRESULT expected;
};

// The table pairs the last pixel inside a zone with the first one outside it, so a shift by a
// single pixel fails. On the left edge x 3 still answers HTLEFT and x 4 is client; on the right
// edge, with its last column at 199, x 197 is border and x 196 is not.
TEST(FrameProc, HitTestsTheBorderZonesAlsoLeftOfThePrimaryMonitor) {
  const HitCase cases[] = {
      {5, 5, HTTOPLEFT},
      {50, 2, HTTOP},
      {2, 50, HTLEFT},
      {199, 149, HTBOTTOMRIGHT},
      {195, 5, HTTOPRIGHT},
      {5, 145, HTBOTTOMLEFT},
      {198, 50, HTRIGHT},
      {50, 148, HTBOTTOM},
      {50, 50, HTCLIENT},
      {11, 50, HTCLIENT},
      {4, 50, HTCLIENT},
      {3, 50, HTLEFT},
      // The corner zones reach exactly 10 px in from each edge they touch,
      // the edge zones 3 px.
      {190, 149, HTBOTTOMRIGHT},
      {189, 149, HTBOTTOM},
      {199, 140, HTBOTTOMRIGHT},
      {199, 139, HTRIGHT},
      {10, 1, HTTOPLEFT},
      {11, 1, HTTOP},
      {1, 10, HTTOPLEFT},
      {1, 11, HTLEFT},
      {190, 1, HTTOPRIGHT},
      {1, 140, HTBOTTOMLEFT},
      {197, 50, HTRIGHT},
      {196, 50, HTCLIENT},
      {50, 3, HTTOP},
      {50, 4, HTCLIENT},
      {50, 147, HTBOTTOM},
      {50, 146, HTCLIENT},
  };
  // At -300 the 200 px wide window covers x -300 to -101, all of it negative, so a procedure that
  // reads the coordinates as unsigned would miss every zone there.
  for (int left : {100, -300}) {
    AttachedWindow window(left, 100, 200, 150, WS_POPUP | WS_VISIBLE);
    ASSERT_TRUE(window.Attach(test::AttachOptions().Sizable()));
    RECT r;
    GetWindowRect(window.get(), &r);
    // The probes below are built from the window's actual position. Had the system moved the
    // window, the negative case would pass without testing anything negative.
    ASSERT_EQ(r.left, left);
    for (const HitCase& c : cases) {
      EXPECT_EQ(HitTest(window.get(), r.left + c.dx, r.top + c.dy), c.expected)
          << "at " << c.dx << "," << c.dy << " of a window at x " << left;
    }
  }
}

// The codes over the caption buttons per window kind; 0 where the kind has
// no such button.
struct ButtonHitCase {
  const char* what;
  bool maximize, sizable, zoomed;
  LRESULT close, maxBox, minimize, mainMenu, help;
  LRESULT closeTopRow;     // the close button's first row (y 1)
  LRESULT closeRightEdge;  // its last column, halfway down
};

// Each kind of window is probed at the centres of its buttons, on its tab, on bare banner and at
// two spots where the close button and the sizing border compete. The system codes are expected
// only of windows with a maximise button; the others answer HTCLIENT over the same buttons.
TEST(FrameProc, AnswersTheSystemsCodesOverTheCaptionButtonsOfWindowsWithAMaximiseButton) {
  const ButtonHitCase cases[] = {
      {"maximise button", true, false, false, HTCLOSE, HTMAXBUTTON, HTMINBUTTON, HTCLIENT, HTHELP,
       HTCLOSE, HTCLOSE},
      {"maximise button, maximised: the restore box", true, false, true, HTCLOSE, HTMAXBUTTON,
       HTMINBUTTON, HTCLIENT, HTHELP, HTCLOSE, HTCLOSE},
      {"maximise button, sizable: the border comes first", true, true, false, HTCLOSE, HTMAXBUTTON,
       HTMINBUTTON, HTCLIENT, HTHELP, HTTOP, HTTOPRIGHT},
      {"maximise button, sizable, maximised: no border to size", true, true, true, HTCLOSE,
       HTMAXBUTTON, HTMINBUTTON, HTCLIENT, HTHELP, HTCLOSE, HTCLOSE},
      {"no maximise button: all client", false, false, false, HTCLIENT, 0, HTCLIENT, HTCLIENT,
       HTCLIENT, HTCLIENT, HTCLIENT},
      {"no maximise button, sizable: the border only", false, true, false, HTCLIENT, 0, HTCLIENT,
       HTCLIENT, HTCLIENT, HTTOP, HTTOPRIGHT},
  };
  for (const ButtonHitCase& c : cases) {
    for (int left : {100, -300}) {
      SCOPED_TRACE(testing::Message() << c.what << ", at x " << left);
      AttachedWindow window(left, 100, 623, 462);
      ASSERT_TRUE(window.Attach(test::AttachOptions()
                                    .Minimize(true)
                                    .Maximize(c.maximize)
                                    .Help()
                                    .MainMenu()
                                    .Sizable(c.sizable)));
      const HWND w = window.get();
      // The tab has to be in place before the probes, because the tab check below takes the
      // record's last item to be this one.
      ASSERT_EQ(Skin().AddTab(w, "tab", nullptr, 0, std::nullopt, std::nullopt), 1);
      if (c.zoomed) {
        // Maximising goes through the frame's own command handling, after which the restore button
        // is probed in place of the maximise button.
        SendMessageA(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        ASSERT_TRUE(IsZoomed(w));
        // As on a monitor left of the primary one.
        SetWindowPos(w, nullptr, left, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Moving a maximised window leaves its maximised state alone. This confirms it, since the
        // expected codes of the zoomed rows hold only in that state.
        ASSERT_TRUE(IsZoomed(w));
      }
      RECT r;
      GetWindowRect(w, &r);
      ASSERT_EQ(r.left, left);
      // Item boxes are in window coordinates while the hit test wants screen coordinates, so each
      // point is converted first. At left -300 this is what makes the x values negative.
      auto hitAt = [w](POINT point) {
        const POINT screen = test::ScreenPoint(w, point);
        return HitTest(w, screen.x, screen.y);
      };
      const SkinItem& close = FindRecord(w)->Item(kCloseItem);
      EXPECT_EQ(hitAt(test::CentreOf(close)), c.close) << "close";
      // Zero marks a kind without a maximise button, so there is no box whose centre could be
      // taken.
      if (c.maxBox) {
        EXPECT_EQ(hitAt(test::CentreOfButton(w, c.zoomed ? kRestoreButton : kMaximizeButton)),
                  c.maxBox)
            << "maximise or restore";
      }
      EXPECT_EQ(hitAt(test::CentreOfButton(w, kMinimizeButton)), c.minimize) << "minimise";
      EXPECT_EQ(hitAt(test::CentreOfButton(w, kMainMenuButton)), c.mainMenu) << "main menu";
      EXPECT_EQ(hitAt(test::CentreOfButton(w, kHelpButton)), c.help) << "help";
      // Item positions run up to and including nItemCount, which makes this the item added last,
      // the tab.
      EXPECT_EQ(hitAt(test::CentreOf(FindRecord(w)->Item(FindRecord(w)->nItemCount))), HTCLIENT)
          << "tab";
      EXPECT_EQ(hitAt({300, 40}), HTCLIENT) << "the banner between items";
      // In a sizable window that is not maximised, row 1 lies within the 3 px top edge and gives
      // HTTOP, although the close button is drawn there. The right-edge probe below falls in the
      // 10 px corner zone and gives HTTOPRIGHT.
      EXPECT_EQ(hitAt({test::CentreOf(close).x, close.rcItem->top}), c.closeTopRow);
      EXPECT_EQ(hitAt({close.rcItem->right - 1, test::CentreOf(close).y}), c.closeRightEdge);
    }
  }
}

// The probe lies one pixel in from the top-left corner, which a sizable window would answer with
// HTTOPLEFT. Here the answer comes from the previous procedure, as the count of messages that
// reached it shows.
TEST(FrameProc, AFixedWindowLeavesHitTestingAndCursorsToTheSystem) {
  AttachedWindow window(100, 100, 200, 150, WS_POPUP | WS_VISIBLE);
  ASSERT_TRUE(window.Attach());
  EXPECT_EQ(HitTest(window.get(), 101, 101), HTCLIENT);
  EXPECT_GT(window.CountOf(WM_NCHITTEST), 0) << "forwarded";
}

TEST(FrameProc, SizesFromTheBorderOnlyWhenNotMaximised) {
  AttachedWindow window(100, 100, 400, 300);
  ASSERT_TRUE(window.Attach(test::AttachOptions().Sizable()));
  window.ClearMessages();
  {
    // The frame looks at the button's state as well as at the message, so the button has to count
    // as down for the presses in this scope. The scope ends before the presses further down, which
    // need it up.
    const test::HeldLeftButton held;
    SendMessageA(window.get(), WM_NCLBUTTONDOWN, HTLEFT, 0);
    SendMessageA(window.get(), WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, 0);
    SendMessageA(window.get(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
  }
  // The WMSZ codes follow the order of the border hit codes with a distance of 9: HTLEFT 10
  // becomes 1 and HTBOTTOMRIGHT 17 becomes 8. HTCAPTION is no border code and so adds no sizing
  // command to the list.
  EXPECT_EQ(window.SystemCommands(),
            (std::vector<WPARAM>{SC_SIZE | WMSZ_LEFT, SC_SIZE | WMSZ_BOTTOMRIGHT}));
  EXPECT_EQ(window.CountOf(WM_NCLBUTTONDOWN), 3) << "forwarded afterwards while the button is down";

  // A press message without the button down is no press: no loop starts.
  window.ClearMessages();
  SendMessageA(window.get(), WM_NCLBUTTONDOWN, HTLEFT, 0);
  SendMessageA(window.get(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
  EXPECT_TRUE(window.SystemCommands().empty());
  EXPECT_EQ(window.CountOf(WM_NCLBUTTONDOWN), 0);

  // The cursor of a border code, answered without the previous procedure.
  window.ClearMessages();
  // The low word of lParam is the hit code and the high word the mouse message. A result of 1
  // tells the system that the cursor is set and ends the processing.
  EXPECT_EQ(SendMessageA(window.get(), WM_SETCURSOR, reinterpret_cast<WPARAM>(window.get()),
                         MAKELPARAM(HTLEFT, WM_MOUSEMOVE)),
            1);
  // LoadCursorA returns the same shared handle for a system cursor at every call, so comparing
  // handles is enough and nothing needs to be destroyed.
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_SIZEWE));
  SendMessageA(window.get(), WM_SETCURSOR, reinterpret_cast<WPARAM>(window.get()),
               MAKELPARAM(HTTOPRIGHT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_SIZENESW));
  EXPECT_EQ(window.CountOf(WM_SETCURSOR), 0);

  // A maximised window has no border to size from, so the same press and the same cursor request
  // as above must now give the opposite results.
  ShowWindow(window.get(), SW_MAXIMIZE);
  ASSERT_TRUE(IsZoomed(window.get()));
  window.ClearMessages();
  {
    const test::HeldLeftButton held;
    SendMessageA(window.get(), WM_NCLBUTTONDOWN, HTLEFT, 0);
  }
  EXPECT_TRUE(window.SystemCommands().empty()) << "no sizing when maximised";
  SendMessageA(window.get(), WM_SETCURSOR, reinterpret_cast<WPARAM>(window.get()),
               MAKELPARAM(HTLEFT, WM_MOUSEMOVE));
  EXPECT_EQ(window.CountOf(WM_SETCURSOR), 1) << "the cursor is left to the previous procedure";
}

// A command sent to one kind of window, and whether the window's previous procedure gets to see
// it.
struct RefusalCase {
  const char* what;
  bool maximize, sizable;
  WPARAM command;
  bool reachesTheWindow;
};

// The check has three parts: the style bit the system reads, the commands that got through to the
// window, and the state it ends in. A refused command must leave no trace in the last two.
TEST(FrameProc, RefusesMaximisingAndSizingToWindowsAttachedWithoutThem) {
  // Sent as anyone may send them; the low bits are the mouse and keyboard
  // forms of the command (a double click on a caption, the keyboard).
  constexpr WPARAM kMaximizeByDoubleClick = SC_MAXIMIZE | 2;
  const RefusalCase cases[] = {
      {"maximise without a maximise button", false, false, SC_MAXIMIZE, false},
      {"maximise by double click without a maximise button", false, false, kMaximizeByDoubleClick,
       false},
      {"maximise with a maximise button", true, false, SC_MAXIMIZE, true},
      {"size a window that is not sizable", true, false, SC_SIZE | WMSZ_LEFT, false},
      {"size a sizable window", true, true, SC_SIZE | WMSZ_LEFT, true},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    AttachedWindow window;
    ASSERT_TRUE(window.Attach(test::AttachOptions().Maximize(c.maximize).Sizable(c.sizable)));
    EXPECT_EQ((GetWindowLongA(window.get(), GWL_STYLE) & WS_MAXIMIZEBOX) != 0, c.maximize)
        << "the system offers no maximising where the frame does not";
    window.ClearMessages();
    SendMessageA(window.get(), WM_SYSCOMMAND, c.command, 0);
    // The whole list is compared, so a command that was altered, doubled or followed by another
    // one fails as well. The low bits must arrive unchanged.
    EXPECT_EQ(window.SystemCommands(),
              c.reachesTheWindow ? std::vector<WPARAM>{c.command} : std::vector<WPARAM>{});
    // The system uses the low four bits of the command itself, so they are masked off before
    // comparing. 0xF032 becomes 0xF030, which is SC_MAXIMIZE, while a sizing command 0xF001
    // becomes 0xF000 and must not leave the window maximised.
    EXPECT_EQ(IsZoomed(window.get()) != 0,
              c.reachesTheWindow && (c.command & 0xFFF0) == SC_MAXIMIZE);
  }
}

TEST(FrameProc, UndoesAMaximiseThatGotPastTheFrameOnlyWithoutAMaximiseButton) {
  for (bool maximize : {false, true}) {
    SCOPED_TRACE(maximize ? "with a maximise button" : "without a maximise button");
    AttachedWindow window;
    ASSERT_TRUE(window.Attach(test::AttachOptions().Maximize(maximize)));
    // ShowWindow asks nobody.
    ShowWindow(window.get(), SW_MAXIMIZE);
    // The window is still maximised at this point even without the button, because the undoing
    // waits in the message queue. Testing for the final state before pumping would be too early.
    ASSERT_TRUE(IsZoomed(window.get()));
    test::PumpMessages();
    EXPECT_EQ(IsZoomed(window.get()) != 0, maximize);
    const std::vector<WPARAM> commands = window.SystemCommands();
    // The undoing takes the form of an SC_RESTORE that the window sees. With a maximise button no
    // such command may appear, or the user could never keep the window maximised.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), WPARAM{SC_RESTORE}) > 0, !maximize);
  }
}

struct CursorCase {
  const char* what;
  bool forAnotherWindow;  // wParam of WM_SETCURSOR
  WORD hitCode;
};

// The window is sizable, so its frame does answer cursor requests. Off the border that answer must
// be the arrow, also for hit codes it does not know, while a request that names another window in
// wParam is passed on.
TEST(FrameProc, ShowsTheArrowOffTheBorderAndLeavesOtherWindowsCursorsAlone) {
  constexpr WORD kUnknownHitCode = 0x77;
  const CursorCase cases[] = {
      {"the client area", false, HTCLIENT},
      {"an unknown hit code", false, kUnknownHitCode},
      {"another window's cursor", true, HTCLIENT},
  };
  AttachedWindow window(100, 100, 400, 300);
  ASSERT_TRUE(window.Attach(test::AttachOptions().Sizable()));
  test::TestWindow other(0, 0, 100, 100, WS_POPUP);
  const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  for (const CursorCase& c : cases) {
    window.ClearMessages();
    // The wait cursor is set again for each case. Otherwise an arrow left by the case before would
    // pass for one set by this message.
    SetCursor(wait);
    const HWND target = c.forAnotherWindow ? other.get() : window.get();
    const LRESULT result =
        SendMessageA(window.get(), WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                     MAKELPARAM(c.hitCode, WM_MOUSEMOVE));
    if (c.forAnotherWindow) {
      EXPECT_EQ(window.CountOf(WM_SETCURSOR), 1) << c.what << " goes to the previous procedure";
      // What cursor results here is up to the previous procedure, so only the forwarding is
      // checked.
      continue;
    }
    EXPECT_EQ(result, 1) << c.what;
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW)) << c.what;
    EXPECT_EQ(window.CountOf(WM_SETCURSOR), 0) << c.what;
  }
}

// Only the fields for the maximised place and the minimum size are filled in by the frame.
TEST(FrameProc, MaximisesToThePrimaryWorkAreaAndKeepsTheMinimumSize) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach());
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  MINMAXINFO info = {};
  // An unusual value makes any write to the field visible, which the last check relies on.
  info.ptMaxTrackSize = {12345, 23456};
  SendMessageA(window.get(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMaxSize.x, work.right - work.left);
  EXPECT_EQ(info.ptMaxSize.y, work.bottom - work.top);
  EXPECT_EQ(info.ptMaxPosition.x, work.left);
  EXPECT_EQ(info.ptMaxPosition.y, work.top);
  EXPECT_EQ(info.ptMinTrackSize.x, 150);
  EXPECT_EQ(info.ptMinTrackSize.y, 100);
  EXPECT_EQ(info.ptMaxTrackSize.x, 12345) << "left as it was";
}

// A monitor layout and the placement expected on it. Both rectangles are in screen coordinates,
// where monitors left of or above the primary one have negative values.
struct PlacementCase {
  const char* what;
  RECT monitor, work;
  AutoHideEdges autoHide;
  POINT position;  // relative to the monitor
  SIZE size;
};

// The ABE codes are small indexes, left 0, top 1, right 2 and bottom 3, turned into bits so that
// edges can be combined: bottom is 8, and top with right is 2 | 4 = 6.
constexpr AutoHideEdges Edge(UINT edge) { return 1u << edge; }

// The position is the work area's corner minus the monitor's corner, plus 2 px for a hiding bar at
// the left or top; each hiding bar also takes 2 px off the size. For the monitor at 0,-900 with
// bars at the top and on the right, y is -900 + 900 + 2 = 2 and the size is 1600 - 2 by 900 - 2.
TEST(MaximizedPlacement, IsTheWorkAreaOfTheMonitorLessAStripForEachAutoHideBar) {
  const PlacementCase cases[] = {
      {"primary, task bar at the bottom",
       {0, 0, 1920, 1080},
       {0, 0, 1920, 1040},
       0,
       {0, 0},
       {1920, 1040}},
      {"primary, task bar at the top",
       {0, 0, 1920, 1080},
       {0, 40, 1920, 1080},
       0,
       {0, 40},
       {1920, 1040}},
      {"primary, task bar on the left",
       {0, 0, 1920, 1080},
       {60, 0, 1920, 1080},
       0,
       {60, 0},
       {1860, 1080}},
      {"a smaller monitor left of the primary, task bar on its right",
       {-1280, 0, 0, 1024},
       {-1280, 0, -50, 1024},
       0,
       {0, 0},
       {1230, 1024}},
      {"a monitor left of and lower than the primary",
       {-1280, 200, 0, 1224},
       {-1280, 200, 0, 1184},
       0,
       {0, 0},
       {1280, 984}},
      {"a monitor above the primary, task bar at its top",
       {0, -900, 1600, 0},
       {0, -870, 1600, 0},
       0,
       {0, 30},
       {1600, 870}},
      {"primary, auto-hide bar at the bottom",
       {0, 0, 1920, 1080},
       {0, 0, 1920, 1080},
       Edge(ABE_BOTTOM),
       {0, 0},
       {1920, 1078}},
      {"left of the primary, auto-hide bar on the left",
       {-1280, 0, 0, 1024},
       {-1280, 0, 0, 1024},
       Edge(ABE_LEFT),
       {2, 0},
       {1278, 1024}},
      {"above the primary, auto-hide bars at the top and on the right",
       {0, -900, 1600, 0},
       {0, -900, 1600, 0},
       Edge(ABE_TOP) | Edge(ABE_RIGHT),
       {0, 2},
       {1598, 898}},
      {"an auto-hide bar beside a fixed one",
       {0, 0, 1920, 1080},
       {0, 0, 1920, 1040},
       Edge(ABE_LEFT),
       {2, 0},
       {1918, 1040}},
  };
  for (const PlacementCase& c : cases) {
    // The function takes the rectangles and edges as arguments, so layouts that the machine
    // running the test does not have can be checked too.
    const MaximizedPlacement placement = MaximizedPlacementOn(c.monitor, c.work, c.autoHide);
    EXPECT_EQ(placement.position.x, c.position.x) << c.what;
    EXPECT_EQ(placement.position.y, c.position.y) << c.what;
    EXPECT_EQ(placement.size.cx, c.size.cx) << c.what;
    EXPECT_EQ(placement.size.cy, c.size.cy) << c.what;
  }
}

// What the task bars tell, answered by the test in place of the shell.
struct AppBarAnswers {
  // The tests fill this struct with a braced list, which depends on the order of the members.
  // Members left out of the list, such as the count of questions, fall back to their defaults, so
  // each assignment is also a reset.
  bool autoHide = false;
  AutoHideEdges perMonitor = 0;  // ABM_GETAUTOHIDEBAREX (Windows 8 and later)
  AutoHideEdges primary = 0;     // ABM_GETAUTOHIDEBAR
  std::vector<RECT> askedMonitors;
  int asked = 0;  // questions of any kind
};
// Global because the function that stands in for the shell's is called through a plain function
// pointer and has no parameter to carry its state.
AppBarAnswers g_appBars;

// Put in place of SHAppBarMessage through the import table, where no compiler checks the types.
// The parameters, result and calling convention therefore have to match the real function exactly.
UINT_PTR WINAPI AnswerAppBar(DWORD message, PAPPBARDATA data) {
  // The value of ABM_GETAUTOHIDEBAREX.
  constexpr DWORD kGetAutoHideBarOnMonitor = 0x0000000b;
  // The question about an edge is answered with the window handle of the bar there, or null for
  // none. What counts is that the handle is not null.
  const auto bar = reinterpret_cast<UINT_PTR>(GetDesktopWindow());  // any window will do
  ++g_appBars.asked;
  switch (message) {
    case ABM_GETSTATE: return g_appBars.autoHide ? ABS_AUTOHIDE : 0;
    case kGetAutoHideBarOnMonitor:
      // For this message the caller passes the monitor's rectangle in rc. It is kept so that the
      // test can tell which monitor was asked about.
      g_appBars.askedMonitors.push_back(data->rc);
      return (g_appBars.perMonitor & Edge(data->uEdge)) ? bar : 0;
    case ABM_GETAUTOHIDEBAR: return (g_appBars.primary & Edge(data->uEdge)) ? bar : 0;
    default: return 0;
  }
}

// perMonitor and primary are the answers to the two ways of asking about an edge. A row that fills
// only primary stands for a system without the per-monitor question.
struct AutoHideCase {
  const char* what;
  bool autoHide;
  AutoHideEdges perMonitor, primary;
  RECT less;  // taken off the work area, edge by edge
};

// The expectations are computed from the real monitor's work area, so the test holds on any
// desktop; only the answers about hiding bars are made up. With bars on the left and at the top,
// the position moves by 2 in both directions and each dimension shrinks by 2.
TEST(FrameProc, MaximisesToItsMonitorsWorkAreaLeavingAutoHideBarsAStrip) {
  const AutoHideCase cases[] = {
      {"no task bar hides itself", false, 0, 0, {0, 0, 0, 0}},
      {"a bar of this monitor hides at the bottom", true, Edge(ABE_BOTTOM), 0, {0, 0, 0, 2}},
      {"bars hide on the left and at the top",
       true,
       Edge(ABE_LEFT) | Edge(ABE_TOP),
       0,
       {2, 2, 0, 0}},
      {"asked of the primary monitor when the system cannot ask per monitor",
       true,
       0,
       Edge(ABE_RIGHT),
       {0, 0, 2, 0}},
      {"bars that are there but do not hide themselves", false, Edge(ABE_BOTTOM), 0, {0, 0, 0, 0}},
  };
  AttachedWindow window;
  ASSERT_TRUE(window.Attach());
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(GetMonitorInfoA(MonitorFromWindow(window.get(), MONITOR_DEFAULTTONEAREST), &monitor));
  const RECT& work = monitor.rcWork;
  // Patched after the window is attached, so the made-up answers apply to the messages sent below.
  test::ImportPatch patch("shell32.dll", "SHAppBarMessage",
                          reinterpret_cast<const void*>(&AnswerAppBar));
  ASSERT_TRUE(patch.patched()) << "the program imports SHAppBarMessage";
  for (const AutoHideCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Also empties the list of monitors asked about, so the loop at the end judges this case
    // alone.
    g_appBars = {c.autoHide, c.perMonitor, c.primary, {}};
    MINMAXINFO info = {};
    SendMessageA(window.get(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // ptMaxPosition counts from the monitor's own corner and not from the screen's origin, hence
    // the subtraction of the monitor's left edge.
    EXPECT_EQ(info.ptMaxPosition.x, work.left - monitor.rcMonitor.left + c.less.left);
    EXPECT_EQ(info.ptMaxPosition.y, work.top - monitor.rcMonitor.top + c.less.top);
    EXPECT_EQ(info.ptMaxSize.x, work.right - work.left - c.less.left - c.less.right);
    EXPECT_EQ(info.ptMaxSize.y, work.bottom - work.top - c.less.top - c.less.bottom);
    // No entry is required here: a case may be settled without any question per monitor. Each
    // entry there is must name the window's own monitor.
    for (const RECT& asked : g_appBars.askedMonitors) {
      EXPECT_TRUE(EqualRect(&asked, &monitor.rcMonitor)) << "asked about the window's own monitor";
    }
  }
}

// The task bars are asked only where the answer counts: when the window
// maximises, not at each step of a live resize (the shell's answer takes
// milliseconds).
TEST(FrameProc, AsksTheTaskBarsWhenItMaximisesAndNotAtEachSizeStep) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach(test::AttachOptions().Maximize(true).Sizable()));
  const HWND w = window.get();
  test::ImportPatch patch("shell32.dll", "SHAppBarMessage",
                          reinterpret_cast<const void*>(&AnswerAppBar));
  ASSERT_TRUE(patch.patched());
  // One hiding bar at the bottom is reported, so that the maximised window has a strip to leave
  // out and the last check can see that the answer was used.
  g_appBars = {true, Edge(ABE_BOTTOM), 0, {}};
  // Five different widths, 600 to 640, each sent as a size change of its own, as a live resize
  // does.
  for (int step = 0; step < 5; ++step) {
    SetWindowPos(w, nullptr, 0, 0, 600 + 10 * step, 450, SWP_NOMOVE | SWP_NOZORDER);
  }
  // The count covers every kind of message to the shell, so even a mere look at the auto-hide
  // state during sizing would fail.
  EXPECT_EQ(g_appBars.asked, 0) << "asked while sizing";
  ShowWindow(w, SW_MAXIMIZE);
  EXPECT_GT(g_appBars.asked, 0);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(GetMonitorInfoA(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &monitor));
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.bottom, monitor.rcWork.bottom - 2) << "the strip of the bar that hides itself";
  ShowWindow(w, SW_RESTORE);
}

// A full render stores a new bitmap in this property. The tests compare the handle before and
// after to learn whether the frame was rendered.
HBITMAP CacheBitmap(HWND window) { return ReadPropAs<HBITMAP>(window, prop::kCacheBitmap); }

// While the window is minimised, size messages must not touch the cache. The restore then has to
// render at the size the window was given in the meantime, not at the one it had before.
TEST(FrameProc, RendersNothingWhileMinimisedUntilRestored) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach());
  const HBITMAP before = CacheBitmap(window.get());
  SendMessageA(window.get(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(IsIconic(window.get()));
  EXPECT_EQ(ReadProp(window.get(), prop::kMinimized), 1);
  // A new size for the window while it is minimised: the place it is
  // restored to.
  WINDOWPLACEMENT placement = {};
  // GetWindowPlacement and SetWindowPlacement need the length field set beforehand.
  placement.length = sizeof placement;
  GetWindowPlacement(window.get(), &placement);
  placement.rcNormalPosition.right = placement.rcNormalPosition.left + 700;
  placement.rcNormalPosition.bottom = placement.rcNormalPosition.top + 500;
  SetWindowPlacement(window.get(), &placement);
  // The message carries a full 700 by 500 size, so the frame has to go by the minimised state; a
  // check for a tiny or empty size would let this through.
  SendMessageA(window.get(), WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(700, 500));
  EXPECT_EQ(CacheBitmap(window.get()), before);

  SendMessageA(window.get(), WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(ReadProp(window.get(), prop::kMinimized), 0);
  EXPECT_NE(CacheBitmap(window.get()), before);
  // 700 is the width from the changed placement, which shows that the render used the new size.
  EXPECT_EQ(ReadProp(window.get(), prop::kCacheWidth), 700);
}

TEST(FrameProc, AnyRoadOutOfTheMinimisedStateRendersAgain) {
  // Neither passes SC_RESTORE through the frame: the window learns of it
  // from WM_SIZE alone (SIZE_RESTORED, SIZE_MAXIMIZED).
  for (int show : {SW_RESTORE, SW_MAXIMIZE}) {
    AttachedWindow window;
    ASSERT_TRUE(window.Attach());
    SendMessageA(window.get(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ShowWindow(window.get(), show);
    EXPECT_EQ(ReadProp(window.get(), prop::kMinimized), 0) << "shown with " << show;
    // The size is changed once more after the window is back. A frame that still took itself for
    // minimised would skip this render, and the cache width would not become 640.
    SetWindowPos(window.get(), nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(ReadProp(window.get(), prop::kCacheWidth), 640) << "shown with " << show;
  }
}

// The caption buttons' cells on the frame sprite.
constexpr int kMinimizeCellX = 81;
// The cells of the row lie 27 px apart: 81, 108 and 135.
constexpr int kMaximizeCellX = 108;
constexpr int kRestoreCellX = 135;

// Every pixel of the item's box is the button's sprite cell at cellX (the
// normal one unless another row is given), its alpha scaled by the constant
// alpha, laid over the frame beneath it.
bool CacheShowsButtonCell(const AttachedWindow& window, const SkinItem& item, int cellX,
                          int row = sprite::kButtonNormalRow, unsigned alpha = 255) {
  // Two pictures of the same box: the finished cache with the button, and the back cache with the
  // frame before items are drawn. Laying the sprite over the second must give the first.
  const test::Pixels front =
      test::ReadPixels(window.cache(), item.nLeft, item.nTop, item.nWidth, item.nHeight);
  const test::Pixels back =
      test::ReadPixels(window.back(), item.nLeft, item.nTop, item.nWidth, item.nHeight);
  for (int y = 0; y < item.nHeight; ++y) {
    for (int x = 0; x < item.nWidth; ++x) {
      const ARGB sprite = test::SpritePixel(cellX + x, row + y);
      // Only the alpha byte is scaled and the colour bits stay as they are. A sprite alpha of 128
      // at constant alpha 128 gives 128 * 128 / 255 = 64; at 255 the pixel is unchanged.
      const ARGB dimmed = ((sprite >> 24) * alpha / 255) << 24 | (sprite & 0xFFFFFF);
      if (!test::Near(front.at(x, y), test::Over(dimmed, back.at(x, y)))) return false;
    }
  }
  return true;
}

// SC_RESTORE has two meanings: from minimised it can lead back to maximised, and from maximised it
// leads to the normal size. The frame must choose the visible button by the state the window ends
// in, not by the command.
TEST(FrameProc, ARestoreOfAWindowMinimisedFromMaximisedShowsTheRestoreButton) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach());
  SendMessageA(window.get(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  ASSERT_TRUE(IsZoomed(window.get()));
  SendMessageA(window.get(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  // Rendered while minimised (a new background, say): the cache has the
  // icon's size, so the restore's WM_SIZE renders with the buttons as the
  // restore command left them.
  Skin().RedrawAllWindows();
  SendMessageA(window.get(), WM_SYSCOMMAND, SC_RESTORE, 0);
  // The system remembers that the window was maximised before it was minimised, so the first
  // restore brings it back maximised.
  ASSERT_TRUE(IsZoomed(window.get()));
  // A reference to the live record, so the checks after the second restore read the values as
  // changed by it.
  const WindowRecord& record = *FindRecord(window.get());
  EXPECT_EQ(record.Item(2).bVisible, 0);
  EXPECT_EQ(record.Item(3).bVisible, 1);
  EXPECT_EQ(ReadProp(window.get(), prop::kMaximized), 1);
  EXPECT_TRUE(CacheShowsButtonCell(window, record.Item(3), kRestoreCellX)) << "rendered again";
  // The opposite check shows that the two cells really differ within the box; without it the
  // comparison above would prove little.
  EXPECT_FALSE(CacheShowsButtonCell(window, record.Item(3), kMaximizeCellX));
  SendMessageA(window.get(), WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(window.get()));
  EXPECT_EQ(record.Item(2).bVisible, 1);
  EXPECT_EQ(ReadProp(window.get(), prop::kMaximized), 0);
}

// Two activation changes come some 50 ms apart, and the timer has to run once only, measured from
// the second. The test pumps messages itself so that it can see the ticks before they are
// dispatched.
TEST(FrameProc, ActivationBurstsRepaintTheEdgesOnceMoreAfterTheLast) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach());
  // Clears out what attaching has queued, so that only the two messages below can start the timer
  // that is measured.
  test::PumpMessages();
  SendMessageA(window.get(), WM_NCACTIVATE, TRUE, 0);
  // Lets part of the timer's period pass. The second message must then start the period anew.
  test::PumpMessages(50);
  SendMessageA(window.get(), WM_NCACTIVATE, FALSE, 0);
  const DWORD last = GetTickCount();
  int ticks = 0;
  DWORD firstTick = 0;
  UINT_PTR marker = 0;
  bool markerCame = false;
  // Counts the frame's ticks until the first, then until a marker timer of
  // a few of its periods comes: a timer that went on would be due again
  // before the marker, and the system hands out the earliest due first.
  const auto pump = [&] {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_TIMER && message.hwnd == window.get() &&
          message.wParam == kFrameTimerId) {
        // The post-increment makes the condition true for the first tick alone, whose time is
        // kept.
        if (!ticks++) firstTick = GetTickCount();
      }
      // A timer made without a window posts its messages with a null window handle. The test for a
      // nonzero marker keeps other such timers from matching before the marker exists.
      if (message.message == WM_TIMER && !message.hwnd && marker && message.wParam == marker) {
        markerCame = true;
        continue;
      }
      // The frame's tick is counted first but still has to be dispatched, since the frame's own
      // handling of it is what ends the timer.
      DispatchMessageA(&message);
    }
    Sleep(5);
  };
  // Pumps until the condition holds or the time limit is reached. The subtraction is unsigned, so
  // it stays right when the tick count wraps around, and the condition is asked once more at the
  // end so that a success in the last round counts.
  const auto waitFor = [&](const auto& done) {
    const DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start < test::kDefaultWaitLimit) pump();
    return done();
  };
  ASSERT_TRUE(waitFor([&] { return ticks > 0; })) << "the edges are repainted after the last";
  // With a null window the requested id is ignored and the system returns a new one, which is 0 on
  // failure. The marker comes three periods later, long enough for a repeating timer to have shown
  // itself.
  marker = SetTimer(nullptr, 0, 3 * kFrameTimerMilliseconds, nullptr);
  ASSERT_NE(marker, 0u);
  EXPECT_TRUE(waitFor([&] { return markerCame; }));
  KillTimer(nullptr, marker);
  EXPECT_EQ(ticks, 1) << "one-shot, restarted by each activation";
  // Had the second message left the running timer alone, the tick would come about 50 ms earlier
  // when measured from here.
  EXPECT_GE(firstTick - last, 90u) << "counted from the last activation";
  EXPECT_EQ(window.CountOf(WM_TIMER), 0) << "its own timer is not forwarded";
}

// The strip of the banner that holds the title, from the icon's right edge
// on (the icon keeps its look), left of the buttons.
constexpr int kTitleStripLeft = frame::kTitleIconX + frame::kTitleIconSize;
// The strip ends at x 400, which keeps the buttons out of the comparison, since these have their
// own look when inactive.
constexpr int kTitleStripRight = 400, kTitleStripHeight = 30;

// The title strip as the frame draws it with the title at the alpha: the
// back cache with the haloed title over it.
test::Pixels TitleStripDrawnAt(const AttachedWindow& window, const wchar_t* title, BYTE alpha) {
  // A null window gives the DC of the screen. The bitmap is made compatible with it because a
  // fresh memory DC holds a monochrome bitmap of one pixel, and one made from that would have no
  // colours.
  win32::ScopedWindowDC screen(nullptr);
  win32::ScopedMemoryDC dc(screen.get());
  win32::ScopedBitmap bitmap(
      CreateCompatibleBitmap(screen.get(), kTitleStripRight, kTitleStripHeight));
  win32::ScopedSelection selected(dc.get(), bitmap.get());
  // Copied from x 0 although only the part after the icon is compared, so that the text can be
  // drawn at the same coordinates as in the window.
  BitBlt(dc.get(), 0, 0, kTitleStripRight, kTitleStripHeight, window.back(), 0, 0, SRCCOPY);
  {
    // The inner scope ends the GDI+ object before the pixels are read, so that no drawing of it is
    // still pending on the DC.
    win32::ScopedGraphics graphics(dc.get());
    DrawHaloText(dc.get(), graphics.get(), title, Resources().CaptionFont,
                 frame::kTitleTextXAfterIcon, frame::kTitleTextY, 0, 0, nullptr, alpha);
  }
  return test::ReadPixels(dc.get(), kTitleStripLeft, 0, kTitleStripRight - kTitleStripLeft,
                          kTitleStripHeight);
}

// Reads the same rectangle as TitleStripDrawnAt, so the pixel data of the two can be compared
// directly.
test::Pixels CachedTitleStrip(const AttachedWindow& window) {
  return test::ReadPixels(window.cache(), kTitleStripLeft, 0, kTitleStripRight - kTitleStripLeft,
                          kTitleStripHeight);
}

// The window goes from active to inactive and back. Each real change must give one new cache
// bitmap, a repeated message must give none, and the last state must match the first pixel for
// pixel.
TEST(FrameProc, AnInactiveWindowShowsItsTitleAndButtonsAtRestDimmerOneRenderEachWay) {
  constexpr const wchar_t* kTitle = L"Kill icons 杀敌图标";
  AttachedWindow window(100, 100, 623, 462, WS_POPUP | WS_VISIBLE);
  SetWindowTextW(window.get(), kTitle);
  ASSERT_TRUE(window.Attach(test::AttachOptions().Minimize(true).Maximize(true)));
  const HWND w = window.get();
  const WindowRecord& record = *FindRecord(w);
  const SkinItem& close = record.Item(kCloseItem);
  const SkinItem& maximise = record.Item(kMaximizeItem);
  const SkinItem& minimise = record.Item(test::PositionOfButton(w, kMinimizeButton));
  // The message is sent directly, so the starting state does not depend on whether the system made
  // the window the active one.
  SendMessageA(w, WM_NCACTIVATE, TRUE, 0);
  test::PumpMessages();
  const HBITMAP active = CacheBitmap(w);
  const test::Pixels activeLook = test::ReadPixels(window.cache(), 0, 0, 623, 462);
  EXPECT_EQ(CachedTitleStrip(window).data, TitleStripDrawnAt(window, kTitle, 255).data);
  // Empties the update region, so that an update area found after the next message can only stem
  // from that message.
  ValidateRect(w, nullptr);

  SendMessageA(w, WM_NCACTIVATE, FALSE, 0);
  const HBITMAP inactive = CacheBitmap(w);
  EXPECT_NE(inactive, active) << "rendered";
  RECT update = {};
  EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
  {
    // Counting starts before UpdateWindow, which delivers the pending WM_PAINT at once; an erase
    // asked for by the invalidation would show up here.
    test::EraseCounter erases(w);
    UpdateWindow(w);
    EXPECT_EQ(erases.count(), 0) << "painted without erase";
  }
  // The window is already inactive, so the frame has to notice that nothing changes and keep the
  // bitmap.
  SendMessageA(w, WM_NCACTIVATE, FALSE, 0);
  EXPECT_EQ(CacheBitmap(w), inactive) << "no render without a change";
  EXPECT_EQ(CachedTitleStrip(window).data, TitleStripDrawnAt(window, kTitle, kInactiveAlpha).data);
  EXPECT_TRUE(CacheShowsButtonCell(window, close, sprite::kCloseButtonX, sprite::kButtonNormalRow,
                                   kInactiveAlpha));
  EXPECT_TRUE(CacheShowsButtonCell(window, maximise, kMaximizeCellX, sprite::kButtonNormalRow,
                                   kInactiveAlpha));
  EXPECT_TRUE(CacheShowsButtonCell(window, minimise, kMinimizeCellX, sprite::kButtonNormalRow,
                                   kInactiveAlpha));

  // Under the mouse a button lights up as ever, and dims again at rest.
  const POINT centre = test::CentreOf(minimise);
  test::SendMouse(w, WM_MOUSEMOVE, centre.x, centre.y);
  // The alpha is left at its default of 255: a button under the mouse is shown at full strength
  // even though the window is inactive.
  EXPECT_TRUE(CacheShowsButtonCell(window, minimise, kMinimizeCellX, sprite::kButtonHotRow));
  SendMessageA(w, WM_MOUSELEAVE, 0, 0);
  EXPECT_TRUE(CacheShowsButtonCell(window, minimise, kMinimizeCellX, sprite::kButtonNormalRow,
                                   kInactiveAlpha));

  SendMessageA(w, WM_NCACTIVATE, TRUE, 0);
  EXPECT_NE(CacheBitmap(w), inactive) << "rendered";
  // The whole 623 by 462 cache is compared, so anything that stayed dimmed, or lit up from the
  // mouse move, would show.
  EXPECT_EQ(test::ReadPixels(window.cache(), 0, 0, 623, 462).data, activeLook.data) << "as it was";
}

// The result of these messages is the brush the system paints the control's background with.
// Labels, buttons and dialogs get the shared face brush; edits and list boxes must reach the
// previous procedure, so that the program's own colours for them keep working.
TEST(FrameProc, GivesTheFaceBrushToLabelsButNotToEdits) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach());
  HDC dc = GetDC(window.get());
  for (UINT message : {WM_CTLCOLORMSGBOX, WM_CTLCOLORBTN, WM_CTLCOLORDLG, WM_CTLCOLORSTATIC}) {
    EXPECT_EQ(SendMessageA(window.get(), message, reinterpret_cast<WPARAM>(dc), 0),
              reinterpret_cast<LRESULT>(Resources().FaceBrush.get()));
  }
  window.ClearMessages();
  SendMessageA(window.get(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), 0);
  SendMessageA(window.get(), WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), 0);
  EXPECT_EQ(window.CountOf(WM_CTLCOLOREDIT), 1);
  EXPECT_EQ(window.CountOf(WM_CTLCOLORLISTBOX), 1);
  ReleaseDC(window.get(), dc);
}

// The page has to fill the client panel both when its tab is selected and after each resize. The
// panel starts at 3,81 and leaves 3 px on the right and 26 + 3 px at the bottom: 623 - 6 = 617
// wide and 462 - 81 - 26 - 3 = 352 high.
TEST(FrameProc, KeepsThePageInTheClientPanelOnEveryResize) {
  AttachedWindow window(100, 100, 623, 462);
  ASSERT_TRUE(window.Attach());
  test::TestWindow page(0, 0, 100, 100, WS_POPUP | WS_CAPTION);
  ASSERT_EQ(Skin().AddTab(window.get(), "page", nullptr, 0, page.get(), std::nullopt), 1);
  ASSERT_EQ(Skin().SelectTab(window.get(), "page"), 1);
  RECT r;
  GetWindowRect(page.get(), &r);
  // Converts the rectangle from screen to window coordinates as two points, its corners.
  MapWindowPoints(nullptr, window.get(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 3);
  EXPECT_EQ(r.top, 81);
  EXPECT_EQ(r.right - r.left, 617);
  EXPECT_EQ(r.bottom - r.top, 352);

  SetWindowPos(window.get(), nullptr, 0, 0, 800, 600, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  GetWindowRect(page.get(), &r);
  // The same margins at the new size give 794 by 490.
  EXPECT_EQ(r.right - r.left, 800 - 6);
  EXPECT_EQ(r.bottom - r.top, 600 - 81 - 26 - 3);
}

TEST(FrameProc, MakesTheWholeWindowClientArea) {
  AttachedWindow window(100, 100, 623, 462);
  ASSERT_TRUE(window.Attach());
  // Nothing is moved or sized. SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE, which settles
  // how much of the window is client area.
  SetWindowPos(window.get(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  RECT client;
  GetClientRect(window.get(), &client);
  EXPECT_EQ(client.right, 623);
  EXPECT_EQ(client.bottom, 462);
}

// What the window region costs: SetWindowRgn and the window DCs taken in
// the frame messages it causes, counted.
using SetWindowRgnFunction = int(WINAPI*)(HWND, HRGN, BOOL);
using GetWindowDCFunction = HDC(WINAPI*)(HWND);
// Counts and original functions are global because the replacements below are plain functions
// called through the import table.
int g_regionsSet = 0;
int g_windowDCs = 0;
SetWindowRgnFunction g_setWindowRgn = nullptr;
GetWindowDCFunction g_getWindowDC = nullptr;
// Passes the call on after counting it, so the window really gets its region and the checks of the
// shape stay meaningful.
int WINAPI CountingSetWindowRgn(HWND window, HRGN region, BOOL redraw) {
  ++g_regionsSet;
  return g_setWindowRgn(window, region, redraw);
}
HDC WINAPI CountingGetWindowDC(HWND window) {
  ++g_windowDCs;
  return g_getWindowDC(window);
}

// Setting a window region makes the system send frame messages, and drawing in response to those
// would repeat work at every render. The test counts the regions set and the window DCs taken to
// show that neither happens without need.
TEST(FrameProc, SetsTheRegionOnlyForANewShapeAndRepaintsNothingInTheMessagesItCauses) {
  AttachedWindow window(100, 100, 623, 462);
  ASSERT_TRUE(window.Attach());
  const HWND w = window.get();
  const test::ImportPatch regions("user32.dll", "SetWindowRgn",
                                  reinterpret_cast<const void*>(&CountingSetWindowRgn));
  const test::ImportPatch windowDCs("user32.dll", "GetWindowDC",
                                    reinterpret_cast<const void*>(&CountingGetWindowDC));
  ASSERT_TRUE(regions.patched());
  ASSERT_TRUE(windowDCs.patched());
  // The replacements call through these two pointers, which are null until now, so nothing may
  // reach the patched functions before both are set.
  g_setWindowRgn = regions.original<SetWindowRgnFunction>();
  g_getWindowDC = windowDCs.original<GetWindowDCFunction>();
  // GetWindowRgn copies into a region that must already exist, hence the empty one.
  // CreateRoundRectRgn leaves out its right and bottom edges, so a window of 700 by 500 needs 701
  // and 501. A window without a region gives ERROR and counts as not round.
  auto hasRoundRegion = [w](int width, int height) {
    win32::ScopedRegion actual(CreateRectRgn(0, 0, 0, 0));
    win32::ScopedRegion expected(CreateRoundRectRgn(0, 0, width + 1, height + 1, 3, 3));
    return GetWindowRgn(w, actual.get()) != ERROR && EqualRgn(actual.get(), expected.get());
  };

  g_regionsSet = 0;
  RenderFrame(w, true);  // as an activation change renders
  EXPECT_EQ(g_regionsSet, 0) << "the same shape";
  SetWindowPos(w, nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(g_regionsSet, 1) << "a new size";
  EXPECT_TRUE(hasRoundRegion(700, 500));
  // The region itself, as a render sets it: its frame messages draw nothing.
  g_windowDCs = 0;
  // Called directly, this sets the region although the shape is the same, so the count goes to 2.
  // Leaving out the needless call is thus the render's part.
  SetFrameRegion(w, true);
  EXPECT_EQ(g_regionsSet, 2);
  EXPECT_EQ(g_windowDCs, 0) << "the edges repainted for the region";
  // Another region given meanwhile: a render at the same size puts the
  // rounded one back.
  SetWindowRgn(w, CreateRectRgn(0, 0, 10, 10), FALSE);
  // The size is still 700 by 500, so a comparison with the last size alone would find nothing to
  // do and leave the 10 by 10 region in place. The region given above belongs to the system once
  // it is set and is not deleted here.
  RenderFrame(w, true);
  EXPECT_TRUE(hasRoundRegion(700, 500));
}

}  // namespace
