// A resized window keeps its caches when they are large enough and draws
// again only the bands that a new size changes: what it shows, in its
// caches and on the screen, must be what a full render at that size shows.
#include <gtest/gtest.h>

#include <string>

#include "assets/embedded_assets.h"
#include "skin/core/drawing_resources.h"
#include "skin/core/skin_manager.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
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

}  // namespace
