// The frame window procedure on real attached windows.
#include <gtest/gtest.h>

#include "skin/core/drawing_resources.h"
#include "skin/core/skin_manager.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "skin/engine/frame_proc.h"
#include "skin/items/tabs.h"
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
  };
  for (int left : {100, -300}) {
    AttachedWindow window(left, 100, 200, 150, WS_POPUP | WS_VISIBLE);
    ASSERT_TRUE(window.Attach(std::nullopt, std::nullopt, std::nullopt, std::nullopt, false,
                              false, true));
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
  ASSERT_TRUE(window.Attach(std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, false,
                            true));
  window.ClearMessages();
  SendMessageA(window.get(), WM_NCLBUTTONDOWN, HTLEFT, 0);
  SendMessageA(window.get(), WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, 0);
  SendMessageA(window.get(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
  EXPECT_EQ(window.SystemCommands(), (std::vector<WPARAM>{SC_SIZE | WMSZ_LEFT, SC_SIZE | WMSZ_BOTTOMRIGHT}));
  EXPECT_EQ(window.CountOf(WM_NCLBUTTONDOWN), 3) << "always forwarded afterwards";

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
  SendMessageA(window.get(), WM_NCLBUTTONDOWN, HTLEFT, 0);
  EXPECT_TRUE(window.SystemCommands().empty()) << "no sizing when maximised";
  SendMessageA(window.get(), WM_SETCURSOR, reinterpret_cast<WPARAM>(window.get()),
               MAKELPARAM(HTLEFT, WM_MOUSEMOVE));
  EXPECT_EQ(window.CountOf(WM_SETCURSOR), 1) << "the cursor is left to the previous procedure";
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
  AttachedWindow window;
  ASSERT_TRUE(window.Attach());
  SendMessageA(window.get(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ShowWindow(window.get(), SW_RESTORE);  // no SC_RESTORE through the frame
  EXPECT_EQ(ReadProp(window.get(), prop::kMinimized), 0);
  SetWindowPos(window.get(), nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(ReadProp(window.get(), prop::kCacheWidth), 640);
}

TEST(FrameProc, ARestoreOfAWindowMinimisedFromMaximisedShowsTheRestoreButton) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach());
  SendMessageA(window.get(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  ASSERT_TRUE(IsZoomed(window.get()));
  SendMessageA(window.get(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  SendMessageA(window.get(), WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_TRUE(IsZoomed(window.get()));
  const WindowRecord& record = *FindRecord(window.get());
  EXPECT_EQ(record.Item(2).bVisible, 0);
  EXPECT_EQ(record.Item(3).bVisible, 1);
  EXPECT_EQ(ReadProp(window.get(), prop::kMaximized), 1);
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
