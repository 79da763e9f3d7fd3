// The system menu of real attached windows: which of its commands are
// offered, and how the drawn frame opens it (a right click in the drag area,
// Alt+Space). The menu's own loop is not run: the program's call of
// TrackPopupMenu is answered by the test.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "skin/core/skin_manager.h"
#include "skin/core/window_registry.h"
#include "tests/support/attached_window.h"
#include "tests/support/frame_items.h"
#include "tests/support/import_patch.h"
#include "tests/support/test_windows.h"

using namespace skin;

namespace {

using test::AttachedWindow;

// Close is left out, so no test here checks whether it is offered. Maps are compared whole, so an
// expected map must hold exactly these five keys.
constexpr UINT kCommands[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE};

std::map<UINT, bool> EnabledCommands(HMENU menu) {
  std::map<UINT, bool> enabled;
  for (UINT command : kCommands) {
    // For a command the menu does not hold, GetMenuState returns -1, which has every bit set, so a
    // missing item reads as not enabled.
    enabled[command] = (GetMenuState(menu, command, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
  }
  return enabled;
}

enum class State { kRestored, kMaximized, kMinimized };

// Restored sends nothing and relies on the window being in that state already. The two checks at
// the end confirm the state for all three values, so a command that had no effect shows up here
// and not as a puzzling menu mismatch.
void Bring(HWND window, State state) {
  if (state == State::kMaximized) SendMessageA(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  if (state == State::kMinimized) SendMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_EQ(IsZoomed(window) != 0, state == State::kMaximized);
  ASSERT_EQ(IsIconic(window) != 0, state == State::kMinimized);
}

// The first booleans and the state are what the window is given; the last five are what its menu
// must then offer. maximizeOffered differs from maximize: a maximised window that has the button
// still gets the command greyed.
struct GreyingCase {
  const char* what;
  bool maximize, sizable;
  State state;
  bool restore, move, size, minimize, maximizeOffered;
};

TEST(SystemMenu, OffersWhatTheWindowCanDoInItsStateAndGreysTheRest) {
  const GreyingCase cases[] = {
      {"restored, maximise button", true, false, State::kRestored, false, true, false, true, true},
      {"restored, maximise button, sizable", true, true, State::kRestored, false, true, true, true,
       true},
      {"restored, no maximise button", false, false, State::kRestored, false, true, false, true,
       false},
      {"restored, no maximise button, sizable", false, true, State::kRestored, false, true, true,
       true, false},
      {"maximised, sizable", true, true, State::kMaximized, true, false, false, true, false},
      {"minimised, maximise button", true, true, State::kMinimized, true, false, false, false,
       true},
      {"minimised, no maximise button", false, false, State::kMinimized, true, false, false, false,
       false},
  };
  for (const GreyingCase& c : cases) {
    SCOPED_TRACE(c.what);
    AttachedWindow window;
    ASSERT_TRUE(window.Attach(test::AttachOptions().Maximize(c.maximize).Sizable(c.sizable)));
    Bring(window.get(), c.state);
    const std::map<UINT, bool> expected = {{SC_RESTORE, c.restore},
                                           {SC_MOVE, c.move},
                                           {SC_SIZE, c.size},
                                           {SC_MINIMIZE, c.minimize},
                                           {SC_MAXIMIZE, c.maximizeOffered}};
    // However the menu opens, the window hears of it: each command starts
    // out the other way round.
    HMENU menu = GetSystemMenu(window.get(), FALSE);
    ASSERT_NE(menu, nullptr);
    for (const auto& [command, enabled] : expected) {
      // For a restored window, Move is expected enabled and so starts greyed, while Restore is
      // expected greyed and so starts enabled. If the message changed nothing, all five would
      // mismatch.
      EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_GRAYED : MF_ENABLED));
    }
    // The high word TRUE marks the popup as the window menu; the low word is its position.
    SendMessageA(window.get(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                 MAKELPARAM(0, TRUE));
    EXPECT_EQ(EnabledCommands(menu), expected);
  }
}

// The program's TrackPopupMenu calls, answered with a command.
struct MenuCall {
  HMENU menu;
  UINT flags;
  POINT at;
  HWND owner;
  std::map<UINT, bool> enabled;
};
// The replacement for TrackPopupMenu is a plain function with no context argument, so it shares
// its record and its answer with the tests through globals.
std::vector<MenuCall> g_menuCalls;
UINT g_menuAnswer = 0;

BOOL WINAPI AnswerMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  // The enabled states are copied during the call, since this is the moment the user would see the
  // menu.
  g_menuCalls.push_back({menu, flags, {x, y}, owner, EnabledCommands(menu)});
  // Under TPM_RETURNCMD the result is the chosen command's identifier, and 0 means that nothing
  // was chosen.
  return static_cast<BOOL>(g_menuAnswer);
}

// Ends a menu loop the system runs itself (the frame should have answered
// without one): the test then fails instead of waiting for a key.
constexpr UINT kMenuGuardMilliseconds = 3000;
// The timer has no window, so whichever loop on this thread dispatches its message runs this
// callback, a menu's own loop included.
void CALLBACK EndTheSystemsMenu(HWND, UINT, UINT_PTR, DWORD) { EndMenu(); }

class SystemMenuOpening : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(patch_.patched()) << "the program imports TrackPopupMenu";
    g_menuCalls.clear();
    g_menuAnswer = 0;
    // Without a window SetTimer ignores the identifier passed in and returns a new one, which
    // KillTimer needs later.
    guard_ = SetTimer(nullptr, 0, kMenuGuardMilliseconds, EndTheSystemsMenu);
  }
  void TearDown() override { KillTimer(nullptr, guard_); }

  UINT_PTR guard_ = 0;
  test::ImportPatch patch_{"user32.dll", "TrackPopupMenu",
                           reinterpret_cast<const void*>(&AnswerMenu)};
};

struct RightClickCase {
  const char* what;
  POINT at;  // -1 x: the close button
  bool opens;
};

TEST_F(SystemMenuOpening, ARightClickInTheDragAreaOpensItAtTheMouseAndCarriesOutTheChoice) {
  constexpr POINT kOnClose = {-1, 0};
  const RightClickCase cases[] = {
      {"the banner between items", {300, 40}, true},
      {"the status strip", {300, 450}, true},
      {"the close button", kOnClose, false},
      {"a tab", {30, 50}, false},
      {"the page", {300, 200}, false},
  };
  for (const RightClickCase& c : cases) {
    SCOPED_TRACE(c.what);
    AttachedWindow window(100, 120, 623, 462);
    ASSERT_TRUE(window.Attach(test::AttachOptions().Minimize(true).Maximize(true)));
    const HWND w = window.get();
    ASSERT_EQ(Skin().AddTab(w, "tab", nullptr, 0, std::nullopt, std::nullopt), 1);
    // Only x marks the close button; its real position is asked of the attached window.
    const POINT at = c.at.x == kOnClose.x ? test::CentreOfButton(w, kCloseButton) : c.at;
    g_menuCalls.clear();
    g_menuAnswer = SC_MINIMIZE;
    // Drops what attaching and adding the tab produced, so the counts below belong to the click
    // alone.
    window.ClearMessages();
    test::SendMouse(w, WM_RBUTTONUP, at.x, at.y);
    EXPECT_EQ(window.CountOf(WM_RBUTTONUP), c.opens ? 0 : 1) << "forwarded when it opens nothing";
    if (!c.opens) {
      EXPECT_TRUE(g_menuCalls.empty());
      continue;
    }
    ASSERT_EQ(g_menuCalls.size(), 1u);
    const MenuCall& call = g_menuCalls.front();
    EXPECT_EQ(call.menu, GetSystemMenu(w, FALSE));
    EXPECT_EQ(call.owner, w);
    EXPECT_NE(call.flags & TPM_RETURNCMD, 0u) << "the choice comes back to the frame";
    const POINT screen = test::ScreenPoint(w, at);
    EXPECT_EQ(call.at.x, screen.x);
    EXPECT_EQ(call.at.y, screen.y);
    // Greyed before it showed: a restored window that is not sizable.
    const std::map<UINT, bool> offered = {{SC_RESTORE, false},
                                          {SC_MOVE, true},
                                          {SC_SIZE, false},
                                          {SC_MINIMIZE, true},
                                          {SC_MAXIMIZE, true}};
    EXPECT_EQ(call.enabled, offered);
    EXPECT_TRUE(window.SystemCommands().empty()) << "posted, not sent";
    // The chosen command waits in the queue until here; only then can the window receive it and
    // become minimised.
    test::PumpMessages();
    EXPECT_EQ(window.SystemCommands(), std::vector<WPARAM>{SC_MINIMIZE});
    EXPECT_TRUE(IsIconic(w));
  }
}

// The caption row: the title icon (y 6, 16 px) reaches lower than the
// caption buttons (y 1, 19 px).
constexpr int kCaptionRowHeight = 22;

TEST_F(SystemMenuOpening, AltSpaceOpensItBelowTheCaptionRowAtTheLeftEdgeAndACancelDoesNothing) {
  // A negative left edge shows that the menu position keeps its sign in screen coordinates. The
  // expected point is (-200, 172).
  AttachedWindow window(-200, 150, 623, 462);
  ASSERT_TRUE(window.Attach());
  const HWND w = window.get();
  window.ClearMessages();
  // The answer is still 0 from SetUp, so this menu is cancelled.
  SendMessageA(w, WM_SYSCOMMAND, SC_KEYMENU, ' ');
  ASSERT_EQ(g_menuCalls.size(), 1u);
  EXPECT_EQ(g_menuCalls.front().menu, GetSystemMenu(w, FALSE));
  EXPECT_EQ(g_menuCalls.front().at.x, -200) << "the window's left edge";
  EXPECT_EQ(g_menuCalls.front().at.y, 150 + kCaptionRowHeight) << "below the caption row";
  EXPECT_TRUE(window.SystemCommands().empty()) << "the key menu goes no further";
  // A posted command would show only after pumping, so the check is made again.
  test::PumpMessages();
  EXPECT_TRUE(window.SystemCommands().empty()) << "cancelled: no command";

  // Alt with another key is the menu bar's business, as ever.
  constexpr LPARAM kAltF = 'f';
  SendMessageA(w, WM_SYSCOMMAND, SC_KEYMENU, kAltF);
  // The record was not cleared, so a count still at 1 means that Alt+F opened no second menu.
  EXPECT_EQ(g_menuCalls.size(), 1u);
  EXPECT_EQ(window.SystemCommands(), std::vector<WPARAM>{SC_KEYMENU});
}

}  // namespace
