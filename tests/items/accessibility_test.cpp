// The drawn frame as a screen reader sees it: the accessible object of real
// attached windows, read through AccessibleObjectFromWindow as a screen
// reader reads it; requests that nobody collects cost nothing lasting.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which they need.
#include <oleacc.h>
#include <wrl/client.h>

#include <algorithm>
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

using Microsoft::WRL::ComPtr;
using test::AttachedWindow;

// Child ids travel as VT_I4 variants. CHILDID_SELF, which is 0, addresses the window's own object,
// and the ids from 1 upwards address its buttons and tabs.
VARIANT Child(LONG id) {
  VARIANT child;
  VariantInit(&child);
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

// The getter hands over a BSTR that the caller must free, so the text is copied by its stored
// length first. A failed call or a null name gives "(none)", which keeps the wstring from being
// built on null and prints readably in a failed comparison.
std::wstring NameOf(IAccessible* object, LONG id) {
  BSTR name = nullptr;
  if (FAILED(object->get_accName(Child(id), &name)) || !name) return L"(none)";
  std::wstring text(name, SysStringLen(name));
  SysFreeString(name);
  return text;
}

// A role may also come back as a string, so the variant's type is checked before lVal is read. The
// -1 matches no ROLE_SYSTEM value.
LONG RoleOf(IAccessible* object, LONG id) {
  VARIANT role;
  VariantInit(&role);
  if (FAILED(object->get_accRole(Child(id), &role)) || role.vt != VT_I4) return -1;
  return role.lVal;
}

// The answer is a set of STATE_SYSTEM bits. 0 is a real state here, that of an enabled button at
// rest, so a failed call has to answer -1 instead.
LONG StateOf(IAccessible* object, LONG id) {
  VARIANT state;
  VariantInit(&state);
  if (FAILED(object->get_accState(Child(id), &state)) || state.vt != VT_I4) return -1;
  return state.lVal;
}

// The child at a screen point: its id, CHILDID_SELF, or -1 for none.
LONG ChildAt(IAccessible* object, POINT screen) {
  VARIANT child;
  VariantInit(&child);
  // A point outside the object is answered with S_FALSE, which SUCCEEDED would let through, so the
  // result is compared with S_OK itself.
  if (object->accHitTest(screen.x, screen.y, &child) != S_OK || child.vt != VT_I4) return -1;
  return child.lVal;
}

// The child reached from one by a direction, or -1 for none.
LONG Navigate(IAccessible* object, LONG from, long direction) {
  VARIANT to;
  VariantInit(&to);
  // S_FALSE is a success code too: it says that nothing lies in that direction, and it becomes -1
  // here.
  if (object->accNavigate(direction, Child(from), &to) != S_OK || to.vt != VT_I4) return -1;
  return to.lVal;
}

// The tabs' routines count their runs.
int g_tabRuns[2] = {};
void CountFirstTab() { ++g_tabRuns[0]; }
void CountSecondTab() { ++g_tabRuns[1]; }

// A window with close 1, maximise 2, (restore, hidden), minimise 3, main
// menu 4, help 5, and the tabs "图标" 6 (selected) and "第二" 7 (with a
// page), each with a routine; the status text is no child.
class AccessibleFrame : public ::testing::Test {
 protected:
  static constexpr LONG kChildren = 7;
  static constexpr LONG kSecondTab = 7;

  // COM must be up before the accessible object is asked for. The tabs are added after the
  // buttons, so they are the last two items of the record, which TabItem relies on.
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    ASSERT_TRUE(
        window_.Attach(test::AttachOptions().Minimize(true).Maximize(true).Help().MainMenu()));
    ASSERT_EQ(Skin().AddTab(w(), "图标", nullptr, 0, std::nullopt, CountFirstTab), 1);
    ASSERT_EQ(Skin().AddTab(w(), "第二", nullptr, 0, page_.get(), CountSecondTab), 1);
    SetWindowTextW(w(), L"杀敌图标");
    // The id from the header: the linked IID_IAccessible is a jump stub on
    // x86_64 mingw-w64.
    ASSERT_EQ(
        AccessibleObjectFromWindow(w(), static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(object_.GetAddressOf())),
        S_OK);
    ASSERT_TRUE(object_);
  }
  // The object is released while COM is still initialised. The window and the page are members, so
  // they outlive this call and go with the fixture.
  void TearDown() override {
    object_.Reset();
    CoUninitialize();
  }

  HWND w() const { return window_.get(); }
  IAccessible* object() const { return object_.Get(); }
  // The index counts from 1. With nine items in the record, the hidden restore button and the
  // status text among them, index 1 gives item 8, the first tab, and index 2 gives item 9, the
  // second.
  const SkinItem& TabItem(int index) const {
    const WindowRecord& record = *FindRecord(w());
    return record.Item(record.nItemCount - 2 + index);
  }

  AttachedWindow window_{100, 120, 623, 462};
  test::TestWindow page_{0, 0, 100, 100, WS_POPUP};
  ComPtr<IAccessible> object_;
};

struct ChildCase {
  LONG id;
  const wchar_t* name;
  LONG role;
  std::int32_t button;  // 0: a tab
};

// Child ids and record positions differ: the hidden restore button takes a position but no id, so
// minimise is child 3 and yet item 4. That is why the expected places are looked up by button kind
// and not by child id.
TEST_F(AccessibleFrame, NamesRolesAndPlacesEveryVisibleButtonAndTab) {
  const ChildCase cases[] = {
      {1, L"关闭", ROLE_SYSTEM_PUSHBUTTON, kCloseButton},
      {2, L"最大化", ROLE_SYSTEM_PUSHBUTTON, kMaximizeButton},
      {3, L"最小化", ROLE_SYSTEM_PUSHBUTTON, kMinimizeButton},
      {4, L"主菜单", ROLE_SYSTEM_PUSHBUTTON, kMainMenuButton},
      {5, L"帮助", ROLE_SYSTEM_PUSHBUTTON, kHelpButton},
      {6, L"图标", ROLE_SYSTEM_PAGETAB, 0},
      {7, L"第二", ROLE_SYSTEM_PAGETAB, 0},
  };
  LONG count = 0;
  ASSERT_EQ(object()->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, kChildren);
  EXPECT_EQ(NameOf(object(), CHILDID_SELF), L"杀敌图标");
  EXPECT_EQ(RoleOf(object(), CHILDID_SELF), ROLE_SYSTEM_CLIENT);
  for (const ChildCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(NameOf(object(), c.id), c.name);
    EXPECT_EQ(RoleOf(object(), c.id), c.role);
    IDispatch* element = nullptr;
    // S_FALSE tells the caller that the child has no object of its own and must be reached through
    // the parent with its id.
    EXPECT_EQ(object()->get_accChild(Child(c.id), &element), S_FALSE) << "a simple element";
    // For the tabs, id 6 becomes index 1 and id 7 becomes index 2.
    const SkinItem& item =
        c.button ? FindRecord(w())->Item(test::PositionOfButton(w(), c.button)) : TabItem(c.id - 5);
    // The record holds places relative to the window, while accLocation answers in screen
    // coordinates.
    const POINT topLeft = test::ScreenPoint(w(), {item.nLeft, item.nTop});
    long left = 0, top = 0, width = 0, height = 0;
    ASSERT_EQ(object()->accLocation(&left, &top, &width, &height, Child(c.id)), S_OK);
    EXPECT_EQ(left, topLeft.x);
    EXPECT_EQ(top, topLeft.y);
    EXPECT_EQ(width, item.nWidth);
    EXPECT_EQ(height, item.nHeight);
    // The hit test must lead back from the middle of the item to the id it was asked about.
    EXPECT_EQ(ChildAt(object(), test::ScreenPoint(w(), test::CentreOf(item))), c.id);
  }
  BSTR none = nullptr;
  // Ids run from 1 to 7, so 8 is the first that names nothing.
  EXPECT_EQ(object()->get_accName(Child(kChildren + 1), &none), E_INVALIDARG);
  EXPECT_EQ(ChildAt(object(), test::ScreenPoint(w(), {300, 40})), CHILDID_SELF)
      << "the banner between items";
  EXPECT_EQ(ChildAt(object(), test::ScreenPoint(w(), {-5, 40})), -1) << "off the window";

  EXPECT_EQ(Navigate(object(), CHILDID_SELF, NAVDIR_FIRSTCHILD), 1);
  EXPECT_EQ(Navigate(object(), CHILDID_SELF, NAVDIR_LASTCHILD), kChildren);
  // Siblings follow the order of the ids, and the walk ends at 1 and at 7 without wrapping round.
  EXPECT_EQ(Navigate(object(), 3, NAVDIR_NEXT), 4);
  EXPECT_EQ(Navigate(object(), 3, NAVDIR_PREVIOUS), 2);
  EXPECT_EQ(Navigate(object(), 1, NAVDIR_PREVIOUS), -1);
  EXPECT_EQ(Navigate(object(), kChildren, NAVDIR_NEXT), -1);

  // Maximised, the restore button takes the maximise button's place.
  SendMessageA(w(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  // One button hides as the other appears, so id 2 changes its name, the later ids keep theirs and
  // the count stays at 7.
  EXPECT_EQ(NameOf(object(), 2), L"还原");
  ASSERT_EQ(object()->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, kChildren);
}

TEST_F(AccessibleFrame, StatesFollowTheMouseTheSelectedTabAndTheWindowsEnabling) {
  const LONG tab = STATE_SYSTEM_SELECTABLE;
  EXPECT_EQ(StateOf(object(), 1), 0);
  EXPECT_EQ(StateOf(object(), 6), tab | STATE_SYSTEM_SELECTED);
  EXPECT_EQ(StateOf(object(), kSecondTab), tab);

  const POINT close = test::CentreOfButton(w(), kCloseButton);
  test::SendMouse(w(), WM_MOUSEMOVE, close.x, close.y);
  EXPECT_EQ(StateOf(object(), 1), STATE_SYSTEM_HOTTRACKED);
  test::SendMouse(w(), WM_LBUTTONDOWN, close.x, close.y);
  EXPECT_EQ(StateOf(object(), 1), STATE_SYSTEM_HOTTRACKED | STATE_SYSTEM_PRESSED);
  test::SendMouse(w(), WM_LBUTTONUP, 300, 200);  // let go off the button: no click
  EXPECT_EQ(StateOf(object(), 1), 0);

  EnableWindow(w(), FALSE);
  // Disabling the window must show on the object itself, on a button and on a tab. The LONG{}
  // wrappers give the list a single element type.
  for (LONG id : {LONG{CHILDID_SELF}, LONG{1}, LONG{6}}) {
    EXPECT_NE(StateOf(object(), id) & STATE_SYSTEM_UNAVAILABLE, 0) << id;
  }
  EnableWindow(w(), TRUE);
  EXPECT_EQ(StateOf(object(), 1), 0);
}

struct ActionCase {
  const char* what;
  LONG id;
  bool select;     // accSelect in place of the default action
  WPARAM command;  // 0: none
  int firstTabRuns, secondTabRuns;
  bool secondTabSelected;
};

TEST_F(AccessibleFrame, TheDefaultActionDoesWhatAClickDoesOnTheWindowsOwnTurn) {
  const ActionCase cases[] = {
      {"close", 1, false, SC_CLOSE, 0, 0, false},
      {"minimise", 3, false, SC_MINIMIZE, 0, 0, false},
      {"the selected tab: nothing, as with the mouse", 6, false, 0, 0, 0, false},
      {"another tab", kSecondTab, false, 0, 0, 1, true},
      {"another tab, selected", kSecondTab, true, 0, 0, 1, true},
  };
  for (const ActionCase& c : cases) {
    SCOPED_TRACE(c.what);
    // One window serves all the cases, so each starts again from the first tab selected and the
    // window restored, whatever the case before it did.
    ASSERT_EQ(Skin().SelectTab(w(), "图标"), 1);
    SendMessageA(w(), WM_SYSCOMMAND, SC_RESTORE, 0);
    // The restore just sent is a system command too. The log and the run counts are emptied after
    // the preparation, so that what they hold later comes from the action alone.
    window_.ClearMessages();
    std::fill(std::begin(g_tabRuns), std::end(g_tabRuns), 0);
    BSTR action = nullptr;
    ASSERT_EQ(object()->get_accDefaultAction(Child(c.id), &action), S_OK);
    EXPECT_GT(SysStringLen(action), 0u);
    SysFreeString(action);
    if (c.select) {
      EXPECT_EQ(object()->accSelect(SELFLAG_TAKESELECTION, Child(c.id)), S_OK);
    } else {
      EXPECT_EQ(object()->accDoDefaultAction(Child(c.id)), S_OK);
    }
    // The call may only post its work. Before the queue is pumped neither a command nor a run of
    // the second tab's routine may show, and afterwards both must match the case.
    EXPECT_TRUE(window_.SystemCommands().empty()) << "not inside the screen reader's call";
    EXPECT_EQ(g_tabRuns[1], 0) << "not inside the screen reader's call";
    test::PumpMessages();
    EXPECT_EQ(window_.SystemCommands(),
              c.command ? std::vector<WPARAM>{c.command} : std::vector<WPARAM>{});
    EXPECT_EQ(g_tabRuns[0], c.firstTabRuns);
    EXPECT_EQ(g_tabRuns[1], c.secondTabRuns);
    EXPECT_EQ(TabItem(2).bSelected != 0, c.secondTabSelected);
  }
  EXPECT_EQ(object()->accDoDefaultAction(Child(kChildren + 1)), E_INVALIDARG);
}

TEST(AccessibleFrameAnswers, TwentyThousandUncollectedRequestsKeepMemoryAndAtomsBounded) {
  constexpr int kRequests = 20000;
  constexpr int kWarmRequests = 100;
  // A handful of uncollected answers may stay; 20,000 filled the desktop's
  // atom table and grew the program by 10 MB.
  constexpr int kMostUncollected = 16;
  constexpr size_t kMostGrowth = 1 << 20;
  // The requests take some 30 s here: an answer is a marshalled object, a
  // file mapping and an atom.
  constexpr DWORD kFloodMilliseconds = 300000;
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  {
    AttachedWindow window;
    ASSERT_TRUE(
        window.Attach(test::AttachOptions().Minimize(true).Maximize(true).Help().MainMenu()));
    const std::string w = test::PeerArg(window.get());
    // One object per window, however often it is asked for.
    auto ask = [&window] {
      ComPtr<IUnknown> object;
      AccessibleObjectFromWindow(window.get(), static_cast<DWORD>(OBJID_CLIENT), IID_IUnknown,
                                 reinterpret_cast<void**>(object.GetAddressOf()));
      return object;
    };
    const ComPtr<IUnknown> first = ask();
    ASSERT_TRUE(first);
    EXPECT_EQ(ask().Get(), first.Get());
    // What answering makes once.
    EXPECT_LE(test::RunPeer(" getobject " + w + " " + std::to_string(kWarmRequests),
                            test::PeerWait::kPumping),
              kMostUncollected);
    const size_t before = test::PrivateBytes();
    const int uncollected = test::RunPeer(" getobject " + w + " " + std::to_string(kRequests),
                                          test::PeerWait::kPumping, kFloodMilliseconds);
    EXPECT_GE(uncollected, 0) << "the requests were answered in time";
    EXPECT_LE(uncollected, kMostUncollected) << "answers still held as global atoms";
    EXPECT_LE(test::PrivateBytes(), before + kMostGrowth);
    // The desktop's atom table, shared by every program, still takes a new
    // atom.
    const ATOM probe = GlobalAddAtomW(L"AccessibleAnswersAtomProbe");
    EXPECT_NE(probe, 0) << "the global atom table is full";
    if (probe) GlobalDeleteAtom(probe);
    // A screen reader that asks afterwards still gets the frame's object.
    EXPECT_EQ(test::RunPeer(" access " + w, test::PeerWait::kPumping), 0);
  }
  CoUninitialize();
}

}  // namespace
