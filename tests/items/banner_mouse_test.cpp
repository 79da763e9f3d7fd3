// The mouse in the banner and status bar of real attached windows: hover
// and press feedback, clicks on caption buttons and tabs, dragging and
// double-click maximising, driven by sent mouse messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "skin/core/skin_manager.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "skin/engine/skin_objects.h"
#include "skin/frame/sprite_cells.h"
#include "tests/frame/frame_test_support.h"
#include "tests/support/attached_window.h"
#include "tests/support/frame_items.h"
#include "tests/support/test_windows.h"

using namespace skin;

namespace {

using test::AttachedWindow;
using test::CentreOf;
using test::CentreOfButton;
using test::PositionOfButton;
using test::SendMouse;

// Close 1, maximise 2, restore 3 (hidden), minimise 4, main menu 5, help 6,
// status text 7; the window is 623 x 462 with banner 80 and status bar 26.
bool AttachWithEveryButton(AttachedWindow& window) {
  // Several tests name items by the positions listed above as plain numbers, such as Item(1) for
  // close and Item(4) for minimise, so changing these options changes which item those numbers
  // reach.
  return window.Attach(test::AttachOptions().Minimize(true).Maximize(true).Help().MainMenu());
}

// The window must be attached, because the lookup result is dereferenced unchecked. The reference
// is to the live record, so a test that keeps it sees each later change without asking again.
WindowRecord& RecordOf(HWND window) { return *FindRecord(window); }

// The message is sent, not posted: when this returns the frame has handled it, and the record and
// the caches can be compared at once.
LRESULT SendMouseAt(HWND window, UINT message, POINT point) {
  return SendMouse(window, message, point.x, point.y);
}

// No move comes first, so the press has to find its item from its own point and not from an
// earlier hover. What the click posts is still in the queue when this returns.
void Click(HWND window, POINT point) {
  SendMouseAt(window, WM_LBUTTONDOWN, point);
  SendMouseAt(window, WM_LBUTTONUP, point);
}

// Posted commands arrive with the next look at the queue.
std::vector<WPARAM> CommandsAfterPumping(const AttachedWindow& window) {
  // Pumping comes before the read. A posted command is not in the recorded list until the queue
  // has been worked through, so reading first would make a working click look like none.
  test::PumpMessages(50);
  return window.SystemCommands();
}

// Reads the flag of each item instead of relying on nHotItem, so a second item left lit by mistake
// shows up as an extra entry. Positions count from 1 up to and including nItemCount.
std::vector<std::int32_t> HotPositions(HWND window) {
  std::vector<std::int32_t> hot;
  const WindowRecord& record = RecordOf(window);
  for (std::int32_t position = 1; position <= record.nItemCount; ++position) {
    if (record.Item(position).bHot) hot.push_back(position);
  }
  return hot;
}

// Left edge, in the sprite picture, of the cells of one caption button; RowShown adds the x inside
// the button to it. The help button has no case of its own and takes the default 0.
int SpriteColumnOf(std::int32_t id) {
  switch (id) {
    case kCloseButton: return sprite::kCloseButtonX;
    case kRestoreButton: return 135;
    case kMaximizeButton: return 108;
    case kMinimizeButton: return 81;
    case kMainMenuButton: return 54;
    default: return 0;
  }
}

// The sprite row (normal, hot or pressed) that the cache shows for a caption
// button: the row closest, over the whole box, to the cell drawn over the
// back cache.
int RowShown(HWND window, const SkinItem& button) {
  // Both cache handles are read from the window's properties on each call, so a cache replaced by
  // a resize or a maximise is never read through an old handle. The same box is taken from both.
  const test::Pixels front = test::ReadPixels(ReadPropAs<HDC>(window, prop::kCacheDC), button.nLeft,
                                              button.nTop, button.nWidth, button.nHeight);
  const test::Pixels back = test::ReadPixels(ReadPropAs<HDC>(window, prop::kBackDC), button.nLeft,
                                             button.nTop, button.nWidth, button.nHeight);
  // No row has been weighed yet. The first row is accepted whatever its error, and a later one
  // must be strictly better, so on a tie the earlier row stands, the normal one first of all.
  int best = -1;
  long bestError = 0;
  for (int row : {sprite::kButtonNormalRow, sprite::kButtonHotRow, sprite::kButtonPressedRow}) {
    long error = 0;
    for (int y = 0; y < button.nHeight; ++y) {
      for (int x = 0; x < button.nWidth; ++x) {
        // What the cache should hold if this row had been drawn: the sprite pixel laid over the
        // back cache pixel. Blending over the real background matters because the sprite may let
        // the banner through.
        const std::uint32_t expected =
            test::Over(test::SpritePixel(SpriteColumnOf(button.nId) + x, row + y), back.at(x, y));
        const std::uint32_t actual = front.at(x, y);
        for (int shift : {16, 8, 0}) {
          // Sums the distance in the three low colour bytes and leaves the top byte out. For
          // example, 0x102030 against 0x122030 adds 2. A closest match, not an exact one,
          // tolerates small rounding differences in the blending.
          error += std::abs(int((expected >> shift) & 0xFF) - int((actual >> shift) & 0xFF));
        }
      }
    }
    if (best < 0 || error < bestError) {
      best = row;
      bestError = error;
    }
  }
  return best;
}

// Click routines take no arguments, so they can report only through globals. The counts outlive a
// test case, and each case has to zero them before its click.
int g_helpRuns = 0, g_menuRuns = 0;
void CountHelp() { ++g_helpRuns; }
void CountMenu() { ++g_menuRuns; }

// Tab routines count their runs and note whether the mouse was still
// captured when they ran.
int g_tabRuns[3] = {};
bool g_capturedDuringRoutine = false;
void CountTab(int tab) {
  ++g_tabRuns[tab];
  // Latches: once a routine has run while this thread's capture was held, the flag stays true
  // until a test resets it, so a later routine that runs without capture cannot hide the earlier
  // one.
  g_capturedDuringRoutine = g_capturedDuringRoutine || GetCapture() != nullptr;
}
// One function for each tab, since a routine is not told which tab it belongs to.
void CountFirstTab() { CountTab(0); }
void CountSecondTab() { CountTab(1); }
void CountBareTab() { CountTab(2); }

TEST(BannerMouse, MovingOverAButtonOrTabLightsOnlyIt) {
  AttachedWindow window;
  ASSERT_TRUE(AttachWithEveryButton(window));
  ASSERT_EQ(Skin().AddTab(window.get(), "tab", nullptr, 0, std::nullopt, std::nullopt), 1);
  const HWND w = window.get();
  // The tab was added last and is therefore the last item, one past the status text.
  const std::int32_t tab = RecordOf(w).nItemCount;

  struct Case {
    const char* what;
    POINT point;
    std::int32_t hot;  // -1: none
  };
  // The cases run in this order on one window, and each move must also put out what the one before
  // it lit. Going from close to maximise checks a direct handover, and the last step checks going
  // dark over the page.
  const Case cases[] = {
      {"close", CentreOfButton(w, kCloseButton), 1},
      {"maximise", CentreOfButton(w, kMaximizeButton), 2},
      {"minimise", CentreOfButton(w, kMinimizeButton), 4},
      {"main menu", CentreOfButton(w, kMainMenuButton), 5},
      {"help", CentreOfButton(w, kHelpButton), 6},
      {"tab", {30, 50}, tab},
      {"the banner between items", {300, 40}, -1},
      {"the status text", {100, 450}, -1},
      {"close again", CentreOfButton(w, kCloseButton), 1},
      {"the page", {300, 200}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LRESULT result = SendMouseAt(w, WM_MOUSEMOVE, c.point);
    EXPECT_EQ(RecordOf(w).nHotItem, c.hot);
    // The record's single hot position and the items' own flags are separate state, so both are
    // checked: they could disagree if a move updated one and not the other.
    EXPECT_EQ(HotPositions(w),
              c.hot == -1 ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{c.hot});
    // RowShown knows only the sprite cells of caption buttons, so a lit tab is checked through its
    // flags alone.
    if (c.hot != -1 && RecordOf(w).Item(c.hot).nType == kCaptionButtonItem) {
      EXPECT_EQ(RowShown(w, RecordOf(w).Item(c.hot)), sprite::kButtonHotRow);
    }
    EXPECT_EQ(result, 0);
  }
  EXPECT_EQ(RowShown(w, RecordOf(w).Item(1)), sprite::kButtonNormalRow) << "close lit no more";
  // Moves over items are the skin's own; the others go on to the window.
  EXPECT_EQ(window.CountOf(WM_MOUSEMOVE), 3);
}

TEST(BannerMouse, APressedButtonHoldsUntilTheReleaseAndClicksOnlyThere) {
  AttachedWindow window;
  ASSERT_TRUE(AttachWithEveryButton(window));
  const HWND w = window.get();
  // The record and item references are kept through the whole test; that works because no item is
  // added or removed while they are in use.
  WindowRecord& record = RecordOf(w);
  SkinItem& close = record.Item(1);
  SkinItem& minimise = record.Item(4);

  SendMouseAt(w, WM_MOUSEMOVE, CentreOf(close));
  SendMouseAt(w, WM_LBUTTONDOWN, CentreOf(close));
  // nDownItem holds the position of the pressed item, or -1 for none. It is the record's memory of
  // the press, while bDown is what makes the button look pressed.
  EXPECT_EQ(record.nDownItem, 1);
  EXPECT_EQ(close.bDown, 1);
  EXPECT_EQ(RowShown(w, close), sprite::kButtonPressedRow);

  // Moving off, over another button and over the empty banner: the hover
  // does not follow, the close button stays pressed.
  for (POINT elsewhere : {CentreOf(minimise), POINT{300, 40}}) {
    SendMouseAt(w, WM_MOUSEMOVE, elsewhere);
    EXPECT_EQ(record.nHotItem, 1);
    EXPECT_EQ(minimise.bHot, 0);
    EXPECT_EQ(close.bDown, 1);
    EXPECT_EQ(RowShown(w, close), sprite::kButtonPressedRow);
    EXPECT_EQ(RowShown(w, minimise), sprite::kButtonNormalRow);
  }

  // The loop above ended over the empty banner, so the mouse first goes back to minimise. The
  // release then happens over a button that was never pressed, which must light it without
  // clicking it.
  SendMouseAt(w, WM_MOUSEMOVE, CentreOf(minimise));
  SendMouseAt(w, WM_LBUTTONUP, CentreOf(minimise));
  EXPECT_EQ(record.nDownItem, -1);
  EXPECT_EQ(close.bDown, 0);
  EXPECT_EQ(close.bHot, 0);
  EXPECT_EQ(record.nHotItem, 4) << "the hover catches up at the release";
  EXPECT_EQ(RowShown(w, close), sprite::kButtonNormalRow);
  EXPECT_EQ(RowShown(w, minimise), sprite::kButtonHotRow);
  EXPECT_TRUE(CommandsAfterPumping(window).empty());
}

TEST(BannerMouse, AReleaseAfterLeavingAndComingBackStillClicksThePressedButton) {
  struct Case {
    const char* what;
    POINT release;
    bool closes;
  };
  // The release points are fixed window coordinates for a 623 pixel wide window. The check of the
  // close button's centre at x 598 below stops the test if the layout moves and the points no
  // longer fit their names.
  const Case cases[] = {
      {"over close", {598, 10}, true},
      {"over minimise", {537, 10}, false},
      {"over the empty banner", {300, 40}, false},
      {"over the page", {300, 200}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new window for each case gives each its own message list, so a command posted in one case
    // cannot be counted in the next.
    AttachedWindow window;
    ASSERT_TRUE(AttachWithEveryButton(window));
    const HWND w = window.get();
    WindowRecord& record = RecordOf(w);
    ASSERT_EQ(CentreOfButton(w, kCloseButton).x, 598);
    const POINT close = CentreOfButton(w, kCloseButton);

    SendMouseAt(w, WM_MOUSEMOVE, close);
    SendMouseAt(w, WM_LBUTTONDOWN, close);
    // A leave takes away the look of the press (bDown, bHot and the hot position) but not the
    // press itself. The release is later judged by nDownItem against the place where it happens.
    SendMessageA(w, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(record.nDownItem, 1) << "kept over the leave";
    EXPECT_EQ(record.Item(1).bDown, 0);
    EXPECT_EQ(record.Item(1).bHot, 0);
    EXPECT_EQ(record.nHotItem, -1);
    EXPECT_EQ(RowShown(w, record.Item(1)), sprite::kButtonNormalRow);

    // Coming back over the button does not light it, because nDownItem is still 1. The hover is
    // settled at the release.
    SendMouseAt(w, WM_MOUSEMOVE, close);
    EXPECT_EQ(record.nHotItem, -1) << "hover frozen while the button is down";
    SendMouseAt(w, WM_MOUSEMOVE, c.release);
    SendMouseAt(w, WM_LBUTTONUP, c.release);
    EXPECT_EQ(record.nDownItem, -1);
    const std::vector<WPARAM> commands = CommandsAfterPumping(window);
    if (c.closes) {
      EXPECT_EQ(commands, std::vector<WPARAM>{SC_CLOSE});
    } else {
      EXPECT_TRUE(commands.empty());
    }
  }
}

TEST(BannerMouse, APressOutsideEveryItemLetsGoOfAButtonLeftPressedByALeave) {
  AttachedWindow window;
  ASSERT_TRUE(AttachWithEveryButton(window));
  const HWND w = window.get();
  const POINT close = CentreOfButton(w, kCloseButton);
  // After the press and the leave, nDownItem is still 1 although nothing looks pressed. Unless the
  // next press clears it, the release over close further down would match it and post SC_CLOSE.
  SendMouseAt(w, WM_LBUTTONDOWN, close);
  SendMessageA(w, WM_MOUSELEAVE, 0, 0);
  SendMouse(w, WM_LBUTTONDOWN, 300, 200);  // on the page: no item, no drag
  EXPECT_EQ(RecordOf(w).nDownItem, -1);
  SendMouseAt(w, WM_LBUTTONUP, close);
  EXPECT_TRUE(CommandsAfterPumping(window).empty());
}

TEST(BannerMouse, CaptionButtonsPostTheirSystemCommands) {
  struct Case {
    const char* what;
    std::int32_t id;
    bool maximizeFirst;
    WPARAM command;
  };
  const Case cases[] = {
      {"close", kCloseButton, false, SC_CLOSE},
      {"minimise", kMinimizeButton, false, SC_MINIMIZE},
      {"maximise", kMaximizeButton, false, SC_MAXIMIZE},
      {"restore", kRestoreButton, true, SC_RESTORE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AttachedWindow window;
    ASSERT_TRUE(AttachWithEveryButton(window));
    const HWND w = window.get();
    // The restore button is hidden until the window is maximised, so it can be clicked only after
    // this. The visibility check makes a layout failure show here and not as a missing command.
    if (c.maximizeFirst) {
      SendMessageA(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
      ASSERT_TRUE(IsZoomed(w));
      ASSERT_EQ(RecordOf(w).Item(PositionOfButton(w, kRestoreButton)).bVisible, 1);
    }
    // Drops the SC_MAXIMIZE that the setup sent; otherwise it would be counted among the commands
    // of the click.
    window.ClearMessages();
    Click(w, CentreOfButton(w, c.id));
    // Checked between the click and the pumping, the one moment at which a sent command would
    // already be recorded and a posted one would not.
    EXPECT_TRUE(window.SystemCommands().empty()) << "posted, not sent";
    EXPECT_EQ(CommandsAfterPumping(window), std::vector<WPARAM>{c.command});
  }
}

TEST(BannerMouse, HelpAndMainMenuButtonsRunTheirRoutines) {
  struct Case {
    const char* what;
    std::int32_t id;
    bool routinesSet;
    int helpRuns, menuRuns;
  };
  const Case cases[] = {
      {"help", kHelpButton, true, 1, 0},
      {"main menu", kMainMenuButton, true, 0, 1},
      {"help without a routine", kHelpButton, false, 0, 0},
      {"main menu without a routine", kMainMenuButton, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AttachedWindow window;
    ASSERT_TRUE(AttachWithEveryButton(window));
    const HWND w = window.get();
    if (c.routinesSet) {
      Skin().SetHelpClickHandler(w, CountHelp);
      Skin().SetMainMenuClickHandler(w, CountMenu);
    }
    g_helpRuns = g_menuRuns = 0;
    Click(w, CentreOfButton(w, c.id));
    // The counts are compared before anything is pumped: the routines run inside the release
    // itself, unlike the system commands, which wait in the queue.
    EXPECT_EQ(g_helpRuns, c.helpRuns);
    EXPECT_EQ(g_menuRuns, c.menuRuns);
    EXPECT_TRUE(CommandsAfterPumping(window).empty());
  }
}

// Tabs "first" (page, routine), "second" (page, routine) and "bare" (a
// routine, no page), with "first" selected and its page shown.
TEST(BannerMouse, ClickingATabRunsItsRoutineAndSwitchesToItsPage) {
  struct Case {
    const char* what;
    int clicked;  // 0 first, 1 second, 2 bare
    int runs[3];
    int selected;  // the tab selected afterwards
    int shown;     // the page shown afterwards
  };
  const Case cases[] = {
      {"the selected tab: nothing", 0, {0, 0, 0}, 0, 0},
      {"a tab without a page: its routine only", 2, {0, 0, 1}, 0, 0},
      {"another tab with a page", 1, {0, 1, 0}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AttachedWindow window;
    ASSERT_TRUE(window.Attach());
    const HWND w = window.get();
    test::TestWindow firstPage(0, 0, 100, 100, WS_POPUP);
    test::TestWindow secondPage(0, 0, 100, 100, WS_POPUP);
    const HWND pages[2] = {firstPage.get(), secondPage.get()};
    ASSERT_EQ(Skin().AddTab(w, "first", nullptr, 0, pages[0], CountFirstTab), 1);
    ASSERT_EQ(Skin().AddTab(w, "second", nullptr, 0, pages[1], CountSecondTab), 1);
    ASSERT_EQ(Skin().AddTab(w, "bare", nullptr, 0, std::nullopt, CountBareTab), 1);
    ASSERT_EQ(Skin().SelectTab(w, "first"), 1);
    // Zeroed after the tabs are added and the first is selected, so the counts cover the click
    // alone, whatever the setup ran.
    std::fill(std::begin(g_tabRuns), std::end(g_tabRuns), 0);
    g_capturedDuringRoutine = false;

    // A point inside the clicked tab, with tabs 62 pixels apart from x 5: tab 0 is hit at x 35,
    // tab 1 at 97 and tab 2 at 159.
    const POINT tab = {5 + 62 * c.clicked + 30, 50};
    SendMouseAt(w, WM_LBUTTONDOWN, tab);
    SetCapture(w);  // as a real press gives the window the mouse
    // The capture is still held when the release arrives, so the frame has to give it up before it
    // calls the routine; CountTab notes if it did not.
    SendMouseAt(w, WM_LBUTTONUP, tab);
    ReleaseCapture();
    EXPECT_FALSE(g_capturedDuringRoutine) << "the capture goes before a routine runs";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g_tabRuns[i], c.runs[i]) << "routine of tab " << i;
    const WindowRecord& record = RecordOf(w);
    for (int i = 0; i < 3; ++i) {
      // The three tabs are the last three items. With nItemCount n they stand at n - 2, n - 1 and
      // n, in the order in which they were added.
      EXPECT_EQ(record.Item(record.nItemCount - 2 + i).bSelected, i == c.selected ? 1 : 0)
          << "selection of tab " << i;
    }
    EXPECT_EQ(ReadPropAs<HWND>(w, prop::kPageWindow), pages[c.shown]);
    for (int i = 0; i < 2; ++i) {
      // Reads the page's own style bit. IsWindowVisible would also depend on the visibility of the
      // windows above it.
      EXPECT_EQ((GetWindowLongA(pages[i], GWL_STYLE) & WS_VISIBLE) != 0, i == c.shown)
          << "page " << i;
    }
    EXPECT_EQ(record.nDownItem, -1);
  }
}

// The routine of tab "b" removes tab "a" before it; "c" then stands where
// "b" was.
HWND g_removingWindow = nullptr;
// The routine gets no window, so the test leaves it in the global, and must do so before the
// click.
void RemoveTabA() { Skin().RemoveTab(g_removingWindow, "a"); }

TEST(BannerMouse, ATabWhoseRoutineRemovesAnEarlierTabIsTheOneSelected) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach());
  const HWND w = window.get();
  test::TestWindow pageA(0, 0, 100, 100, WS_POPUP), pageB(0, 0, 100, 100, WS_POPUP),
      pageC(0, 0, 100, 100, WS_POPUP);
  g_removingWindow = w;
  ASSERT_EQ(Skin().AddTab(w, "a", nullptr, 0, pageA.get(), std::nullopt), 1);
  ASSERT_EQ(Skin().AddTab(w, "b", nullptr, 0, pageB.get(), RemoveTabA), 1);
  ASSERT_EQ(Skin().AddTab(w, "c", nullptr, 0, pageC.get(), std::nullopt), 1);
  ASSERT_EQ(Skin().SelectTab(w, "a"), 1);

  // The press lands at x 97, inside the second tab. When its routine removes "a", both later tabs
  // move down one position, so the position that was pressed now belongs to "c". Selecting by that
  // old position would show the wrong page.
  Click(w, {5 + 62 + 30, 50});  // tab "b"
  const WindowRecord& record = RecordOf(w);
  // Both positions are taken from nItemCount after the click, when "b" and "c" are the last two
  // items. The text check confirms this before the selection flags are read.
  const SkinItem& b = record.Item(record.nItemCount - 1);
  const SkinItem& c = record.Item(record.nItemCount);
  ASSERT_EQ(*b.szText, "b");
  EXPECT_EQ(b.bSelected, 1);
  EXPECT_EQ(c.bSelected, 0);
  EXPECT_EQ(ReadPropAs<HWND>(w, prop::kPageWindow), pageB.get());
  EXPECT_NE(GetWindowLongA(pageB.get(), GWL_STYLE) & WS_VISIBLE, 0);
  EXPECT_EQ(GetWindowLongA(pageC.get(), GWL_STYLE) & WS_VISIBLE, 0);
}

TEST(BannerMouse, APressInTheBannerOrBelowTheStatusBarsTopRowDragsTheWindow) {
  struct Case {
    const char* what;
    int x, y;
    bool maximized;
    bool drags;
    bool held = true;  // the button down, as for a real press
  };
  // 623 x 462, banner 80, status bar 26: the status strip starts below 436.
  const Case cases[] = {
      {"banner between items", 300, 40, false, true},
      {"last row of the banner", 300, 79, false, true},
      {"first row of the page", 300, 80, false, false},
      {"the page", 300, 200, false, false},
      {"the side border", 1, 200, false, false},
      {"the status bar", 300, 450, false, true},
      {"just below the status bar's top row", 300, 437, false, true},
      {"the status bar's top row", 300, 436, false, false},
      {"banner of a maximised window", 300, 40, true, false},
      {"banner, a press message without the button down", 300, 40, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AttachedWindow window;
    ASSERT_TRUE(window.Attach());
    const HWND w = window.get();
    if (c.maximized) {
      SendMessageA(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
      ASSERT_EQ(ReadProp(w, prop::kMaximized), 1);
    }
    window.ClearMessages();
    // Held beforehand so that the outcome can be seen: a press that starts a drag must give the
    // capture up, and any other press must leave it alone.
    SetCapture(w);
    {
      // Made only for the cases that need the button down, and destroyed at the end of this block,
      // so the held button lasts for the press and not for the checks after it.
      std::optional<test::HeldLeftButton> held;
      if (c.held) held.emplace();
      EXPECT_EQ(SendMouse(w, WM_LBUTTONDOWN, c.x, c.y), 0);
    }
    EXPECT_EQ(GetCapture() == w, !c.drags) << "the capture goes before the move loop";
    ReleaseCapture();
    int drags = 0;
    for (const test::RecordedMessage& m : window.messages()) {
      // A drag shows as a caption press, WM_NCLBUTTONDOWN with HTCAPTION, which hands the move
      // over to the system. Nothing else in the recorded list is counted.
      drags += m.message == WM_NCLBUTTONDOWN && m.wParam == HTCAPTION;
    }
    EXPECT_EQ(drags, c.drags ? 1 : 0);
    // The press goes one way or the other: it becomes a drag and is swallowed, or it is forwarded
    // to the window once.
    EXPECT_EQ(window.CountOf(WM_LBUTTONDOWN), c.drags ? 0 : 1) << "forwarded when not dragging";
    EXPECT_EQ(RecordOf(w).nDownItem, -1);
  }
}

TEST(BannerMouse, DoubleClickingTheBannerOrStatusStripMaximisesAndRestores) {
  struct Case {
    const char* what;
    bool maximizeBox;
    bool zoomed;
    int x, y;
    WPARAM command;  // 0: none, the double-click goes on to the window
  };
  const Case cases[] = {
      {"banner", true, false, 300, 40, SC_MAXIMIZE},
      {"status strip", true, false, 300, 450, SC_MAXIMIZE},
      {"banner of a maximised window", true, true, 300, 40, SC_RESTORE},
      {"banner without a maximise box", false, false, 300, 40, 0},
      {"close button", true, false, 598, 10, 0},
      {"tab", true, false, 30, 50, 0},
      {"page", true, false, 300, 200, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AttachedWindow window;
    ASSERT_TRUE(window.Attach(test::AttachOptions().Minimize(true).Maximize(c.maximizeBox)));
    const HWND w = window.get();
    ASSERT_EQ(Skin().AddTab(w, "tab", nullptr, 0, std::nullopt, std::nullopt), 1);
    // Maximised before the messages are cleared, so that this SC_MAXIMIZE is not taken for the
    // answer to the double-click.
    if (c.zoomed) SendMessageA(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ASSERT_EQ(IsZoomed(w) != 0, c.zoomed);
    window.ClearMessages();

    SetCapture(w);
    SendMouse(w, WM_LBUTTONDBLCLK, c.x, c.y);
    // The capture is given up exactly in the cases that lead to a command; a double-click on a
    // button, a tab or the page leaves it as it was.
    EXPECT_EQ(GetCapture() == w, c.command == 0) << "the capture goes before the command";
    ReleaseCapture();
    EXPECT_EQ(window.CountOf(WM_LBUTTONDBLCLK), c.command ? 0 : 1);
    const std::vector<WPARAM> commands = CommandsAfterPumping(window);
    if (c.command) {
      EXPECT_EQ(commands, std::vector<WPARAM>{c.command});
    } else {
      EXPECT_TRUE(commands.empty());
    }
  }
}
// A non-client mouse message at a point of the window, with the hit code
// the frame answers there, as the system sends it.
LRESULT SendNonClient(HWND window, UINT message, POINT point) {
  // Non-client messages carry screen coordinates, unlike the client ones that SendMouse takes, so
  // the point is converted once and used for both the hit test and the message.
  const LPARAM screen = test::ScreenLParam(test::ScreenPoint(window, point));
  const auto code = static_cast<WPARAM>(SendMessageA(window, WM_NCHITTEST, 0, screen));
  return SendMessageA(window, message, code, screen);
}

struct NonClientCase {
  const char* what;
  std::int32_t id;
  bool releasedAsNonClient;  // no capture: WM_NCLBUTTONUP, else WM_LBUTTONUP
  WPARAM command;            // 0: none
  int helpRuns;
};

TEST(BannerMouse, TheNonClientMouseLightsPressesAndClicksTheButtonsAsTheClientMouseDoes) {
  const NonClientCase cases[] = {
      {"close, released under the capture", kCloseButton, false, SC_CLOSE, 0},
      {"close, released as a non-client message", kCloseButton, true, SC_CLOSE, 0},
      {"maximise", kMaximizeButton, false, SC_MAXIMIZE, 0},
      {"minimise", kMinimizeButton, true, SC_MINIMIZE, 0},
      {"help", kHelpButton, false, 0, 1},
  };
  for (const NonClientCase& c : cases) {
    SCOPED_TRACE(c.what);
    AttachedWindow window;
    ASSERT_TRUE(AttachWithEveryButton(window));
    const HWND w = window.get();
    Skin().SetHelpClickHandler(w, CountHelp);
    g_helpRuns = 0;
    const std::int32_t position = PositionOfButton(w, c.id);
    const SkinItem& button = RecordOf(w).Item(position);
    const POINT centre = CentreOf(button);
    window.ClearMessages();

    EXPECT_EQ(SendNonClient(w, WM_NCMOUSEMOVE, centre), 0);
    // The hit code comes from the frame's own answer, so this also fails if the hit test does not
    // name the button in a way that the move handler understands.
    EXPECT_EQ(HotPositions(w), std::vector<std::int32_t>{position});
    EXPECT_EQ(RowShown(w, button), sprite::kButtonHotRow);

    EXPECT_EQ(SendNonClient(w, WM_NCLBUTTONDOWN, centre), 0);
    EXPECT_EQ(RecordOf(w).nDownItem, position);
    EXPECT_EQ(RowShown(w, button), sprite::kButtonPressedRow);
    EXPECT_EQ(GetCapture(), w) << "the release comes to the window wherever it is";
    EXPECT_EQ(window.CountOf(WM_NCLBUTTONDOWN), 0) << "no system button loop";
    EXPECT_EQ(window.CountOf(WM_NCMOUSEMOVE), 0);

    if (c.releasedAsNonClient) {
      // Giving up the capture first makes a release as a non-client message possible. It also
      // sends the window WM_CAPTURECHANGED, and the press has to survive that for the click to
      // count.
      ReleaseCapture();
      SendNonClient(w, WM_NCLBUTTONUP, centre);
    } else {
      SendMouseAt(w, WM_LBUTTONUP, centre);
      EXPECT_EQ(GetCapture(), nullptr) << "the release ends the capture";
    }
    EXPECT_EQ(RecordOf(w).nDownItem, -1);
    // The click's command is still waiting in the queue, so the window is unchanged here. The
    // mouse has not left the button, which goes back to hot and not to normal.
    EXPECT_EQ(RowShown(w, RecordOf(w).Item(position)), sprite::kButtonHotRow);
    // The second press of a double click is no new press of the button.
    SendNonClient(w, WM_NCLBUTTONDBLCLK, centre);
    // If the double-click had pressed the button again, this release would click it a second time,
    // and the exact command list and the help count below would both show it.
    SendNonClient(w, WM_NCLBUTTONUP, centre);
    ReleaseCapture();
    EXPECT_EQ(window.CountOf(WM_NCLBUTTONDBLCLK), 0);

    EXPECT_EQ(CommandsAfterPumping(window),
              c.command ? std::vector<WPARAM>{c.command} : std::vector<WPARAM>{});
    EXPECT_EQ(g_helpRuns, c.helpRuns);
  }
}

TEST(BannerMouse, TheNonClientLeaveDimsOnlyAButtonTheNonClientMouseLit) {
  AttachedWindow window;
  ASSERT_TRUE(AttachWithEveryButton(window));
  const HWND w = window.get();
  const std::int32_t close = PositionOfButton(w, kCloseButton);
  SendNonClient(w, WM_NCMOUSEMOVE, CentreOfButton(w, kCloseButton));
  ASSERT_EQ(RecordOf(w).nHotItem, close);
  window.ClearMessages();
  SendMessageA(w, WM_NCMOUSELEAVE, 0, 0);
  EXPECT_EQ(RecordOf(w).nHotItem, -1);
  EXPECT_EQ(RowShown(w, RecordOf(w).Item(close)), sprite::kButtonNormalRow);
  EXPECT_EQ(window.CountOf(WM_NCMOUSELEAVE), 1) << "forwarded";

  // Lit by the client mouse: a non-client leave that nothing armed is not
  // its business.
  const std::int32_t mainMenu = PositionOfButton(w, kMainMenuButton);
  SendMouseAt(w, WM_MOUSEMOVE, CentreOfButton(w, kMainMenuButton));
  ASSERT_EQ(RecordOf(w).nHotItem, mainMenu);
  SendMessageA(w, WM_NCMOUSELEAVE, 0, 0);
  // Both kinds of mouse share nHotItem, so the frame has to know which one lit the item. Without
  // that, a stray non-client leave would put out a button that the client mouse is still over.
  EXPECT_EQ(RecordOf(w).nHotItem, mainMenu);
}

TEST(BannerMouse, DraggingTheBannerOfAMaximisedSizableWindowRestoresItUnderTheMouse) {
  const int cx = GetSystemMetrics(SM_CXDRAG);
  const int cy = GetSystemMetrics(SM_CYDRAG);
  struct Case {
    const char* what;
    POINT move;
    bool drags;
  };
  // Reaching the system's drag distance on one axis is enough, and the exact distance already
  // counts. The last case stays one pixel short on both axes at once and must not drag.
  const Case cases[] = {
      {"across by the drag distance", {cx, 0}, true},
      {"up by the drag distance", {0, -cy}, true},
      {"short of the drag distance both ways", {cx - 1, cy - 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AttachedWindow window(100, 100, 623, 462);
    ASSERT_TRUE(window.Attach(test::AttachOptions().Minimize(true).Maximize(true).Sizable()));
    const HWND w = window.get();
    SendMessageA(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ASSERT_TRUE(IsZoomed(w));
    RECT zoomed;
    // Taken before the drag, because the restore changes the rectangle and the expected place is
    // worked out from the maximised width.
    GetWindowRect(w, &zoomed);
    const POINT from = {700, 40};
    const POINT to = {from.x + c.move.x, from.y + c.move.y};
    window.ClearMessages();
    {
      const test::HeldLeftButton held;
      EXPECT_EQ(SendMouseAt(w, WM_LBUTTONDOWN, from), 0);
      EXPECT_EQ(GetCapture(), w) << "the moves come to the window wherever they go";
      EXPECT_TRUE(IsZoomed(w)) << "a press is no drag yet";
      // Sent while the button is still held, since a move without the button down would be no
      // drag.
      SendMouseAt(w, WM_MOUSEMOVE, to);
    }
    std::vector<LPARAM> dragsFrom;
    for (const test::RecordedMessage& m : window.messages()) {
      if (m.message == WM_NCLBUTTONDOWN && m.wParam == HTCAPTION) dragsFrom.push_back(m.lParam);
    }
    if (!c.drags) {
      EXPECT_TRUE(IsZoomed(w));
      EXPECT_TRUE(dragsFrom.empty());
      // A press that never became a drag ends here: the release lets go of the capture and the
      // window stays maximised.
      SendMouseAt(w, WM_LBUTTONUP, to);
      EXPECT_TRUE(IsZoomed(w));
      EXPECT_EQ(GetCapture(), nullptr);
      continue;
    }
    EXPECT_FALSE(IsZoomed(w));
    RECT restored;
    GetWindowRect(w, &restored);
    EXPECT_EQ(restored.right - restored.left, 623);
    EXPECT_EQ(restored.bottom - restored.top, 462);
    // The mouse holds the same share of the width, and the same height in
    // the banner, as before.
    const POINT mouse = {zoomed.left + to.x, zoomed.top + to.y};
    // With a maximised width of 1920 and the mouse at x 704, the share is about 0.367, so the
    // mouse must be about 228 pixels from the left edge of the 623 pixel wide window. The one
    // pixel of tolerance covers rounding.
    const double share = double(to.x) / (zoomed.right - zoomed.left);
    EXPECT_NEAR(mouse.x - restored.left, share * 623, 1.0);
    EXPECT_EQ(mouse.y - restored.top, to.y);
    // The system's move loop takes over from there.
    EXPECT_EQ(dragsFrom, std::vector<LPARAM>{MAKELPARAM(mouse.x, mouse.y)});
    EXPECT_EQ(GetCapture(), nullptr) << "the move loop takes the mouse";
  }
}

TEST(BannerMouse, APressAndReleaseInTheBannerOfAMaximisedSizableWindowIsNoDrag) {
  AttachedWindow window(100, 100, 623, 462);
  ASSERT_TRUE(window.Attach(test::AttachOptions().Minimize(true).Maximize(true).Sizable()));
  const HWND w = window.get();
  SendMessageA(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  ASSERT_TRUE(IsZoomed(w));
  window.ClearMessages();
  {
    const test::HeldLeftButton held;
    SendMouse(w, WM_LBUTTONDOWN, 300, 40);
  }
  SendMouse(w, WM_LBUTTONUP, 300, 40);
  EXPECT_TRUE(IsZoomed(w));
  EXPECT_EQ(GetCapture(), nullptr);
  // The capture taken by the press is gone and no caption press was made, so neither half of a
  // drag is left over to act on a later move.
  EXPECT_EQ(window.CountOf(WM_NCLBUTTONDOWN), 0);
  EXPECT_TRUE(CommandsAfterPumping(window).empty());

  // The double click of the same press still restores.
  SendMouse(w, WM_LBUTTONDBLCLK, 300, 40);
  EXPECT_EQ(CommandsAfterPumping(window), std::vector<WPARAM>{SC_RESTORE});
  EXPECT_FALSE(IsZoomed(w));
}

bool TrackingLeaveOf(HWND window) {
  TRACKMOUSEEVENT query = {};
  query.cbSize = sizeof query;
  query.dwFlags = TME_QUERY;
  // The call overwrites the structure with the current tracking state, so the fields read below
  // are the system's answer and not the request. If it fails, hwndTrack stays null and the result
  // is false for a real window.
  TrackMouseEvent(&query);
  return query.hwndTrack == window && (query.dwFlags & TME_LEAVE);
}

void CancelTracking(HWND window) {
  TRACKMOUSEEVENT cancel = {};
  cancel.cbSize = sizeof cancel;
  // Cancels the system's request and leaves the frame's own kTrackingLeave property alone. The
  // test uses this gap to see whether a later move asks the system again.
  cancel.dwFlags = TME_LEAVE | TME_CANCEL;
  cancel.hwndTrack = window;
  TrackMouseEvent(&cancel);
}

TEST(BannerMouse, AMoveArmsTheLeaveNotificationOnceAndTheLeaveDisarmsIt) {
  // The system keeps a leave notification armed only while the cursor is
  // over the window: the window is put under it.
  POINT cursor;
  GetCursorPos(&cursor);
  // Puts the cursor at about (300, 200) inside the window, well away from its edges.
  AttachedWindow window(cursor.x - 300, cursor.y - 200, 623, 462,
                        WS_POPUP | WS_VISIBLE | WS_SYSMENU | WS_MINIMIZEBOX);
  ASSERT_TRUE(window.Attach());
  const HWND w = window.get();
  test::PumpMessages(50);
  CancelTracking(w);
  // Disarmed as the leave disarms it, whatever the pumping did.
  SendMessageA(w, WM_MOUSELEAVE, 0, 0);

  SendMouse(w, WM_MOUSEMOVE, 300, 40);
  EXPECT_EQ(ReadProp(w, prop::kTrackingLeave), 1);
  EXPECT_TRUE(TrackingLeaveOf(w));

  // While armed, moves do not ask again.
  CancelTracking(w);
  // The property still says armed while the system's request has been cancelled. If the move asked
  // again regardless of the property, TrackingLeaveOf would be true here.
  SendMouse(w, WM_MOUSEMOVE, 310, 40);
  EXPECT_EQ(ReadProp(w, prop::kTrackingLeave), 1);
  EXPECT_FALSE(TrackingLeaveOf(w));

  window.ClearMessages();
  SendMessageA(w, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(ReadProp(w, prop::kTrackingLeave), 0);
  EXPECT_EQ(window.CountOf(WM_MOUSELEAVE), 1) << "forwarded";

  SendMouse(w, WM_MOUSEMOVE, 300, 40);
  EXPECT_EQ(ReadProp(w, prop::kTrackingLeave), 1);
  EXPECT_TRUE(TrackingLeaveOf(w)) << "armed again after the leave";
}

TEST(BannerMouse, ClickingTheDrawnCloseButtonDestroysAndDetachesAPlainWindow) {
  test::EnsureSkin();
  test::TestWindow plain(100, 100, 623, 462);
  const HWND w = plain.get();
  ASSERT_TRUE(Skin().AttachWindow(w, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false,
                                  false, false, std::nullopt, std::nullopt));
  const HDC cache = ReadPropAs<HDC>(w, prop::kCacheDC);
  // Proves that the handle is a live memory DC now. Without this, the 0 expected after the window
  // is gone would also pass for a handle that was never valid.
  ASSERT_EQ(GetObjectType(cache), static_cast<DWORD>(OBJ_MEMDC));

  Click(w, CentreOfButton(w, kCloseButton));
  // The close command is posted, so the window outlives the click and goes while messages are
  // pumped. The loop stops as soon as it has gone and gives up after 100 rounds instead of
  // hanging.
  for (int i = 0; i < 100 && IsWindow(w); ++i) test::PumpMessages(10);
  EXPECT_FALSE(IsWindow(w));
  const auto& records = g_windowRegistry->records;
  // The handle serves here only as a value to compare: the window is gone, and no record may still
  // carry it.
  EXPECT_TRUE(std::none_of(records.begin(), records.end(),
                           [w](const std::unique_ptr<WindowRecord>& r) { return r->hWnd == w; }));
  EXPECT_EQ(GetObjectType(cache), 0u) << "the render cache went with the window";
}

}  // namespace
