// A resized window keeps its caches when they are large enough and draws
// again only the bands that a new size changes: what it shows, in its
// caches and on the screen, must be what a full render at that size shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "assets/embedded_assets.h"
#include "skin/core/drawing_resources.h"
#include "skin/core/skin_manager.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "skin/core/window_state.h"
#include "skin/frame/rendering.h"
#include "tests/support/attached_window.h"
#include "tests/support/test_windows.h"
#include "win32/scoped_gdi.h"

using namespace skin;

namespace {

using test::AttachedWindow;

// The parts of the caches a reader may use: the whole front cache, and the
// banner rows and the status band of the back cache (where items lie).
struct CacheLook {
  test::Pixels front;
  test::Pixels backBanner;
  test::Pixels backStatus;
};

CacheLook LookOf(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  const int banner = static_cast<int>(ReadProp(window, prop::kBannerHeight));
  const int status = static_cast<int>(ReadProp(window, prop::kStatusHeight));
  HDC front = ReadPropAs<HDC>(window, prop::kCacheDC);
  HDC back = ReadPropAs<HDC>(window, prop::kBackDC);
  return {test::ReadPixels(front, 0, 0, width, height), test::ReadPixels(back, 0, 0, width, banner),
          test::ReadPixels(back, 0, height - status - 3, width, status)};
}

int Differing(const test::Pixels& a, const test::Pixels& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int differing = 0;
  for (size_t i = 0; i < a.data.size(); ++i) differing += a.data[i] != b.data[i];
  return differing;
}

// The same inside the window's region: its rounded corners show what lies
// behind the window.
int DifferingOnScreen(HWND window, const test::Pixels& screen, const test::Pixels& cache) {
  win32::ScopedRegion region(CreateRectRgn(0, 0, 0, 0));
  GetWindowRgn(window, region.get());
  int differing = 0;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      if (PtInRegion(region.get(), x, y)) differing += screen.at(x, y) != cache.at(x, y);
    }
  }
  return differing;
}

void Resize(HWND window, int width, int height) {
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

class ResizeRendering : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureSkin();
    ASSERT_TRUE(Skin().SetBackgroundImageFromBytes(assets::kBackgroundPicture.data,
                                                   assets::kBackgroundPicture.size));
  }
  void TearDown() override { Skin().SetBackgroundColor(kDefaultBackgroundColor); }
};

TEST_F(ResizeRendering, KeptCachesShowWhatAFullRenderShowsAtEverySize) {
  AttachedWindow window(0, 0, 623, 462, WS_POPUP | WS_VISIBLE);
  ASSERT_TRUE(window.Attach(test::AttachOptions().Minimize(true).Maximize(true).Help().Sizable()));
  const HWND w = window.get();
  SetWindowTextA(w, "a title");
  Skin().SetStatusText(w, "cf-community status text");
  Skin().AddTab(w, "tab", nullptr, 0, std::nullopt, std::nullopt);
  struct Step {
    int width, height;
  };
  // Each size is reached as a drag reaches it, a few pixels at a time: the
  // first moves may give the caches new bitmaps (a jump exactly, a small
  // step with room to grow), the last one keeps them and draws only the
  // bands.
  const Step targets[] = {{700, 520}, {1000, 700}, {980, 690}, {1279, 1000}, {640, 480}};
  for (const Step& target : targets) {
    const std::string size = std::to_string(target.width) + "x" + std::to_string(target.height);
    SCOPED_TRACE(size);
    Resize(w, target.width - 16, target.height - 12);
    Resize(w, target.width - 8, target.height - 6);
    const HBITMAP before = ReadPropAs<HBITMAP>(w, prop::kCacheBitmap);
    Resize(w, target.width, target.height);
    ASSERT_EQ(ReadPropAs<HBITMAP>(w, prop::kCacheBitmap), before) << "the caches were kept";
    // A hover redrawn into the kept caches.
    test::SendMouse(w, WM_MOUSEMOVE, target.width - 25, 10);
    UpdateWindow(w);
    const CacheLook kept = LookOf(w);
    const test::Pixels screen =
        test::ReadPixels(win32::ScopedWindowDC(w).get(), 0, 0, target.width, target.height);

    RenderFrame(w, true);  // everything drawn anew, at the same size
    const CacheLook full = LookOf(w);
    EXPECT_EQ(Differing(kept.front, full.front), 0) << "front cache";
    EXPECT_EQ(Differing(kept.backBanner, full.backBanner), 0) << "back cache, banner";
    EXPECT_EQ(Differing(kept.backStatus, full.backStatus), 0) << "back cache, status band";
    EXPECT_EQ(DifferingOnScreen(w, screen, full.front), 0) << "what reached the screen";
  }
}

// Live resizes as a user drags them, from 623x462: each size of a drag is
// reached a pixel or a jump at a time from the last, and every few steps
// the caches and the screen are compared with a full render at that size.
// Between the comparisons the kept frame is moved to each new size (a
// forced render gives the caches new bitmaps, the step after it room to
// grow), so what is compared has come through a run of moves.
struct Drag {
  const char* what;
  SIZE from, to;
  int step;          // pixels per step, along each side that still moves
  int compareEvery;  // steps
  // Done at the half-way step: a hover, a new status text, a new title.
  enum Change { kNothing, kHover, kStatusText, kTitle } change;
  // Steps where the picture (600 px, right-aligned) stays clear of the
  // title leave the banner between them alone: neither drawn nor
  // invalidated.
  bool bannerMiddleKept;
};

TEST_F(ResizeRendering, MovedFramesShowWhatAFullRenderShowsAfterEveryKindOfDrag) {
  const Drag drags[] = {
      {"growing a pixel at a time", {623, 462}, {680, 520}, 1, 5, Drag::kNothing, false},
      {"shrinking a pixel at a time", {680, 520}, {640, 470}, -1, 5, Drag::kNothing, false},
      {"growing wide, clear of the title", {900, 600}, {1040, 700}, 7, 4, Drag::kNothing, true},
      {"shrinking wide", {1200, 900}, {1000, 800}, -9, 4, Drag::kNothing, true},
      {"the picture passing under the title", {700, 500}, {610, 470}, -3, 4, Drag::kNothing, false},
      {"a hover on the way", {800, 560}, {860, 600}, 2, 6, Drag::kHover, true},
      {"a new status text on the way", {800, 560}, {740, 530}, -2, 6, Drag::kStatusText, true},
      {"a new title on the way", {900, 600}, {960, 640}, 2, 6, Drag::kTitle, false},
      {"width only", {1000, 700}, {1100, 700}, 5, 4, Drag::kNothing, true},
      {"a jump", {640, 480}, {1279, 1000}, 639, 1, Drag::kNothing, false},
  };
  for (const Drag& drag : drags) {
    SCOPED_TRACE(drag.what);
    AttachedWindow window(0, 0, drag.from.cx, drag.from.cy, WS_POPUP | WS_VISIBLE);
    ASSERT_TRUE(
        window.Attach(test::AttachOptions().Minimize(true).Maximize(true).Help().Sizable()));
    const HWND w = window.get();
    SetWindowTextA(w, "a title");
    Skin().SetStatusText(w, "cf-community status text");
    Skin().AddTab(w, "tab", nullptr, 0, std::nullopt, std::nullopt);
    RenderFrame(w, true);
    int width = drag.from.cx, height = drag.from.cy;
    auto toward = [&drag](int at, int target) {
      const int next = at + drag.step;
      return drag.step > 0 ? std::min(next, target) : std::max(next, target);
    };
    for (int step = 1; width != drag.to.cx || height != drag.to.cy; ++step) {
      width = toward(width, int(drag.to.cx));
      height = toward(height, int(drag.to.cy));
      Resize(w, width, height);
      const std::string size = std::to_string(width) + "x" + std::to_string(height);
      SCOPED_TRACE(size);
      if (step == 3) {
        switch (drag.change) {
          case Drag::kHover: test::SendMouse(w, WM_MOUSEMOVE, width - 25, 10); break;
          case Drag::kStatusText: Skin().SetStatusText(w, "another, longer status text"); break;
          case Drag::kTitle: SetWindowTextA(w, "another title, longer"); break;
          case Drag::kNothing: break;
        }
      }
      const bool last = width == drag.to.cx && height == drag.to.cy;
      if (step % drag.compareEvery != 0 && !last) continue;
      if (drag.bannerMiddleKept && step > 1) {
        const WindowState* state = FindWindowState(w);
        ASSERT_NE(state, nullptr);
        constexpr int kBetweenTitleAndPicture = 110;
        EXPECT_FALSE(PtInRegion(state->changed.get(), kBetweenTitleAndPicture, 40))
            << "the banner between title and picture changed";
      }
      UpdateWindow(w);
      const CacheLook moved = LookOf(w);
      const test::Pixels screen =
          test::ReadPixels(win32::ScopedWindowDC(w).get(), 0, 0, width, height);
      RenderFrame(w, true);
      const CacheLook full = LookOf(w);
      ASSERT_EQ(Differing(moved.front, full.front), 0) << "front cache";
      ASSERT_EQ(Differing(moved.backBanner, full.backBanner), 0) << "back cache, banner";
      ASSERT_EQ(Differing(moved.backStatus, full.backStatus), 0) << "back cache, status band";
      ASSERT_EQ(DifferingOnScreen(w, screen, full.front), 0) << "what reached the screen";
    }
  }
}

}  // namespace
