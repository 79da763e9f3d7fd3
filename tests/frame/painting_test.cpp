// Painting attached windows from their caches, read back off the screen.
#include <gtest/gtest.h>

#include "skin/engine/frame_proc.h"
#include "skin/frame/painting.h"
#include "tests/support/attached_window.h"
#include "tests/support/test_windows.h"
#include "win32/scoped_gdi.h"

using namespace skin;

namespace {

// With these sizes the side strips are columns 0 to 2 and 620 to 622, rows 80 to 435: the status
// bar takes the last 26 of the 462 rows.
constexpr int kWidth = 623;
constexpr int kHeight = 462;
constexpr int kBanner = 80;
constexpr int kStatus = 26;
constexpr int kStrip = 3;
// The theme's caption message, which the frame hands on and paints after.
constexpr UINT kWmNcUahDrawCaption = 0x00AE;
// Long enough for the 100 ms edge timer to tick on a loaded machine.
constexpr DWORD kTimerWait = 300;

// Black reads back as 0, which the tests take as the sign that nothing was painted there since.
void Blacken(HWND window, const RECT& area) {
  win32::ScopedWholeWindowDC dc(window);
  FillRect(dc.get(), &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void Blacken(HWND window) { Blacken(window, {0, 0, kWidth, kHeight}); }

void BlackenSideStrips(HWND window) {
  Blacken(window, {0, kBanner, kStrip, kHeight - kStatus});
  Blacken(window, {kWidth - kStrip, kBanner, kWidth, kHeight - kStatus});
}

test::Pixels Screen(HWND window) {
  win32::ScopedWholeWindowDC dc(window);
  return test::ReadPixels(dc.get(), 0, 0, kWidth, kHeight);
}

// Starts each test with an attached window whose cache is rendered and whose screen area is black,
// so pixels that show the cache were painted by the action under test. cache_ is a copy taken once
// in SetUp; it stays valid as long as nothing renders the frame differently.
class Painting : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.Attach());
    test::PumpMessages(100);
    // Whatever showing the window started is over.
    KillTimer(window_.get(), kFrameTimerId);
    // A region still waiting from the show would join the first update a test asks for and widen
    // it.
    ValidateRect(window_.get(), nullptr);
    cache_ = test::ReadPixels(window_.cache(), 0, 0, kWidth, kHeight);
    Blacken(window_.get());
    window_.ClearMessages();
  }

  // Both 3 px strips beside the panel, from the banner to the status bar.
  ::testing::AssertionResult SideStripsShowTheCache() const {
    const test::Pixels screen = Screen(window_.get());
    for (int y = kBanner; y < kHeight - kStatus; ++y) {
      for (int x : {0, 1, 2, kWidth - 3, kWidth - 2, kWidth - 1}) {
        if (screen.at(x, y) != cache_.at(x, y)) {
          return ::testing::AssertionFailure() << "differs at " << x << "," << y;
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  test::AttachedWindow window_{100, 100, kWidth, kHeight, WS_POPUP | WS_VISIBLE};
  test::Pixels cache_;
};

TEST_F(Painting, PaintCopiesExactlyTheUpdateRectangle) {
  // Client and window coordinates coincide in this window, so one rectangle serves for the
  // invalidation and for the pixels read off the whole window.
  RECT update = {100, 50, 300, 150};
  // No erase is requested, so the copy seen comes from WM_PAINT.
  InvalidateRect(window_.get(), &update, FALSE);
  UpdateWindow(window_.get());
  const test::Pixels screen = Screen(window_.get());
  // Every third pixel still tests the edges: column 99 stays black and 102 shows the cache, 297
  // shows it and 300, the excluded right edge, is black again.
  for (int y = 0; y < kHeight; y += 3) {
    for (int x = 0; x < kWidth; x += 3) {
      const POINT p = {x, y};
      const std::uint32_t expected = PtInRect(&update, p) ? cache_.at(x, y) : 0;
      ASSERT_EQ(screen.at(x, y), expected) << x << "," << y;
    }
  }
  EXPECT_EQ(window_.CountOf(WM_PAINT), 0) << "answered by the frame procedure alone";
}

TEST_F(Painting, EdgeRepaintCopiesTheTwoSideStripsBelowTheBanner) {
  RepaintFrameEdges(window_.get());
  const test::Pixels screen = Screen(window_.get());
  for (int y = 0; y < kHeight; ++y) {
    const bool inStrip = y >= kBanner && y < kHeight - kStatus;
    for (int x : {0, 2, kWidth - 3, kWidth - 1}) {
      ASSERT_EQ(screen.at(x, y), inStrip ? cache_.at(x, y) : 0u) << x << "," << y;
    }
    // The columns next to the strips, 3 and 619, stay black in all rows, so the copy is no wider
    // than three pixels.
    ASSERT_EQ(screen.at(3, y), 0u);
    ASSERT_EQ(screen.at(kWidth - 4, y), 0u);
  }
}

TEST_F(Painting, EraseCopiesTheWholeCache) {
  HDC dc = GetDC(window_.get());
  EraseFromCache(window_.get(), dc);
  ReleaseDC(window_.get(), dc);
  // Only what lies inside the rounded region reaches the screen.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn copies into an existing region, hence the empty one made first; the copy belongs
  // to the test and is deleted below.
  GetWindowRgn(window_.get(), region);
  const test::Pixels screen = Screen(window_.get());
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (PtInRegion(region, x, y)) {
        ASSERT_EQ(screen.at(x, y), cache_.at(x, y)) << x << "," << y;
      }
    }
  }
  DeleteObject(region);
}

TEST_F(Painting, TheFrameAnswersEraseFromTheCacheIntoTheGivenDC) {
  win32::ScopedWindowDC screen(nullptr);
  win32::ScopedMemoryDC dc(screen.get());
  win32::ScopedBitmap bitmap(CreateCompatibleBitmap(screen.get(), kWidth, kHeight));
  win32::ScopedSelection selected(dc.get(), bitmap.get());
  const RECT all = {0, 0, kWidth, kHeight};
  FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

  // This DC is off screen and has no window region to clip it, so the rounded corners are compared
  // as well. The answer 1 tells the system that the background is erased.
  EXPECT_EQ(SendMessageA(window_.get(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.get()), 0), 1);
  EXPECT_EQ(window_.CountOf(WM_ERASEBKGND), 0) << "not forwarded";
  const test::Pixels erased = test::ReadPixels(dc.get(), 0, 0, kWidth, kHeight);
  EXPECT_TRUE(erased.data == cache_.data) << "the whole cache";
}

struct EdgeCase {
  const char* what;
  UINT message;
  WPARAM wParam;
  bool forwarded;
  bool startsTimer;  // repaints once more 100 ms later
};

// What the system draws for these messages lands on the side strips; the
// frame puts the cache back over them.
TEST_F(Painting, FrameMessagesRepaintTheSideStripsAndActivationOnceMoreOnATimer) {
  // No such command exists: it stands for every command the frame does not
  // book-keep.
  constexpr WPARAM kUnknownCommand = 0xF1F0;
  const EdgeCase cases[] = {
      {"WM_ACTIVATE", WM_ACTIVATE, WA_INACTIVE, true, true},
      {"WM_KILLFOCUS", WM_KILLFOCUS, 0, true, true},
      {"WM_NCACTIVATE", WM_NCACTIVATE, FALSE, true, true},
      {"an unknown system command", WM_SYSCOMMAND, kUnknownCommand, true, false},
      {"WM_NCPAINT", WM_NCPAINT, 1, false, false},
      {"the theme's caption message", kWmNcUahDrawCaption, 0, true, false},
  };
  for (const EdgeCase& c : cases) {
    window_.ClearMessages();
    BlackenSideStrips(window_.get());
    SendMessageA(window_.get(), c.message, c.wParam, 0);
    EXPECT_TRUE(SideStripsShowTheCache()) << "at once after " << c.what;
    EXPECT_EQ(window_.CountOf(c.message), c.forwarded ? 1 : 0) << c.what;
    // KillTimer returns nonzero if the timer existed, so it both asks and clears, leaving no timer
    // for the next case.
    EXPECT_EQ(KillTimer(window_.get(), kFrameTimerId) != 0, c.startsTimer)
        << "the edge timer after " << c.what;
    if (!c.startsTimer) continue;

    // The check above removed the timer, so the message is sent again to start it. Blackening
    // afterwards undoes the immediate repaint, and what comes back within 300 ms is the work of
    // the tick.
    SendMessageA(window_.get(), c.message, c.wParam, 0);
    BlackenSideStrips(window_.get());
    test::PumpMessages(kTimerWait);
    EXPECT_TRUE(SideStripsShowTheCache()) << "on the timer's tick after " << c.what;
    // Zero means the tick has already removed the timer.
    EXPECT_EQ(KillTimer(window_.get(), kFrameTimerId), 0) << "one-shot after " << c.what;
  }
}

}  // namespace
