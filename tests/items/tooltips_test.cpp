// The tooltips of real attached windows: one tooltip control per window,
// made when the mouse first comes, with a tip for every visible caption
// button and tab, at its box, read back from the control; what another
// program sends or posts to the control, or closing it, harms nothing.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <iterator>
#include <string>
#include <vector>

#include "skin/core/skin_manager.h"
#include "skin/core/window_registry.h"
#include "tests/support/attached_window.h"
#include "tests/support/frame_items.h"
#include "tests/support/peer_process.h"
#include "tests/support/test_windows.h"

using namespace skin;

namespace {

using test::AttachedWindow;

struct TooltipSearch {
  HWND owner;
  std::vector<HWND> found;
};

// A window counts when its class is the tooltip class, compared without regard to case as class
// names are, and its owner is the one sought. Returning TRUE keeps the enumeration going, so a
// second control would be found as well.
BOOL CALLBACK NoteTooltip(HWND candidate, LPARAM lParam) {
  auto* search = reinterpret_cast<TooltipSearch*>(lParam);
  char name[64] = {};
  GetClassNameA(candidate, name, sizeof name);
  if (lstrcmpiA(name, TOOLTIPS_CLASSA) == 0 && GetWindow(candidate, GW_OWNER) == search->owner) {
    search->found.push_back(candidate);
  }
  return TRUE;
}

// The tooltip controls of this thread that the window owns.
std::vector<HWND> TooltipsOwnedBy(HWND window) {
  TooltipSearch search = {window, {}};
  // Tooltips are top-level popups with an owner, not children, so they are found among the
  // thread's windows. The enumeration is finished when the call returns, which makes passing a
  // local by address valid.
  EnumThreadWindows(GetCurrentThreadId(), NoteTooltip, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

struct Tip {
  UINT_PTR id;
  std::wstring text;
  RECT rect;
  bool operator==(const Tip& other) const {
    return id == other.id && text == other.text && EqualRect(&rect, &other.rect);
  }
};

void PrintTo(const Tip& tip, std::ostream* out) {
  *out << "{" << tip.id << ", " << testing::PrintToString(tip.text) << ", (" << tip.rect.left << ","
       << tip.rect.top << ")-(" << tip.rect.right << "," << tip.rect.bottom << ")}";
}

// The tools of the window's tooltip control, as the control holds them.
std::vector<Tip> ToolsOf(HWND window) {
  std::vector<Tip> tips;
  const std::vector<HWND> tooltips = TooltipsOwnedBy(window);
  // No control, or more than one, gives an empty list, which then fails the comparison with a list
  // of expected tips.
  if (tooltips.size() != 1) return tips;
  const HWND tooltip = tooltips.front();
  const auto count = static_cast<int>(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    TTTOOLINFOW tool = {};
    // The control checks this size to tell the versions of the structure apart, so it must be set
    // before the first message.
    tool.cbSize = sizeof tool;
    if (!SendMessageW(tooltip, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(&tool))) continue;
    wchar_t text[80] = {};
    tool.lpszText = text;
    // The enumeration supplies the tool's id and rectangle; the text is fetched separately into
    // the buffer, whose length in characters goes along as the limit.
    SendMessageW(tooltip, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(tool.hwnd, window) << "a tool of the window itself";
    tips.push_back({tool.uId, text, tool.rect});
  }
  return tips;
}

// What the tools must be: one per visible caption button and tab, in item
// order, at the item's hit rectangle, with the texts given in that order.
std::vector<Tip> ExpectedTips(HWND window, const std::vector<std::wstring>& texts) {
  std::vector<Tip> tips;
  for (const auto& item : FindRecord(window)->Items) {
    if (!item->bVisible || (item->nType != kCaptionButtonItem && item->nType != kTabItem)) continue;
    const size_t next = tips.size();
    // The tool's id is the item's serial. An item beyond the given texts gets an empty one, so a
    // surplus button shows up as a mismatch instead of a read past the list.
    tips.push_back({static_cast<UINT_PTR>(item->nSerial), next < texts.size() ? texts[next] : L"",
                    *item->rcItem});
  }
  return tips;
}

// Close, maximise, minimise, main menu, help and the tab.
const std::vector<std::wstring> kRestoredTexts = {L"关闭",   L"最大化", L"最小化",
                                                  L"主菜单", L"帮助",   L"图标"};

bool AttachWithEveryButtonAndATab(AttachedWindow& window) {
  return window.Attach(test::AttachOptions().Minimize(true).Maximize(true).Help().MainMenu()) &&
         Skin().AddTab(window.get(), "图标", nullptr, 0, std::nullopt, std::nullopt) == 1;
}

TEST(Tooltips, AreMadeWhenTheMouseFirstComesOneControlWithATipForEachButtonAndTab) {
  // Declared outside the block, so the handle can still be tested after the window's destructor
  // has run.
  HWND tooltip = nullptr;
  {
    AttachedWindow window;
    ASSERT_TRUE(AttachWithEveryButtonAndATab(window));
    const HWND w = window.get();
    EXPECT_TRUE(TooltipsOwnedBy(w).empty()) << "a window never pointed at pays for none";

    test::SendMouse(w, WM_MOUSEMOVE, 300, 40);
    // The second move must find the control already made; if each move made one, the count below
    // would be 2.
    test::SendMouse(w, WM_MOUSEMOVE, 310, 40);
    const std::vector<HWND> tooltips = TooltipsOwnedBy(w);
    ASSERT_EQ(tooltips.size(), 1u);
    tooltip = tooltips.front();
    EXPECT_EQ(ToolsOf(w), ExpectedTips(w, kRestoredTexts));
  }
  EXPECT_FALSE(IsWindow(tooltip)) << "the control goes with its window";
}

struct TipChangeCase {
  const char* what;
  void (*change)(HWND window);
  std::vector<std::wstring> texts;
};

TEST(Tooltips, FollowTheItemsToTheirNewBoxesAndTheMaximiseState) {
  // The cases run in this order on one window, each starting from the state the one before left:
  // restoring needs the maximised window, and the tab is removed last because the other cases
  // expect its tip.
  const TipChangeCase cases[] = {
      {"a wider window",
       [](HWND w) {
         SetWindowPos(w, nullptr, 0, 0, 800, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
       },
       kRestoredTexts},
      {"maximised",
       [](HWND w) { SendMessageA(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0); },
       {L"关闭", L"还原", L"最小化", L"主菜单", L"帮助", L"图标"}},
      {"restored", [](HWND w) { SendMessageA(w, WM_SYSCOMMAND, SC_RESTORE, 0); }, kRestoredTexts},
      {"the tab removed",
       [](HWND w) { Skin().RemoveTab(w, "图标"); },
       {L"关闭", L"最大化", L"最小化", L"主菜单", L"帮助"}},
  };
  AttachedWindow window;
  ASSERT_TRUE(AttachWithEveryButtonAndATab(window));
  const HWND w = window.get();
  // The one mouse move of this test makes the control. None follows in the loop, so the tips must
  // be brought up to date by the changes themselves.
  test::SendMouse(w, WM_MOUSEMOVE, 300, 40);
  for (const TipChangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Tip> before = ToolsOf(w);
    c.change(w);
    const std::vector<Tip> tips = ToolsOf(w);
    EXPECT_EQ(tips, ExpectedTips(w, c.texts));
    // The expected tips are built from the window's items, so an item lost by mistake would be
    // missing from both lists; the count of texts catches that.
    EXPECT_EQ(tips.size(), c.texts.size());
    EXPECT_NE(tips, before) << "the change moved or renamed a tip";
    EXPECT_EQ(TooltipsOwnedBy(w).size(), 1u);
  }
}

// The window's one tooltip control, once the mouse has come.
HWND TooltipAfterHover(HWND window) {
  test::SendMouse(window, WM_MOUSEMOVE, 300, 40);
  const std::vector<HWND> tooltips = TooltipsOwnedBy(window);
  return tooltips.size() == 1 ? tooltips.front() : nullptr;
}

TEST(Tooltips, PointerMessagesFromAnotherProgramAreDroppedAndTheTipsGoOnWorking) {
  AttachedWindow window;
  ASSERT_TRUE(AttachWithEveryButtonAndATab(window));
  const HWND w = window.get();
  const HWND tooltip = TooltipAfterHover(w);
  ASSERT_NE(tooltip, nullptr);
  const std::vector<Tip> before = ToolsOf(w);
  ASSERT_FALSE(before.empty());

  // Tools in this process's memory that the control would add or remove if
  // it took them, and addresses that name nothing here.
  std::wstring text = L"外来";
  TTTOOLINFOW added = {};
  added.cbSize = sizeof added;
  added.hwnd = w;
  added.uId = 0x7777;
  added.rect = {0, 0, 50, 50};
  added.lpszText = text.data();
  TTTOOLINFOW removed = {};
  removed.cbSize = sizeof removed;
  removed.hwnd = w;
  removed.uId = before.front().id;
  const LPARAM garbage[] = {0x10, 0x1234, static_cast<LPARAM>(0xFFFF0000u)};
  struct Message {
    UINT message;
    WPARAM wParam;
  };
  const Message messages[] = {
      {TTM_ADDTOOLW, 0},         {TTM_ADDTOOLA, 0},        {TTM_DELTOOLW, 0},
      {TTM_DELTOOLA, 0},         {TTM_NEWTOOLRECTW, 0},    {TTM_RELAYEVENT, 0},
      {TTM_GETTOOLINFOW, 0},     {TTM_SETTOOLINFOW, 0},    {TTM_HITTESTW, 0},
      {TTM_GETTEXTW, 80},        {TTM_UPDATETIPTEXTW, 0},  {TTM_ENUMTOOLSW, 0},
      {TTM_ENUMTOOLSA, 0},       {TTM_GETCURRENTTOOLW, 0}, {TTM_WINDOWFROMPOINT, 0},
      {TTM_TRACKACTIVATE, TRUE}, {TTM_SETMARGIN, 0},       {TTM_GETMARGIN, 0},
      {TTM_GETBUBBLESIZE, 0},    {TTM_ADJUSTRECT, TRUE},   {TTM_SETTITLEW, TTI_INFO},
      {TTM_SETTITLEA, TTI_INFO}, {TTM_GETTITLE, 0},
  };
  std::string commands;
  for (const Message& m : messages) {
    for (const LPARAM address : garbage) {
      commands += test::PeerSend(tooltip, m.message, m.wParam, address);
      commands += test::PeerPost(tooltip, m.message, m.wParam, address);
    }
  }
  for (const TTTOOLINFOW* tool : {&added, &removed}) {
    const UINT message = tool == &added ? TTM_ADDTOOLW : TTM_DELTOOLW;
    const auto address = reinterpret_cast<LPARAM>(tool);
    commands +=
        test::PeerSend(tooltip, message, 0, address) + test::PeerPost(tooltip, message, 0, address);
  }
  ASSERT_EQ(test::RunPeer(commands, test::PeerWait::kPumping), 0);
  test::PumpMessages();

  ASSERT_TRUE(IsWindow(tooltip));
  EXPECT_EQ(TooltipsOwnedBy(w), std::vector<HWND>{tooltip});
  EXPECT_EQ(ToolsOf(w), before) << "no tool added or removed";
  // The program's own messages still reach it: the tips follow a new size.
  SetWindowPos(w, nullptr, 0, 0, 800, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  test::SendMouse(w, WM_MOUSEMOVE, 310, 40);
  const std::vector<Tip> moved = ToolsOf(w);
  EXPECT_EQ(moved, ExpectedTips(w, kRestoredTexts));
  EXPECT_NE(moved, before);
}

TEST(Tooltips, AControlClosedByAnotherProgramIsMadeAgainByTheNextHoverOrRender) {
  struct Case {
    const char* what;
    bool sent;  // WM_CLOSE sent, or else posted
    void (*next)(HWND window);
  };
  const Case cases[] = {
      {"posted WM_CLOSE, then a hover", false,
       [](HWND w) { test::SendMouse(w, WM_MOUSEMOVE, 320, 40); }},
      {"sent WM_CLOSE, then a render", true, [](HWND) { Skin().RedrawAllWindows(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AttachedWindow window;
    ASSERT_TRUE(AttachWithEveryButtonAndATab(window));
    const HWND w = window.get();
    const HWND closed = TooltipAfterHover(w);
    ASSERT_NE(closed, nullptr);
    ASSERT_EQ(test::RunPeer(c.sent ? test::PeerSend(closed, WM_CLOSE, 0, 0)
                                   : test::PeerPost(closed, WM_CLOSE, 0, 0),
                            test::PeerWait::kPumping),
              0);
    test::PumpMessages();
    ASSERT_FALSE(IsWindow(closed));
    c.next(w);
    const std::vector<HWND> tooltips = TooltipsOwnedBy(w);
    ASSERT_EQ(tooltips.size(), 1u) << "a new control";
    EXPECT_EQ(ToolsOf(w), ExpectedTips(w, kRestoredTexts));
  }
}

}  // namespace
