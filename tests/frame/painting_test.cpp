// Painting registered windows from their caches, read back off the screen.
#include <gtest/gtest.h>

#include "skin/frame/painting.h"
#include "skin/frame/rendering.h"
#include "tests/support/test_windows.h"

using namespace skin;

namespace {

void Blacken(HWND window) {
  HDC dc = GetWindowDC(window);
  RECT all = {0, 0, 623, 462};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(window, dc);
}

test::Pixels Screen(HWND window) {
  HDC dc = GetWindowDC(window);
  test::Pixels pixels = test::ReadPixels(dc, 0, 0, 623, 462);
  ReleaseDC(window, dc);
  return pixels;
}

class Painting : public ::testing::Test {
 protected:
  void SetUp() override {
    RenderFrame(window_.get(), true);
    test::PumpMessages(100);
    cache_ = test::ReadPixels(window_.cache(), 0, 0, 623, 462);
    Blacken(window_.get());
  }
  test::RegisteredWindow window_{test::RegisteredWindow::Options{}};
  test::Pixels cache_;
};

TEST_F(Painting, PaintCopiesExactlyTheUpdateRectangle) {
  RECT update = {100, 50, 300, 150};
  InvalidateRect(window_.get(), &update, FALSE);
  UpdateWindow(window_.get());
  const test::Pixels screen = Screen(window_.get());
  for (int y = 0; y < 462; y += 3) {
    for (int x = 0; x < 623; x += 3) {
      const POINT p = {x, y};
      const std::uint32_t expected = PtInRect(&update, p) ? cache_.at(x, y) : 0;
      ASSERT_EQ(screen.at(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(Painting, EdgeRepaintCopiesTheTwoSideStripsBelowTheBanner) {
  RepaintFrameEdges(window_.get());
  const test::Pixels screen = Screen(window_.get());
  for (int y = 0; y < 462; ++y) {
    const bool inStrip = y >= 80 && y < 462 - 26;
    for (int x : {0, 2, 620, 622}) {
      ASSERT_EQ(screen.at(x, y), inStrip ? cache_.at(x, y) : 0u) << x << "," << y;
    }
    ASSERT_EQ(screen.at(3, y), 0u);
    ASSERT_EQ(screen.at(619, y), 0u);
  }
}

TEST_F(Painting, EraseCopiesTheWholeCache) {
  HDC dc = GetDC(window_.get());
  EraseFromCache(window_.get(), dc);
  ReleaseDC(window_.get(), dc);
  // Only what lies inside the rounded region reaches the screen.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  GetWindowRgn(window_.get(), region);
  const test::Pixels screen = Screen(window_.get());
  for (int y = 0; y < 462; ++y) {
    for (int x = 0; x < 623; ++x) {
      if (PtInRegion(region, x, y)) {
        ASSERT_EQ(screen.at(x, y), cache_.at(x, y)) << x << "," << y;
      }
    }
  }
  DeleteObject(region);
}

}  // namespace
