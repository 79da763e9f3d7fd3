// The frame window procedure on real attached windows.
#include <gtest/gtest.h>

#include "skin/core/drawing_resources.h"
#include "skin/core/skin_manager.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "skin/engine/frame_proc.h"
#include "skin/frame/sprite_cells.h"
#include "skin/items/tabs.h"
#include "tests/frame/frame_test_support.h"
#include "tests/support/attached_window.h"
#include "tests/support/test_windows.h"

using namespace skin;

namespace {

using test::AttachedWindow;

LRESULT HitTest(HWND window, int x, int y) {
  return SendMessageA(window, WM_NCHITTEST, 0,
                      MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)),
                                 static_cast<WORD>(static_cast<SHORT>(y))));
}

struct HitCase {
  int dx, dy;  // from the window's top-left corner
  LRESULT expected;
};

TEST(FrameProc, HitTestsTheBorderZonesAlsoLeftOfThePrimaryMonitor) {
  const HitCase cases[] = {
      {5, 5, HTTOPLEFT},      {50, 2, HTTOP},        {2, 50, HTLEFT},
      {199, 149, HTBOTTOMRIGHT}, {195, 5, HTTOPRIGHT}, {5, 145, HTBOTTOMLEFT},
      {198, 50, HTRIGHT},     {50, 148, HTBOTTOM},   {50, 50, HTCLIENT},
      {11, 50, HTCLIENT},     {4, 50, HTCLIENT},     {3, 50, HTLEFT},
      // The corner zones reach exactly 10 px in from each edge they touch,
      // the edge zones 3 px.
      {190, 149, HTBOTTOMRIGHT}, {189, 149, HTBOTTOM}, {199, 140, HTBOTTOMRIGHT},
      {199, 139, HTRIGHT},    {10, 1, HTTOPLEFT},    {11, 1, HTTOP},
      {1, 10, HTTOPLEFT},     {1, 11, HTLEFT},       {190, 1, HTTOPRIGHT},
      {1, 140, HTBOTTOMLEFT}, {197, 50, HTRIGHT},    {196, 50, HTCLIENT},
      {50, 3, HTTOP},         {50, 4, HTCLIENT},     {50, 147, HTBOTTOM},
      {50, 146, HTCLIENT},
  };
  for (int left : {100, -300}) {
    AttachedWindow window(left, 100, 200, 150, WS_POPUP | WS_VISIBLE);
    ASSERT_TRUE(window.Attach(test::AttachOptions().Sizable()));
    RECT r;
    GetWindowRect(window.get(), &r);
    ASSERT_EQ(r.left, left);
    for (const HitCase& c : cases) {
      EXPECT_EQ(HitTest(window.get(), r.left + c.dx, r.top + c.dy), c.expected)
          << "at " << c.dx << "," << c.dy << " of a window at x " << left;
    }
  }
}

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
    const test::HeldLeftButton held;
    SendMessageA(window.get(), WM_NCLBUTTONDOWN, HTLEFT, 0);
    SendMessageA(window.get(), WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, 0);
    SendMessageA(window.get(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
  }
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
  EXPECT_EQ(SendMessageA(window.get(), WM_SETCURSOR, reinterpret_cast<WPARAM>(window.get()),
                         MAKELPARAM(HTLEFT, WM_MOUSEMOVE)),
            1);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_SIZEWE));
  SendMessageA(window.get(), WM_SETCURSOR, reinterpret_cast<WPARAM>(window.get()),
               MAKELPARAM(HTTOPRIGHT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_SIZENESW));
  EXPECT_EQ(window.CountOf(WM_SETCURSOR), 0);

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

struct CursorCase {
  const char* what;
  bool forAnotherWindow;  // wParam of WM_SETCURSOR
  WORD hitCode;
};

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
    SetCursor(wait);
    const HWND target = c.forAnotherWindow ? other.get() : window.get();
    const LRESULT result = SendMessageA(window.get(), WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                                        MAKELPARAM(c.hitCode, WM_MOUSEMOVE));
    if (c.forAnotherWindow) {
      EXPECT_EQ(window.CountOf(WM_SETCURSOR), 1) << c.what << " goes to the previous procedure";
      continue;
    }
    EXPECT_EQ(result, 1) << c.what;
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW)) << c.what;
    EXPECT_EQ(window.CountOf(WM_SETCURSOR), 0) << c.what;
  }
}

TEST(FrameProc, MaximisesToThePrimaryWorkAreaAndKeepsTheMinimumSize) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach());
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  MINMAXINFO info = {};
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

HBITMAP CacheBitmap(HWND window) { return ReadPropAs<HBITMAP>(window, prop::kCacheBitmap); }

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
  placement.length = sizeof placement;
  GetWindowPlacement(window.get(), &placement);
  placement.rcNormalPosition.right = placement.rcNormalPosition.left + 700;
  placement.rcNormalPosition.bottom = placement.rcNormalPosition.top + 500;
  SetWindowPlacement(window.get(), &placement);
  SendMessageA(window.get(), WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(700, 500));
  EXPECT_EQ(CacheBitmap(window.get()), before);

  SendMessageA(window.get(), WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(ReadProp(window.get(), prop::kMinimized), 0);
  EXPECT_NE(CacheBitmap(window.get()), before);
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
    SetWindowPos(window.get(), nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(ReadProp(window.get(), prop::kCacheWidth), 640) << "shown with " << show;
  }
}

// The caption buttons' cells on the frame sprite.
constexpr int kMaximizeCellX = 108;
constexpr int kRestoreCellX = 135;

// Every pixel of the item's box is the button's normal sprite cell at
// cellX laid over the frame beneath it.
bool CacheShowsButtonCell(const AttachedWindow& window, const SkinItem& item, int cellX) {
  const test::Pixels front = test::ReadPixels(window.cache(), item.nLeft, item.nTop, item.nWidth,
                                              item.nHeight);
  const test::Pixels back = test::ReadPixels(window.back(), item.nLeft, item.nTop, item.nWidth,
                                             item.nHeight);
  for (int y = 0; y < item.nHeight; ++y) {
    for (int x = 0; x < item.nWidth; ++x) {
      const ARGB sprite = test::SpritePixel(cellX + x, sprite::kButtonNormalRow + y);
      if (!test::Near(front.at(x, y), test::Over(sprite, back.at(x, y)))) return false;
    }
  }
  return true;
}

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
  ASSERT_TRUE(IsZoomed(window.get()));
  const WindowRecord& record = *FindRecord(window.get());
  EXPECT_EQ(record.Item(2).bVisible, 0);
  EXPECT_EQ(record.Item(3).bVisible, 1);
  EXPECT_EQ(ReadProp(window.get(), prop::kMaximized), 1);
  EXPECT_TRUE(CacheShowsButtonCell(window, record.Item(3), kRestoreCellX)) << "rendered again";
  EXPECT_FALSE(CacheShowsButtonCell(window, record.Item(3), kMaximizeCellX));
  SendMessageA(window.get(), WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(window.get()));
  EXPECT_EQ(record.Item(2).bVisible, 1);
  EXPECT_EQ(ReadProp(window.get(), prop::kMaximized), 0);
}

TEST(FrameProc, ActivationBurstsRepaintTheEdgesOnceMoreAfterTheLast) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach());
  test::PumpMessages();
  SendMessageA(window.get(), WM_NCACTIVATE, TRUE, 0);
  test::PumpMessages(50);
  SendMessageA(window.get(), WM_NCACTIVATE, FALSE, 0);
  const DWORD last = GetTickCount();
  int ticks = 0;
  DWORD firstTick = 0;
  while (GetTickCount() - last < 600) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_TIMER && message.hwnd == window.get() &&
          message.wParam == kFrameTimerId) {
        if (!ticks++) firstTick = GetTickCount();
      }
      DispatchMessageA(&message);
    }
    Sleep(5);
  }
  EXPECT_EQ(ticks, 1) << "one-shot, restarted by each activation";
  EXPECT_GE(firstTick - last, 90u) << "counted from the last activation";
  EXPECT_EQ(window.CountOf(WM_TIMER), 0) << "its own timer is not forwarded";
}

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

TEST(FrameProc, KeepsThePageInTheClientPanelOnEveryResize) {
  AttachedWindow window(100, 100, 623, 462);
  ASSERT_TRUE(window.Attach());
  test::TestWindow page(0, 0, 100, 100, WS_POPUP | WS_CAPTION);
  ASSERT_EQ(Skin().AddTab(window.get(), "page", nullptr, 0, page.get(), std::nullopt), 1);
  ASSERT_EQ(Skin().SelectTab(window.get(), "page"), 1);
  RECT r;
  GetWindowRect(page.get(), &r);
  MapWindowPoints(nullptr, window.get(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 3);
  EXPECT_EQ(r.top, 81);
  EXPECT_EQ(r.right - r.left, 617);
  EXPECT_EQ(r.bottom - r.top, 352);

  SetWindowPos(window.get(), nullptr, 0, 0, 800, 600, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  GetWindowRect(page.get(), &r);
  EXPECT_EQ(r.right - r.left, 800 - 6);
  EXPECT_EQ(r.bottom - r.top, 600 - 81 - 26 - 3);
}

TEST(FrameProc, MakesTheWholeWindowClientArea) {
  AttachedWindow window(100, 100, 623, 462);
  ASSERT_TRUE(window.Attach());
  SetWindowPos(window.get(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  RECT client;
  GetClientRect(window.get(), &client);
  EXPECT_EQ(client.right, 623);
  EXPECT_EQ(client.bottom, 462);
}

}  // namespace
