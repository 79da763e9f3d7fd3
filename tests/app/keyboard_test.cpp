// The catalogue by keyboard and mouse: Tab and Shift+Tab walk the links in
// card order, Enter and Space do what a press does, the focused link shows a
// focus rectangle, Escape closes a preview, F1 asks for help, and a link
// under the mouse looks hovered.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/settings.h"
#include "forms/run_time.h"
#include "tests/app/app_fixture.h"
#include "win32/text_conversion.h"

namespace {

constexpr char kFirstTitle[] = "糖果屋灵狐者杀敌图标";
// Bit 30 of a key message: the key was down already (auto-repeat).
constexpr LPARAM kRepeated = 1 << 30;

// Dispatches what waits in the queue the way the toolkit's message loop
// does: keys go through its pre-translation first.
void PumpAsTheLoopDoes() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (forms::PreTranslateMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// A key pressed and let go, as the system posts it to the focus window (or
// to the window given, when nothing has the focus); with Shift held when
// told.
void PressKey(HWND window, WPARAM key, bool shift = false, LPARAM flags = 0) {
  BYTE saved[256];
  GetKeyboardState(saved);
  if (shift) {
    BYTE held[256];
    std::copy(std::begin(saved), std::end(saved), held);
    held[VK_SHIFT] |= 0x80;
    SetKeyboardState(held);
  }
  const HWND target = GetFocus() ? GetFocus() : window;
  PostMessageA(target, WM_KEYDOWN, key, 1 | flags);
  PostMessageA(target, WM_KEYUP, key, 1 | (LPARAM{1} << 31) | kRepeated);
  PumpAsTheLoopDoes();
  if (shift) SetKeyboardState(saved);
}

// The links in the order of the cards, each card's in reading order:
// "预览图片" and "下载安装" side by side, then the title below them.
std::vector<HWND> LinksInCardOrder(HWND page) {
  std::vector<HWND> links;
  for (int card = 1; card <= 8; ++card) {
    for (test::LinkPlace place : {test::kPreviewLink, test::kDownloadLink, test::kTitleLink}) {
      links.push_back(test::LinkOfCard(page, card, place));
    }
  }
  return links;
}

void Activate(HWND window) {
  SetForegroundWindow(window);
  SetActiveWindow(window);
  SetFocus(window);
  test::PumpMessages(50);
}

using CatalogueKeyboard = test::MainWindowTest;

TEST_F(CatalogueKeyboard, TabAndShiftTabWalkTheLinksInCardOrder) {
  const std::vector<HWND> links = LinksInCardOrder(page());
  ASSERT_EQ(links.size(), 24u);
  Activate(main());
  ASSERT_EQ(GetFocus(), main());
  for (size_t i = 0; i < links.size(); ++i) {
    PressKey(main(), VK_TAB);
    ASSERT_EQ(GetFocus(), links[i]) << "Tab number " << i + 1;
  }
  PressKey(main(), VK_TAB);
  EXPECT_EQ(GetFocus(), links.front()) << "past the last link, the first";
  PressKey(main(), VK_TAB, /*shift=*/true);
  EXPECT_EQ(GetFocus(), links.back()) << "Shift+Tab from the first, the last";
  PressKey(main(), VK_TAB, /*shift=*/true);
  EXPECT_EQ(GetFocus(), links[links.size() - 2]);
}

// The link's client area as it paints now.
test::Pixels PaintedPixels(HWND link) {
  UpdateWindow(link);
  RECT r;
  GetClientRect(link, &r);
  HDC dc = GetDC(link);
  const test::Pixels pixels = test::ReadPixels(dc, 0, 0, r.right, r.bottom);
  ReleaseDC(link, dc);
  return pixels;
}

// The link's ring of pixels one in from its edge: where the focus rectangle
// lies.
std::vector<std::uint32_t> Ring(HWND link) {
  const test::Pixels pixels = PaintedPixels(link);
  std::vector<std::uint32_t> ring;
  for (int x = 1; x < pixels.width - 1; ++x) {
    ring.push_back(pixels.at(x, 1));
    ring.push_back(pixels.at(x, pixels.height - 2));
  }
  return ring;
}

int NotWhite(const std::vector<std::uint32_t>& pixels) {
  constexpr std::uint32_t kWhite = 0xFFFFFF;
  int count = 0;
  for (std::uint32_t pixel : pixels) count += pixel != kWhite;
  return count;
}

// Windows keeps focus rectangles hidden until the keyboard is used, where
// the user asked for that; Wine's windows never hide them (WM_QUERYUISTATE
// answers 0 whatever happens). So the link's procedure is wrapped to answer
// as Windows would, and the main window's to hear what it is told.
LRESULT g_uiState = 0;
WNDPROC g_linkProc = nullptr;
WNDPROC g_mainProc = nullptr;
std::vector<WPARAM> g_uiChanges;

LRESULT CALLBACK LinkWithUiState(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_QUERYUISTATE) return g_uiState;
  return CallWindowProcA(g_linkProc, window, message, wParam, lParam);
}

LRESULT CALLBACK MainHearingUiChanges(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHANGEUISTATE) g_uiChanges.push_back(wParam);
  return CallWindowProcA(g_mainProc, window, message, wParam, lParam);
}

TEST_F(CatalogueKeyboard, TheFocusedLinkShowsAFocusRectangleAsTheUIStateAllows) {
  const HWND link = test::LinkOfCard(page(), 1, test::kTitleLink);
  Activate(main());
  EXPECT_EQ(NotWhite(Ring(link)), 0) << "a focus rectangle without the focus";
  g_uiState = UISF_HIDEFOCUS;
  g_uiChanges.clear();
  g_linkProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(link, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LinkWithUiState)));
  g_mainProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(main(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MainHearingUiChanges)));

  SetFocus(link);  // as a click elsewhere in the program could
  EXPECT_EQ(NotWhite(Ring(link)), 0) << "shown while the UI state hides it";
  PressKey(main(), VK_TAB);
  PressKey(main(), VK_TAB, /*shift=*/true);
  ASSERT_EQ(GetFocus(), link);
  EXPECT_NE(std::find(g_uiChanges.begin(), g_uiChanges.end(),
                      static_cast<WPARAM>(MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS))),
            g_uiChanges.end())
      << "Tab did not ask to show the focus";
  // What Windows sends down from the main window then.
  g_uiState = 0;
  SendMessageA(link, WM_UPDATEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  EXPECT_GT(NotWhite(Ring(link)), 0) << "no focus rectangle once the UI state shows it";
  g_uiState = UISF_HIDEFOCUS;
  SendMessageA(link, WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
  EXPECT_EQ(NotWhite(Ring(link)), 0) << "not hidden again when the UI state changed";

  SetWindowLongPtrA(main(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_mainProc));
  SetWindowLongPtrA(link, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_linkProc));
  // Wine's own UI state shows it; it goes with the focus.
  InvalidateRect(link, nullptr, TRUE);
  EXPECT_GT(NotWhite(Ring(link)), 0);
  SetFocus(main());
  EXPECT_EQ(NotWhite(Ring(link)), 0);
}

// F1 as the keyboard gives it: the system makes the help request of the
// real key only (a posted WM_KEYDOWN makes none). Pumps as the loop does
// until what the key does is done (or the wait limit is over).
template <typename Done>
void TypeKey(WORD key, Done done) {
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_KEYBOARD;
  input[0].ki.wVk = input[1].ki.wVk = key;
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, input, sizeof(INPUT));
  const DWORD start = GetTickCount();
  while (!done() && GetTickCount() - start < test::kDefaultWaitLimit) {
    PumpAsTheLoopDoes();
    Sleep(5);
  }
}

TEST_F(CatalogueKeyboard, F1InTheMainWindowOpensTheHelpPageAsTheHelpButtonDoes) {
  test::ShellOpenRecorder shell;
  ASSERT_TRUE(shell.installed());
  Activate(main());
  TypeKey(VK_F1, [&] { return shell.opens().size() == 1; });
  PressKey(main(), VK_TAB);  // and from a link
  TypeKey(VK_F1, [&] { return shell.opens().size() == 2; });
  EXPECT_EQ(shell.TakeAddresses(),
            (std::vector<std::string>{settings::kHelpPageAddress, settings::kHelpPageAddress}));
  PressKey(main(), VK_ESCAPE);
  // A close the key started would be posted before the marker.
  ASSERT_TRUE(test::PumpPastMarker());
  EXPECT_TRUE(IsWindow(main())) << "Escape closed the main window";
}

TEST_F(CatalogueKeyboard, EscapeClosesAPreviewWindow) {
  test::PressLink(test::LinkOfCard(page(), 1, test::kPreviewLink));
  const HWND preview = FindWindowA("KillIconCatalogueForm", win32::Utf8ToAnsi(kFirstTitle).c_str());
  ASSERT_NE(preview, nullptr);
  extraWindows_.push_back(preview);
  Activate(preview);
  PressKey(preview, VK_ESCAPE);
  EXPECT_TRUE(test::PumpUntil([preview] { return !IsWindow(preview); }));
  EXPECT_TRUE(IsWindow(main()));
}

struct ArrowCase {
  int from;
  WPARAM key;
  int to;  // the same card: the arrow leads off the grid
};

TEST_F(CatalogueKeyboard, ArrowKeysMoveBetweenTheCardsOfTheGridKeepingTheKindOfLink) {
  // The 2 x 4 grid: cards 1 to 4 above, 5 to 8 below.
  const ArrowCase cases[] = {
      {1, VK_RIGHT, 2}, {2, VK_RIGHT, 3}, {4, VK_RIGHT, 4}, {3, VK_LEFT, 2},
      {1, VK_LEFT, 1},  {5, VK_LEFT, 5},  {2, VK_DOWN, 6},  {6, VK_DOWN, 6},
      {7, VK_UP, 3},    {3, VK_UP, 3},    {8, VK_UP, 4},    {5, VK_RIGHT, 6},
  };
  Activate(main());
  for (test::LinkPlace place : {test::kPreviewLink, test::kDownloadLink, test::kTitleLink}) {
    for (const ArrowCase& c : cases) {
      SCOPED_TRACE("card " + std::to_string(c.from) + ", key " + std::to_string(c.key) +
                   ", link at " + std::to_string(place.left) + "," + std::to_string(place.top));
      SetFocus(test::LinkOfCard(page(), c.from, place));
      PressKey(main(), c.key);
      EXPECT_EQ(GetFocus(), test::LinkOfCard(page(), c.to, place));
    }
  }
}

// The focus rectangle of the focused link, in its card's coordinates: the
// pixels that change when the link gets the focus.
RECT FocusRectangleInCard(HWND link) {
  SetFocus(GetParent(link));
  const test::Pixels without = PaintedPixels(link);
  SetFocus(link);
  const test::Pixels with = PaintedPixels(link);
  RECT r = {with.width, with.height, -1, -1};
  for (int y = 0; y < with.height; ++y) {
    for (int x = 0; x < with.width; ++x) {
      if (with.at(x, y) == without.at(x, y)) continue;
      r = {std::min<LONG>(r.left, x), std::min<LONG>(r.top, y), std::max<LONG>(r.right, x),
           std::max<LONG>(r.bottom, y)};
    }
  }
  POINT corner = {0, 0};
  MapWindowPoints(link, GetParent(link), &corner, 1);
  OffsetRect(&r, corner.x, corner.y);
  return r;  // right and bottom: the last changed column and row
}

TEST_F(CatalogueKeyboard, AFocusRectangleKeepsClearOfTheThumbnailAndTheCardsFrame) {
  // The card is 130 x 152 with its frame on its outer pixels; the thumbnail's
  // box ends above row 104, where the two upper links start.
  constexpr int kCardWidth = 130, kThumbnailBottom = 104;
  Activate(main());
  struct Clearance {
    const char* what;
    test::LinkPlace place;
    bool belowThumbnail, byLeftEdge, byRightEdge;
  } links[] = {{"预览图片", test::kPreviewLink, true, true, false},
               {"下载安装", test::kDownloadLink, true, false, true},
               {"title", test::kTitleLink, false, true, true}};
  for (const Clearance& c : links) {
    SCOPED_TRACE(c.what);
    const RECT r = FocusRectangleInCard(test::LinkOfCard(page(), 6, c.place));
    ASSERT_GE(r.right, r.left) << "no focus rectangle";
    // Pixels left free between it and its neighbours: one or two.
    if (c.belowThumbnail) {
      EXPECT_GE(r.top - kThumbnailBottom, 1);
      EXPECT_LE(r.top - kThumbnailBottom, 2);
    }
    if (c.byLeftEdge) {
      EXPECT_GE(r.left - 1, 1);
      EXPECT_LE(r.left - 1, 2);
    }
    if (c.byRightEdge) {
      EXPECT_GE(kCardWidth - 2 - r.right, 1);
      EXPECT_LE(kCardWidth - 2 - r.right, 2);
    }
  }
}

using CatalogueKeys = test::CatalogueSiteTest;

TEST_F(CatalogueKeys, EnterAndSpaceOnTheFocusedLinkDoWhatAPressDoes) {
  Answer([](const std::string&) {
    test::HttpAnswer answer;
    answer.status = 404;
    return answer;
  });
  Activate(main());
  for (int tab = 0; tab < 2; ++tab) PressKey(main(), VK_TAB);
  ASSERT_EQ(GetFocus(), test::LinkOfCard(page(), 1, test::kDownloadLink));

  // Enter on the second link: its card's download, told of once.
  PressKey(main(), VK_RETURN);
  const std::vector<test::SeenMessageBox> seen = boxes_.WaitFor(1, kWaitLimit);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(
      seen[0].text,
      win32::AnsiToWide(
          win32::Utf8ToAnsi(
              (std::string("无法下载 ") + kFirstTitle + "。\n服务器上没有这个文件（404）").c_str())
              .c_str()));
  EXPECT_EQ(server_.RequestedPaths(), std::vector<std::string>{"/pifu/tubiao/linghuzhe.exe"});
  // A key held down activates it once, not once per repeat.
  ASSERT_EQ(GetFocus(), test::LinkOfCard(page(), 1, test::kDownloadLink));
  PressKey(main(), VK_RETURN, false, kRepeated);
  PressKey(main(), VK_SPACE, false, kRepeated);
  ASSERT_TRUE(test::PumpPastMarker());
  EXPECT_EQ(server_.RequestedPaths().size(), 1u);

  // Space on the link before it: the card's preview.
  PressKey(main(), VK_TAB, /*shift=*/true);
  ASSERT_EQ(GetFocus(), test::LinkOfCard(page(), 1, test::kPreviewLink));
  PressKey(main(), VK_SPACE);
  const HWND preview = FindWindowA("KillIconCatalogueForm", win32::Utf8ToAnsi(kFirstTitle).c_str());
  EXPECT_NE(preview, nullptr);
  if (preview) extraWindows_.push_back(preview);
}

// Where a link shows its text in the link colour, the hover colour, or
// neither.
struct LinkColours {
  int link = 0;
  int hover = 0;
};

LinkColours ColoursOf(HWND link) {
  const test::Pixels pixels = PaintedPixels(link);
  LinkColours colours;
  for (std::uint32_t pixel : pixels.data) {
    const int red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    // Saturated blue or red text, whatever the anti-aliasing does to it.
    if (blue > 190 && red < 100 && green < 100) ++colours.link;
    if (red > 170 && blue < 100 && green < 100) ++colours.hover;
  }
  return colours;
}

using CatalogueMouse = test::MainWindowTest;

TEST_F(CatalogueMouse, ALinkUnderTheMouseLooksHoveredUntilTheMouseLeaves) {
  const HWND link = test::LinkOfCard(page(), 2, test::kDownloadLink);
  const HWND other = test::LinkOfCard(page(), 2, test::kPreviewLink);
  Activate(main());
  SetCursorPos(0, 0);
  test::PumpMessages(50);
  const LinkColours resting = ColoursOf(link);
  ASSERT_GT(resting.link, 20);
  EXPECT_EQ(resting.hover, 0);

  RECT box;
  GetWindowRect(link, &box);
  SetCursorPos((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  SendMessageA(link, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  test::PumpMessages(50);
  const LinkColours hovered = ColoursOf(link);
  EXPECT_EQ(hovered.link, 0) << "still in the link colour";
  EXPECT_GT(hovered.hover, 20) << "not in the hover colour";
  EXPECT_EQ(ColoursOf(other).hover, 0) << "the link beside it looks hovered too";

  SetCursorPos(0, 0);
  EXPECT_TRUE(test::PumpUntil([&] { return ColoursOf(link).hover == 0; }, 5000))
      << "the hover stays after the mouse has left";
  const LinkColours left = ColoursOf(link);
  EXPECT_EQ(left.link, resting.link);
}

}  // namespace
