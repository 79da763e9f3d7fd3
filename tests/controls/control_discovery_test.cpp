// Walking real window trees: which windows get which procedure, and how
// skinned buttons answer mouse and check messages. A recording procedure
// installed below the engine's shows what the engine forwards.
#include "skin/controls/control_discovery.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "skin/core/drawing_resources.h"
#include "skin/core/skin_manager.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "tests/support/test_windows.h"
#include "win32/scoped_gdi.h"

using namespace skin;

namespace {

// Builds real parent, page and button windows, lets SkinChildrenOf walk them and checks the
// procedures, styles and properties it leaves behind. SpyProc is put on a window before the walk,
// so the engine's procedure ends up above it and whatever the engine forwards lands in g_seen. The
// button tests send mouse and check messages and compare the window properties with that record.
// The record and the watched page are globals shared by all tests, so the fixture resets them
// before each one.
struct Seen {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// Messages of all spied windows in order of arrival. Tests clear it just before the step they want
// to look at.
std::vector<Seen> g_seen;

// While set: for every style change, whether this window was subclassed by
// the engine at that moment.
HWND g_watchedPage = nullptr;
// Gets one entry for each style change of any spied window, so its length also tells how many
// changes there were.
std::vector<bool> g_pageSubclassedAtStyleChange;

// A property of its own, apart from prop::kPreviousProc, so the spy and the engine each keep their
// own link of the chain on the same window.
constexpr char kSpyPrevious[] = "ControlsTest_SpyPrevious";

// Records before it forwards, so messages sent while this one is handled come after it in g_seen.
// On a skinned button the chain is engine, spy, then the system's button procedure.
LRESULT CALLBACK SpyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  g_seen.push_back({window, message, wParam, lParam});
  // Setting a window's style sends this message at once, so the page is looked at in the middle of
  // the walk, not after it.
  if (message == WM_STYLECHANGED && g_watchedPage) {
    g_pageSubclassedAtStyleChange.push_back(ReadProp(g_watchedPage, prop::kPreviousProc) != 0);
  }
  return CallWindowProcA(ReadPropAs<WNDPROC>(window, kSpyPrevious), window, message, wParam,
                         lParam);
}

// Puts the recording procedure in front of the window's own; the engine
// subclasses over it later.
void Spy(HWND window) {
  // SetWindowLongPtrA returns the procedure it replaces, which is what SpyProc needs to pass
  // messages on.
  WriteProp(window, kSpyPrevious,
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SpyProc)));
}

// Returns copies, so the result stays valid when g_seen is cleared or grows.
std::vector<Seen> SeenBy(HWND window, UINT message) {
  std::vector<Seen> found;
  for (const Seen& s : g_seen) {
    if (s.window == window && s.message == message) found.push_back(s);
  }
  return found;
}

WNDPROC ProcOf(HWND window) {
  return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
}

// Nonzero once the engine has subclassed the window.
std::intptr_t Previous(HWND window) { return ReadProp(window, prop::kPreviousProc); }

// Registers the class on first use and tries again on the next call if that failed. Its procedure
// is plain DefWindowProcA, which lets tests name the exact procedure a page had before the walk.
const char* PageClass() {
  static const char kName[] = "ControlsTestPage";
  static bool registered = false;
  if (!registered) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kName;
    registered = RegisterClassA(&windowClass) != 0;
  }
  return kName;
}

// For a child window the menu argument carries the control id, which later comes back in
// WM_COMMAND.
HWND MakeChild(HWND parent, const char* className, const char* text, LONG style, int id, int x = 10,
               int y = 10, int width = 80, int height = 24) {
  return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                         parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleA(nullptr), nullptr);
}

HWND MakeButton(HWND parent, LONG style, int id = 100) {
  return MakeChild(parent, "Button", "Press", style, id);
}

// A bitmap in a memory DC, like the screen.
class Canvas {
 public:
  // The bitmap is made from the screen DC, because a fresh memory DC holds a monochrome bitmap and
  // one made from it would have no colours.
  Canvas(int width, int height)
      : screen_(nullptr),
        memory_(screen_.get()),
        bitmap_(CreateCompatibleBitmap(screen_.get(), width, height)),
        selection_(memory_.get(), bitmap_.get()) {}
  HDC dc() const { return memory_.get(); }

 private:
  // The order of these members matters. They are built from top to bottom and destroyed in
  // reverse, so the bitmap is taken out of the DC before either of them is deleted.
  win32::ScopedWindowDC screen_;
  win32::ScopedMemoryDC memory_;
  win32::ScopedBitmap bitmap_;
  win32::ScopedSelection selection_;
};

HWND MakePage(HWND parent) { return MakeChild(parent, PageClass(), "", 0, 0, 0, 0, 300, 200); }

class ControlDiscovery : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureSkin();
    // A real mouse over a test window would send it moves and hovers.
    SetCursorPos(0, 0);
    g_seen.clear();
    g_watchedPage = nullptr;
    g_pageSubclassedAtStyleChange.clear();
  }
  // Runs before parent_ is destroyed, so spied windows that still get messages then no longer look
  // at the page.
  void TearDown() override { g_watchedPage = nullptr; }

  // Destroying it takes the child windows along, so tests need not destroy their buttons.
  test::TestWindow parent_{50, 50, 400, 300};
};

// The push-like bit turns check boxes and radio buttons into push buttons but does not make a
// group box skinnable. The type is judged with its fifth bit: 0x10 together with a push type is
// not skinned.
TEST(ControlKindOfButtonStyle, FollowsTheButtonTypeAndPushLike) {
  struct Case {
    const char* what;
    LONG style;
    ControlKind kind;
  } cases[] = {
      {"push button", BS_PUSHBUTTON, kPushButtonKind},
      {"default push button", BS_DEFPUSHBUTTON, kPushButtonKind},
      {"push button, push-like", BS_PUSHBUTTON | BS_PUSHLIKE, kPushButtonKind},
      {"window and alignment bits", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | BS_CENTER,
       kPushButtonKind},
      {"check box", BS_CHECKBOX, kCheckBoxKind},
      {"auto check box", BS_AUTOCHECKBOX, kCheckBoxKind},
      {"three-state", BS_3STATE, kCheckBoxKind},
      {"auto three-state, text left", BS_AUTO3STATE | BS_LEFTTEXT, kCheckBoxKind},
      {"push-like check box", BS_CHECKBOX | BS_PUSHLIKE, kPushButtonKind},
      {"push-like auto three-state", BS_AUTO3STATE | BS_PUSHLIKE, kPushButtonKind},
      {"radio button", BS_RADIOBUTTON, kRadioButtonKind},
      {"auto radio button", BS_AUTORADIOBUTTON, kRadioButtonKind},
      {"push-like radio button", BS_RADIOBUTTON | BS_PUSHLIKE, kPushButtonKind},
      {"push-like auto radio button", BS_AUTORADIOBUTTON | BS_PUSHLIKE, kPushButtonKind},
      {"group box", BS_GROUPBOX, kNotSkinned},
      {"push-like group box", BS_GROUPBOX | BS_PUSHLIKE, kNotSkinned},
      {"user button", BS_USERBUTTON, kNotSkinned},
      {"owner-drawn button", BS_OWNERDRAW, kNotSkinned},
      {"type 0x0C", 0x0C, kNotSkinned},
      {"the fifth type bit with a push type", 0x10 | BS_DEFPUSHBUTTON, kNotSkinned},
      {"the fifth type bit with a check type", 0x10 | BS_CHECKBOX | BS_PUSHLIKE, kNotSkinned},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ControlKindOfButtonStyle(c.style), c.kind) << c.what;
  }
}

TEST_F(ControlDiscovery, PushButtonsBecomeOwnerDrawnAndOtherButtonsStaySystemDrawn) {
  struct Case {
    const char* what;
    LONG style;
    // The check given to the button before the walk, and below it the value expected in
    // prop::kChecked. An indeterminate check (2) is stored as 1. For rows that are not skinned the
    // stored value is not compared.
    WPARAM checkBefore;
    bool skinned;
    std::intptr_t storedCheck;
  } cases[] = {
      {"default push button", BS_DEFPUSHBUTTON, BST_UNCHECKED, true, 0},
      {"push-like radio button, checked", BS_RADIOBUTTON | BS_PUSHLIKE, BST_CHECKED, true, 1},
      {"push-like check box", BS_AUTOCHECKBOX | BS_PUSHLIKE, BST_UNCHECKED, true, 0},
      {"push-like three-state, indeterminate", BS_3STATE | BS_PUSHLIKE, BST_INDETERMINATE, true, 1},
      {"check box", BS_AUTOCHECKBOX, BST_CHECKED, false, 0},
      {"radio button", BS_AUTORADIOBUTTON, BST_UNCHECKED, false, 0},
      {"group box", BS_GROUPBOX, BST_UNCHECKED, false, 0},
  };
  std::vector<HWND> buttons;
  std::vector<LONG> stylesBefore;
  std::vector<WNDPROC> procsBefore;
  int id = 100;
  for (const Case& c : cases) {
    HWND button = MakeButton(parent_.get(), c.style, id++);
    // Set while the system still keeps the check, so the walk has to carry it over into the
    // property.
    SendMessageA(button, BM_SETCHECK, c.checkBefore, 0);
    buttons.push_back(button);
    stylesBefore.push_back(GetWindowLongA(button, GWL_STYLE));
    procsBefore.push_back(ProcOf(button));
  }
  HWND label = MakeChild(parent_.get(), "Static", "label", 0, 0);
  const WNDPROC labelProc = ProcOf(label);
  const WNDPROC parentProc = ProcOf(parent_.get());

  SkinChildrenOf(parent_.get());

  for (size_t i = 0; i < buttons.size(); ++i) {
    const Case& c = cases[i];
    HWND button = buttons[i];
    const LONG style = GetWindowLongA(button, GWL_STYLE);
    // Each button is subclassed, skinned or not. They differ in the procedure they get and in
    // whether the style changes.
    EXPECT_EQ(Previous(button), reinterpret_cast<std::intptr_t>(procsBefore[i])) << c.what;
    if (c.skinned) {
      EXPECT_EQ(style & 0x0F, BS_OWNERDRAW) << c.what;
      // Only the four type bits may differ; alignment, visibility and the push-like bit have to
      // survive.
      EXPECT_EQ(style & ~0x0F, stylesBefore[i] & ~0x0F) << c.what << ": other style bits";
      EXPECT_EQ(ReadProp(button, prop::kControlKind), kPushButtonKind) << c.what;
      EXPECT_EQ(ReadProp(button, prop::kChecked), c.storedCheck) << c.what;
      EXPECT_EQ(ProcOf(button), &ControlProc) << c.what;
    } else {
      EXPECT_EQ(style, stylesBefore[i]) << c.what;
      EXPECT_EQ(ReadProp(button, prop::kControlKind), 0) << c.what;
      EXPECT_EQ(ProcOf(button), &ContainerProc) << c.what;
      // The system button still keeps its own check, through ContainerProc.
      EXPECT_EQ(static_cast<WPARAM>(SendMessageA(button, BM_GETCHECK, 0, 0)), c.checkBefore)
          << c.what;
    }
  }
  EXPECT_EQ(ProcOf(label), &ContainerProc);
  EXPECT_EQ(Previous(label), reinterpret_cast<std::intptr_t>(labelProc));
  EXPECT_EQ(GetWindowTextCopy(label), "label");
  EXPECT_EQ(ProcOf(parent_.get()), &ContainerProc);
  EXPECT_EQ(Previous(parent_.get()), reinterpret_cast<std::intptr_t>(parentProc));
}

// The page holds two buttons with an inner page between them, and the inner page holds a third
// button. This catches a walk that subclasses a page after its first button or before going into
// the inner page.
TEST_F(ControlDiscovery, ReachesButtonsInsidePagesBeforeSubclassingThePages) {
  HWND page = MakePage(parent_.get());
  HWND first = MakeButton(page, BS_PUSHBUTTON, 101);
  HWND inner = MakePage(page);
  HWND nested = MakeButton(inner, BS_PUSHBUTTON, 102);
  HWND last = MakeButton(page, BS_DEFPUSHBUTTON, 103);
  // Has to come before the walk. Installed later, the spy would sit above the engine's procedure
  // and see messages whether or not they are forwarded.
  for (HWND button : {first, nested, last}) Spy(button);
  g_watchedPage = page;

  SkinChildrenOf(parent_.get());

  // One style change per button, each before the page got its procedure.
  EXPECT_EQ(g_pageSubclassedAtStyleChange, std::vector<bool>(3, false));
  for (HWND button : {first, nested, last}) {
    EXPECT_EQ(ProcOf(button), &ControlProc);
    EXPECT_EQ(ReadPropAs<WNDPROC>(button, prop::kPreviousProc), &SpyProc);
    EXPECT_EQ(ReadProp(button, prop::kControlKind), kPushButtonKind);
  }
  for (HWND container : {parent_.get(), page, inner}) {
    EXPECT_EQ(ProcOf(container), &ContainerProc);
    EXPECT_EQ(ReadPropAs<WNDPROC>(container, prop::kPreviousProc), &DefWindowProcA);
  }
}

TEST_F(ControlDiscovery, ASecondWalkSubclassesNothingAgainAndKeepsTheChecks) {
  HWND page = MakePage(parent_.get());
  HWND checked = MakeButton(page, BS_PUSHBUTTON, 101);
  HWND unchecked = MakeButton(page, BS_AUTOCHECKBOX | BS_PUSHLIKE, 102);
  HWND system = MakeButton(page, BS_AUTOCHECKBOX, 103);
  const HWND windows[] = {parent_.get(), page, checked, unchecked, system};

  SkinChildrenOf(parent_.get());
  // Changes a check between the walks. A second walk that initialised the properties again would
  // lose this 1.
  SendMessageA(checked, BM_SETCHECK, BST_CHECKED, 0);
  std::vector<WNDPROC> procs;
  std::vector<std::intptr_t> previous;
  for (HWND w : windows) {
    procs.push_back(ProcOf(w));
    previous.push_back(Previous(w));
  }

  SkinChildrenOf(parent_.get());

  for (size_t i = 0; i < procs.size(); ++i) {
    EXPECT_EQ(ProcOf(windows[i]), procs[i]) << "window " << i;
    EXPECT_EQ(Previous(windows[i]), previous[i]) << "window " << i;
  }
  EXPECT_EQ(ReadProp(checked, prop::kChecked), 1);
  EXPECT_EQ(ReadProp(unchecked, prop::kChecked), 0);
  EXPECT_EQ(SendMessageA(checked, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(GetWindowLongA(checked, GWL_STYLE) & 0x0F, BS_OWNERDRAW);
  EXPECT_EQ(GetWindowLongA(system, GWL_STYLE) & 0x0F, BS_AUTOCHECKBOX);
}

// The later call must change neither the procedure nor the stored link. Were the link overwritten
// with ControlProc, a procedure that forwards through this property would end up calling itself.
TEST_F(ControlDiscovery, SubclassWindowKeepsTheFirstProcedure) {
  HWND label = MakeChild(parent_.get(), "Static", "label", 0, 0);
  const WNDPROC original = ProcOf(label);
  SubclassWindow(label, ControlProc);
  SubclassWindow(label, ContainerProc);
  EXPECT_EQ(ProcOf(label), &ControlProc);
  EXPECT_EQ(ReadPropAs<WNDPROC>(label, prop::kPreviousProc), original);
}

// A push button and its parent, both spied on and then skinned. The parent is spied on as well
// because click notifications go there. The record is cleared last, so the messages of the set-up
// do not count.
class SkinnedButton : public ControlDiscovery {
 protected:
  void SetUp() override {
    ControlDiscovery::SetUp();
    button_ = MakeButton(parent_.get(), BS_PUSHBUTTON, kId);
    Spy(button_);
    Spy(parent_.get());
    SkinChildrenOf(parent_.get());
    g_seen.clear();
  }
  // 0 is normal, 1 is hot and 2 is pressed.
  std::intptr_t State() const { return ReadProp(button_, prop::kDrawState); }
  // 1 from the first mouse move until the mouse leaves.
  std::intptr_t Tracking() const { return ReadProp(button_, prop::kTrackingHover); }
  std::intptr_t Checked() const { return ReadProp(button_, prop::kChecked); }

  static constexpr int kId = 321;
  HWND button_ = nullptr;
};

// Here all three check values are kept as they are, including indeterminate, unlike the walk,
// which stores 2 as 1.
TEST_F(SkinnedButton, AnswersTheCheckFromItsProperty) {
  for (WPARAM value : {WPARAM{BST_CHECKED}, WPARAM{BST_UNCHECKED}, WPARAM{BST_INDETERMINATE}}) {
    g_seen.clear();
    SendMessageA(button_, BM_SETCHECK, value, 0);
    EXPECT_EQ(Checked(), static_cast<std::intptr_t>(value));
    EXPECT_EQ(static_cast<WPARAM>(SendMessageA(button_, BM_GETCHECK, 0, 0)), value);
    const std::vector<Seen> set = SeenBy(button_, BM_SETCHECK);
    ASSERT_EQ(set.size(), 1u) << "BM_SETCHECK is forwarded";
    EXPECT_EQ(set[0].wParam, value);
    EXPECT_TRUE(SeenBy(button_, BM_GETCHECK).empty()) << "BM_GETCHECK is not forwarded";
  }
  // Writes the property without sending a message, so the answer below can come from nowhere but
  // the property.
  WriteProp(button_, prop::kChecked, 1);
  EXPECT_EQ(SendMessageA(button_, BM_GETCHECK, 0, 0), 1);
}

// The steps form one sequence, each starting from the state the one before left. A move only
// starts the tracking; the hover message makes the button hot. A press works without a hover
// before it and does not start the tracking.
TEST_F(SkinnedButton, FollowsTheMouseThroughItsStates) {
  struct Step {
    const char* what;
    UINT message;
    WPARAM wParam;
    std::intptr_t state;
    std::intptr_t tracking;
  } steps[] = {
      {"move", WM_MOUSEMOVE, 0, 0, 1},
      {"hover", WM_MOUSEHOVER, 0, 1, 1},
      {"second move", WM_MOUSEMOVE, 0, 1, 1},
      {"press", WM_LBUTTONDOWN, MK_LBUTTON, 2, 1},
      {"release", WM_LBUTTONUP, 0, 1, 1},
      {"leave", WM_MOUSELEAVE, 0, 0, 0},
      {"press without hover", WM_LBUTTONDOWN, MK_LBUTTON, 2, 0},
      {"leave while pressed", WM_MOUSELEAVE, 0, 0, 0},
  };
  for (const Step& s : steps) {
    g_seen.clear();
    SendMessageA(button_, s.message, s.wParam, MAKELPARAM(5, 5));
    EXPECT_EQ(State(), s.state) << s.what;
    EXPECT_EQ(Tracking(), s.tracking) << s.what;
    EXPECT_EQ(SeenBy(button_, s.message).size(), 1u) << s.what << " is forwarded";
  }
  // The last press has no release, and the system's button procedure captures the mouse on a
  // press.
  ReleaseCapture();
}

TEST_F(SkinnedButton, ArmsHoverAndLeaveTrackingOnMoves) {
  ShowWindow(parent_.get(), SW_SHOWNORMAL);
  UpdateWindow(parent_.get());
  RECT box;
  GetWindowRect(button_, &box);
  SetCursorPos(box.left + 5, box.top + 5);
  test::PumpMessages();
  g_seen.clear();

  SendMessageA(button_, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));

  TRACKMOUSEEVENT query = {};
  query.cbSize = sizeof query;
  query.dwFlags = TME_QUERY;
  ASSERT_TRUE(TrackMouseEvent(&query));
  EXPECT_EQ(query.hwndTrack, button_);
  EXPECT_EQ(query.dwFlags & TME_LEAVE, DWORD{TME_LEAVE});
  // The hover time is 5 ms: on a loaded machine it may run out before the
  // query, which then finds the hover done and its message on the way.
  MSG hover;
  if ((query.dwFlags & TME_HOVER) == 0) {
    EXPECT_TRUE(test::PumpUntil([&] {
      return PeekMessageA(&hover, button_, WM_MOUSEHOVER, WM_MOUSEHOVER, PM_NOREMOVE) ||
             !SeenBy(button_, WM_MOUSEHOVER).empty();
    })) << "the move armed no hover";
  } else {
    EXPECT_EQ(query.dwHoverTime, 5u);
  }
  EXPECT_EQ(Tracking(), 1);
  SetCursorPos(0, 0);
}

// The check toggles wherever the button is released, while the click reaches the parent only for a
// release inside. Any nonzero check clears, so 2 becomes 0, not 1. The button ends up hot in
// either case.
TEST_F(SkinnedButton, PressAndReleaseClickAndToggleTheCheck) {
  struct Case {
    const char* what;
    LPARAM releasedAt;
    std::intptr_t checkBefore;
    std::intptr_t checkAfter;
    bool clicked;
  } cases[] = {
      {"released over the button", MAKELPARAM(5, 5), 0, 1, true},
      {"released over the button again", MAKELPARAM(5, 5), 1, 0, true},
      {"released outside the button", MAKELPARAM(300, 200), 0, 1, false},
      {"an indeterminate check clears", MAKELPARAM(5, 5), 2, 0, true},
  };
  for (const Case& c : cases) {
    // Written directly rather than with BM_SETCHECK, so the one such message found later is the
    // toggle.
    WriteProp(button_, prop::kChecked, c.checkBefore);
    g_seen.clear();

    SendMessageA(button_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(State(), 2) << c.what;
    SendMessageA(button_, WM_LBUTTONUP, 0, c.releasedAt);
    EXPECT_EQ(State(), 1) << c.what;
    EXPECT_EQ(Checked(), c.checkAfter) << c.what;

    const std::vector<Seen> set = SeenBy(button_, BM_SETCHECK);
    ASSERT_EQ(set.size(), 1u) << c.what << ": the toggle goes through BM_SETCHECK";
    EXPECT_EQ(static_cast<std::intptr_t>(set[0].wParam), c.checkAfter) << c.what;

    size_t clicks = 0;
    for (const Seen& s : SeenBy(parent_.get(), WM_COMMAND)) {
      // WM_COMMAND packs the control id into the low word and the notification into the high word,
      // with the button's window in lParam.
      if (LOWORD(s.wParam) == kId && HIWORD(s.wParam) == BN_CLICKED &&
          reinterpret_cast<HWND>(s.lParam) == button_) {
        ++clicks;
      }
    }
    EXPECT_EQ(clicks, c.clicked ? 1u : 0u) << c.what;
    // Brings the button back to normal for the next case.
    SendMessageA(button_, WM_MOUSELEAVE, 0, 0);
  }
}

// Each step starts from the state before it, the first from 0. So {1, true} is a change and the
// {1, false} after it is not.
TEST_F(SkinnedButton, RepaintsOnlyWhenTheStateChanges) {
  ShowWindow(parent_.get(), SW_SHOWNORMAL);
  UpdateWindow(parent_.get());
  test::PumpMessages();
  RECT client;
  GetClientRect(button_, &client);

  struct Step {
    int state;
    bool repaints;
  } steps[] = {{1, true}, {1, false}, {2, true}, {0, true}, {0, false}};
  for (const Step& s : steps) {
    // Empties the update region, so what is found afterwards comes from SetDrawState alone.
    ValidateRect(button_, nullptr);
    g_seen.clear();
    SetDrawState(button_, s.state);
    EXPECT_EQ(State(), s.state);
    RECT update = {};
    EXPECT_EQ(GetUpdateRect(button_, &update, FALSE) != 0, s.repaints) << "state " << s.state;
    if (s.repaints) {
      EXPECT_TRUE(EqualRect(&update, &client)) << "state " << s.state;
      UpdateWindow(button_);
      // The repaint covers the whole client area but asks for no erasing, which would flicker
      // before the face is drawn.
      EXPECT_TRUE(SeenBy(button_, WM_ERASEBKGND).empty()) << "state " << s.state;
    }
  }
}

// Sends the erase message to a 60 x 20 label with an 80 x 30 canvas as its DC, so the canvas shows
// both the fill and where it ends.
TEST_F(ControlDiscovery, ContainersEraseInTheFaceColour) {
  HWND page = MakePage(parent_.get());
  HWND label = MakeChild(page, "Static", "label", 0, 0, 10, 10, 60, 20);
  SkinChildrenOf(parent_.get());
  const COLORREF face = RGB(20, 200, 90);
  Skin().SetFaceColor(face);

  Canvas canvas(80, 30);
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  const RECT all = {0, 0, 80, 30};
  FillRect(canvas.dc(), &all, white);

  const LRESULT result =
      SendMessageA(label, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc()), 0);
  // The skin is shared with the other tests, so the colour goes back before anything is checked.
  Skin().SetFaceColor(kSystemFaceColor);

  EXPECT_EQ(result, 1);
  const test::Pixels pixels = test::ReadPixels(canvas.dc(), 0, 0, 80, 30);
  // A COLORREF keeps red in its low byte, while the pixels read back have it in the high one.
  // RGB(20, 200, 90) becomes 0x14C85A.
  const std::uint32_t faceRgb = GetRValue(face) << 16 | GetGValue(face) << 8 | GetBValue(face);
  EXPECT_EQ(pixels.at(0, 0), faceRgb);
  // The last pixel inside the label. Column 60 and row 20 are the first ones outside.
  EXPECT_EQ(pixels.at(59, 19), faceRgb);
  EXPECT_EQ(pixels.at(60, 0), 0xFFFFFFu) << "only the label's size is filled";
  EXPECT_EQ(pixels.at(0, 20), 0xFFFFFFu) << "only the label's size is filled";
}

}  // namespace
