// Rendering the frame of an attached window into its caches, read back
// pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>

#include "assets/embedded_assets.h"
#include "skin/core/frame_settings.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "skin/frame/rendering.h"
#include "tests/frame/frame_test_support.h"
#include "tests/support/attached_window.h"
#include "tests/support/test_windows.h"
#include "win32/scoped_gdi.h"

using namespace skin;

namespace {

using test::AttachedFrame;
using test::Near;
using test::Over;

// Renders the frame of attached windows and compares pixels, item boxes and window properties with
// values worked out by hand. AttachedFrame gives a window of 623 x 462 with a banner of 80 and a
// status bar of 26 unless options say otherwise. CachePixel reads the finished frame, BackPixel
// the layer beneath the title and the buttons. Changing the picture or a colour through Skin()
// renders again by itself, while a background field set directly needs RenderFrame with force.
// Other tests check invalidation, leaks and the release of the caches.
constexpr ARGB kBlue = 0xFF3060A0;
constexpr ARGB kRed = 0xFFD02010;
constexpr ARGB kGreen = 0xFF10C040;

std::uint32_t CachePixel(const AttachedFrame& w, int x, int y) {
  return test::ReadPixels(w.cache(), x, y, 1, 1).at(0, 0);
}

std::uint32_t BackPixel(const AttachedFrame& w, int x, int y) {
  return test::ReadPixels(w.back(), x, y, 1, 1).at(0, 0);
}

// GetWindowRgn copies into a region that must already exist, hence the empty one, and returns
// ERROR for a window without a region. CreateRoundRectRgn stops one pixel short at the right and
// bottom, so + 1 makes the region cover the full width and height.
bool HasRoundRegion(HWND window, int width, int height) {
  HRGN actual = CreateRectRgn(0, 0, 0, 0);
  const bool has = GetWindowRgn(window, actual) != ERROR;
  HRGN expected = CreateRoundRectRgn(0, 0, width + 1, height + 1, 3, 3);
  const bool equal = has && EqualRgn(actual, expected);
  DeleteObject(actual);
  DeleteObject(expected);
  return equal;
}

TEST(RenderFrame, LaysOutTheMainWindowAsInTheWorkedExample) {
  AttachedFrame window({});
  ASSERT_TRUE(Skin().SetBackgroundImageFromBytes(assets::kBackgroundPicture.data,
                                                 assets::kBackgroundPicture.size));
  WindowRecord& record = window.record();
  // Buttons are laid out from the right: 623 - 45 = 578, then 27 less for each further one, 551
  // and 524. The status text is 10 narrower than the window and starts at 462 - 26 - 3 = 433. Item
  // numbers start at 1.
  test::ExpectBox(record.Item(1), 578, 1, 40, 19);  // close
  test::ExpectBox(record.Item(2), 551, 1, 27, 19);  // minimise
  test::ExpectBox(record.Item(3), 524, 1, 27, 19);  // help
  test::ExpectBox(record.Item(record.nStatusItem), 5, 433, 613, 26);
  EXPECT_TRUE(HasRoundRegion(window.get(), 623, 462));
  EXPECT_EQ(ReadProp(window.get(), prop::kCacheWidth), 623);
  EXPECT_EQ(ReadProp(window.get(), prop::kCacheHeight), 462);
}

// One colour everywhere under the banner makes every layer's pixel
// predictable: the sprite's cell composited over what lies beneath.
TEST(RenderFrame, DrawsEachLayerFromTheSpriteOverTheBackground) {
  AttachedFrame window({});
  // The picture is 600 wide in a window of 623, so 23 columns on the left show the background
  // colour. The check below makes sure that colour is the same blue; the later expectations rely
  // on it, hence ASSERT.
  test::UsePicture(test::MakePicture(600, 400, kBlue));
  const std::uint32_t blue = kBlue & 0xFFFFFF;
  ASSERT_EQ(test::Rgb(g_background.BackgroundColor), blue);

  EXPECT_EQ(CachePixel(window, 300, 200), test::Rgb(Resources().FaceColor)) << "panel fill";
  EXPECT_EQ(CachePixel(window, 3, 81), test::Rgb(Resources().FaceColor)) << "panel fill corner";
  // The outline is black at alpha 0x96, 150 of 255. Over blue 0x3060A0 that gives 0x142842.
  EXPECT_TRUE(Near(CachePixel(window, 2, 200), Over(0x96000000, blue))) << "panel outline";

  // The gloss comes from sprite column 0, with the window row as the sprite row, so (300, 6) shows
  // sprite pixel (0, 6). This value also serves as the ground for rows 0 and 1 below, within the
  // tolerance.
  const std::uint32_t glossed = CachePixel(window, 300, 6);
  EXPECT_TRUE(Near(glossed, Over(test::SpritePixel(0, 6), blue))) << "gloss lightens the banner";
  EXPECT_GT(glossed & 0xFF, blue & 0xFF);

  // The border is cut from the normal tab cell; under its corner lies the
  // glossed background.
  EXPECT_TRUE(Near(CachePixel(window, 1, 1), Over(test::SpritePixel(1, 91), glossed)))
      << "top-left corner";
  EXPECT_TRUE(Near(CachePixel(window, 300, 0), Over(test::SpritePixel(30, 90), glossed)))
      << "top edge";

  // The close button's normal cell over the frame of the back cache.
  for (int dx : {5, 20, 33}) {
    for (int dy : {2, 9, 15}) {
      EXPECT_TRUE(
          Near(CachePixel(window, 578 + dx, 1 + dy),
               Over(test::SpritePixel(162 + dx, 145 + dy), BackPixel(window, 578 + dx, 1 + dy))))
          << "close button at " << dx << "," << dy;
    }
  }
}

struct PictureCase {
  const char* what;
  int windowWidth;
  int pictureHeight;
  int x, y;       // a pixel of the banner
  bool showsRed;  // the picture's red part (else the background colour)
};

// The picture: 600 wide, its left 100 columns green, the rest red.
TEST(RenderFrame, PlacesThePictureRightAlignedAndFadesItsLeftEdge) {
  // In a window of 623 the picture starts at 623 - 600 = 23, so x 10 is left of it and x 400 shows
  // its column 377. In a window of 500 the first 100 columns are cut off, so x 10 shows column
  // 110, which is red. The points avoid the left fade of 150 columns.
  const PictureCase cases[] = {
      {"left of a narrower picture", 623, 400, 10, 50, false},
      {"inside a narrower picture", 623, 400, 400, 50, true},
      {"a wider picture shows its rightmost columns", 500, 400, 10, 50, true},
      {"a short picture ends at its last row", 623, 60, 400, 70, false},
      {"a short picture above its last row", 623, 60, 400, 50, true},
  };
  for (const PictureCase& c : cases) {
    AttachedFrame::Options options;
    options.width = c.windowWidth;
    AttachedFrame window(options);
    test::UsePicture(test::MakePicture(600, c.pictureHeight, kRed, 100, kGreen));
    const std::uint32_t gloss = test::SpritePixel(0, c.y);
    const std::uint32_t under =
        c.showsRed ? (kRed & 0xFFFFFF) : test::Rgb(g_background.BackgroundColor);
    EXPECT_TRUE(Near(CachePixel(window, c.x, c.y), Over(gloss, under))) << c.what;
  }
}

struct FadeCase {
  const char* what;
  int pictureWidth;
};

// A banner of 120 keeps the gloss (90 rows) off the rows looked at. The
// fades blend to blue, the sampled brush is another colour; the picture is
// pure red in its left 200 columns (one channel rises by exactly as much
// as the fade's alpha falls) and green after them.
TEST(RenderFrame, FadesTheLeftEdgeOnlyWhenThePictureIsNarrower) {
  const FadeCase cases[] = {
      {"a narrower picture", 400},
      {"a wider picture", 700},
  };
  constexpr int kW = 623;
  constexpr int kB = 120;
  constexpr int kRow = 100;  // in the banner, below the gloss
  constexpr int kRedColumns = 200;
  constexpr int kLeftFade = 150;
  constexpr int kBottomFade = 10;
  constexpr ARGB kPureRed = 0xFFFF0000;
  constexpr std::uint32_t kFadeBlue = 0x0000FF;
  constexpr ARGB kOutline = 0x96000000;
  for (const FadeCase& c : cases) {
    AttachedFrame::Options options;
    options.banner = kB;
    AttachedFrame window(options);
    test::UsePicture(test::MakePicture(c.pictureWidth, 400, kGreen, kRedColumns, kPureRed));
    // The sampled colour is kept before the field is overwritten: the plain brush stays as it was,
    // while the fades take the field's new value. The size has not changed, so only force makes
    // RenderFrame draw.
    const std::uint32_t brush = test::Rgb(g_background.BackgroundColor);
    g_background.BackgroundColor = RGB(0, 0, 255);
    RenderFrame(window.get(), true);
    const test::Pixels p = test::ReadPixels(window.cache(), 0, 0, kW, 200);
    // dx is the first window column of the picture, sx the first picture column shown; at least
    // one is 0. Width 400 gives dx 223 and sx 0, width 700 gives dx 0 and sx 77.
    const int dx = c.pictureWidth < kW ? kW - c.pictureWidth : 0;
    const int sx = c.pictureWidth < kW ? 0 : c.pictureWidth - kW;
    // What lies at column x before either fade: the picture, or left of it
    // the brush.
    auto under = [&](int x) -> std::uint32_t {
      if (x < dx) return brush;
      return x - dx + sx < kRedColumns ? (kPureRed & 0xFFFFFF) : (kGreen & 0xFFFFFF);
    };

    if (dx > 0) {
      EXPECT_EQ(p.at(dx - 1, kRow), brush) << c.what;
      EXPECT_TRUE(Near(p.at(dx, kRow), kFadeBlue, 1)) << c.what << ": solid at the left edge";
      // The fade spreads 255 levels over 150 columns, about 1.7 each, so each column must differ
      // from the one before. The last step compares the final faded column with the first
      // untouched one. Red reaches to column 422 here, beyond the fade's end at 372.
      for (int x = dx + 1; x <= dx + kLeftFade; ++x) {
        const std::uint32_t left = p.at(x - 1, kRow);
        const std::uint32_t here = p.at(x, kRow);
        ASSERT_GT(here >> 16, left >> 16) << c.what << ": red rises at " << x;
        ASSERT_LT(here & 0xFF, left & 0xFF) << c.what << ": blue falls at " << x;
      }
    }
    for (int x = std::max(dx + kLeftFade, 5); x < kW - 5; ++x) {
      ASSERT_EQ(p.at(x, kRow), under(x)) << c.what << ": the picture itself at " << x;
    }

    // Beside the panel the fade shows through the outline: column 2 and
    // column W - 3, from the banner's last rows to below the fade.
    for (int x : {2, kW - 3}) {
      for (int y = kB - 2; y < kB + kBottomFade + 3; ++y) {
        // Rows 118 to 132 take in two banner rows, the ten of the fade and three of plain brush.
        // For the wider picture column 2 must be unfaded red in the first two, so a left fade
        // would show up there.
        std::uint32_t expected = y < kB + kBottomFade ? under(x) : brush;
        if (y >= kB && y < kB + kBottomFade) {
          const int i = y - kB;
          // The picture fades out downwards, and alpha is taken at the middle of each row: 13 for
          // the first, 115 for the fifth, 242 for the tenth.
          const auto alpha = static_cast<ARGB>(255 * (i + 0.5) / kBottomFade + 0.5);
          expected = Over(alpha << 24 | kFadeBlue, expected);
        }
        if (y >= kB) expected = Over(kOutline, expected);
        EXPECT_TRUE(Near(p.at(x, y), expected, 2)) << c.what << " at " << x << "," << y << ": "
                                                   << std::hex << p.at(x, y) << " not " << expected;
      }
    }
  }
}

TEST(RenderFrame, ForceZeroAtTheSameSizeDrawsNothingAndForceOneRedrawsAll) {
  AttachedFrame window({});
  RenderFrame(window.get(), true);
  const HBITMAP first = ReadPropAs<HBITMAP>(window.get(), prop::kCacheBitmap);
  const HBITMAP firstBack = ReadPropAs<HBITMAP>(window.get(), prop::kBackBitmap);
  // Two marks that a render would wipe out: a magenta pixel in the cache and a small window
  // region. SetWindowRgn takes over the region handle, so it is not deleted here.
  SetPixel(window.cache(), 300, 200, RGB(255, 0, 255));
  SetWindowRgn(window.get(), CreateRectRgn(0, 0, 10, 10), FALSE);

  RenderFrame(window.get(), false);
  EXPECT_EQ(ReadPropAs<HBITMAP>(window.get(), prop::kCacheBitmap), first);
  EXPECT_EQ(CachePixel(window, 300, 200), 0xFF00FFu) << "nothing drawn";
  EXPECT_FALSE(HasRoundRegion(window.get(), 623, 462)) << "region untouched";

  RenderFrame(window.get(), true);
  EXPECT_NE(ReadPropAs<HBITMAP>(window.get(), prop::kCacheBitmap), first);
  // GetObjectType returns 0 for a handle that no longer names a live object.
  EXPECT_EQ(GetObjectType(first), 0u) << "the replaced bitmap is deleted";
  EXPECT_EQ(GetObjectType(firstBack), 0u);
  EXPECT_EQ(CachePixel(window, 300, 200), test::Rgb(Resources().FaceColor));
  EXPECT_TRUE(HasRoundRegion(window.get(), 623, 462));
}

TEST(RenderFrame, ASizeChangeRendersWithoutForce) {
  AttachedFrame window({});
  RenderFrame(window.get(), true);
  const HBITMAP first = ReadPropAs<HBITMAP>(window.get(), prop::kCacheBitmap);
  SetWindowPos(window.get(), nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The cached width and height no longer match the window, which is enough to render without
  // force.
  RenderFrame(window.get(), false);
  EXPECT_NE(ReadPropAs<HBITMAP>(window.get(), prop::kCacheBitmap), first);
  EXPECT_EQ(ReadProp(window.get(), prop::kCacheWidth), 700);
  EXPECT_EQ(window.record().Item(1).nLeft, 700 - 45);
}

TEST(RenderFrame, PlacesCaptionButtonsFromTheRightSharingTheMaximiseSlot) {
  AttachedFrame::Options options;
  options.maximize = true;
  options.help = false;
  AttachedFrame window(options);
  RenderFrame(window.get(), true);
  const WindowRecord& record = window.record();
  const int W = 623;
  // With a maximise button the items shift: 3 is restore and 4 minimise, whereas the default
  // window has minimise and help at 2 and 3. Maximise and restore share one slot, so minimise is
  // only one step of 27 further left.
  EXPECT_EQ(record.Item(1).nLeft, W - 45);  // close
  EXPECT_EQ(record.Item(2).nLeft, W - 72);  // maximise
  EXPECT_EQ(record.Item(3).nLeft, W - 72);  // restore
  EXPECT_EQ(record.Item(4).nLeft, W - 99);  // minimise
  EXPECT_EQ(record.Item(3).rcItem->left, W - 72);
}

struct StatusCase {
  const char* what;
  bool sizable;
  bool maximized;
  bool grip;
  int statusWidth;
};

TEST(RenderFrame, DrawsTheGripOnlyWhenSizableAndNotMaximised) {
  // A sizable window gives up 10 pixels of status width, 613 to 603, even while maximised, when no
  // grip is drawn.
  const StatusCase cases[] = {
      {"fixed", false, false, false, 613},
      {"sizable", true, false, true, 603},
      {"sizable and maximised", true, true, false, 603},
  };
  test::EnsureSkin();
  // A pixel of the grip glyph: the first drawn one of its cell.
  int gx = -1, gy = -1;
  for (int y = 26; y < 38 && gx < 0; ++y) {
    for (int x = 180; x < 192 && gx < 0; ++x) {
      if (test::SpritePixel(x, y) >> 24) gx = x, gy = y;
    }
  }
  ASSERT_GE(gx, 0);
  AttachedFrame plain({});
  RenderFrame(plain.get(), true);
  // The 12 x 12 cell at sprite (180, 26) goes to 14 pixels from the right and bottom edges, (609,
  // 448) here. The fixed window gives the colour under the grip.
  const int px = 623 - 14 + (gx - 180);
  const int py = 462 - 14 + (gy - 26);
  const std::uint32_t withoutGrip = CachePixel(plain, px, py);
  for (const StatusCase& c : cases) {
    AttachedFrame::Options options;
    options.sizable = c.sizable;
    AttachedFrame window(options);
    SetMaximized(window.get(), c.maximized);
    RenderFrame(window.get(), true);
    const WindowRecord& record = window.record();
    EXPECT_EQ(record.Item(record.nStatusItem).nWidth, c.statusWidth) << c.what;
    if (c.grip) {
      EXPECT_TRUE(Near(CachePixel(window, px, py), Over(test::SpritePixel(gx, gy), withoutGrip)))
          << c.what;
    } else {
      EXPECT_EQ(CachePixel(window, px, py), withoutGrip) << c.what;
    }
  }
}

TEST(RenderFrame, WithoutAStatusBarThePanelRunsToTheBottomBorder) {
  AttachedFrame::Options options;
  options.status = 0;
  AttachedFrame window(options);
  RenderFrame(window.get(), true);
  EXPECT_EQ(window.record().nStatusItem, 0);
  // The outline's bottom row is H - S - 3, so without a status bar it is 459 and the panel fill
  // ends at 458.
  EXPECT_EQ(CachePixel(window, 300, 462 - 4), test::Rgb(Resources().FaceColor));
  EXPECT_NE(CachePixel(window, 300, 462 - 3), test::Rgb(Resources().FaceColor)) << "outline";
}

// Leftmost column from x in the title rows where the finished frame differs
// from the back cache (which has no title).
int FirstDrawnColumn(const AttachedFrame& window, int from) {
  const test::Pixels front = test::ReadPixels(window.cache(), 0, 5, 200, 18);
  const test::Pixels back = test::ReadPixels(window.back(), 0, 5, 200, 18);
  for (int x = from; x < 200; ++x) {
    for (int y = 0; y < 18; ++y) {
      if (front.at(x, y) != back.at(x, y)) return x;
    }
  }
  return -1;
}

TEST(RenderFrame, StartsTheTitleAfterTheIconOrAtTheLeftWithoutOne) {
  AttachedFrame::Options options;
  options.caption = "Title";
  AttachedFrame window(options);

  const HICON appIcon = Resources().AppIcon;
  // The program icon is removed for one render and put back before any ASSERT can leave the test,
  // since other tests share Resources().
  Resources().AppIcon = nullptr;
  RenderFrame(window.get(), true);
  Resources().AppIcon = appIcon;
  const int textWithoutIcon = FirstDrawnColumn(window, 0);
  ASSERT_GE(textWithoutIcon, 6);
  EXPECT_LE(textWithoutIcon, 10);

  // An icon of its own that draws nothing: the text alone shows, 20 px on.
  HICON clear = CreateIconFromResourceEx(const_cast<PBYTE>(assets::kMainWindowIcon.data + 22),
                                         16936, TRUE, 0x30000, 16, 16, 0);
  // The window keeps the handle without copying the icon, so DestroyIcon waits until another
  // WM_SETICON has cleared it.
  SendMessageA(window.get(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(clear));
  RenderFrame(window.get(), true);
  EXPECT_EQ(FirstDrawnColumn(window, 0), textWithoutIcon + 20);

  // No icon of its own: the program icon at (8, 6), the text after it.
  SendMessageA(window.get(), WM_SETICON, ICON_SMALL, 0);
  RenderFrame(window.get(), true);
  const int iconStart = FirstDrawnColumn(window, 0);
  EXPECT_GE(iconStart, 8);
  EXPECT_LT(iconStart, 24);
  EXPECT_EQ(FirstDrawnColumn(window, 24), textWithoutIcon + 20);
  DestroyIcon(clear);
}

TEST(RenderFrame, AWindowWithoutARecordGetsTheFrameButNoItems) {
  // A window the registry does not know, whose index property names the
  // record of another, narrower window: a lookup through it would lay that
  // one out at this width.
  AttachedFrame::Options narrower;
  narrower.width = 500;
  AttachedFrame other(narrower);
  const int closeLeft = other.record().Item(1).nLeft;
  test::TestWindow window(100, 100, 623, 462, WS_POPUP);
  SetBannerHeight(window.get(), 80);
  SetStatusHeight(window.get(), 26);
  // Registry indexes start at 1, so the number of records names the last one, that of the window
  // attached just above. Its close button is at 455; laid out at this width it would move to 578.
  WriteProp(window.get(), prop::kRegistryIndex,
            static_cast<std::intptr_t>(g_windowRegistry->records.size()));
  RenderFrame(window.get(), true);
  EXPECT_EQ(other.record().Item(1).nLeft, closeLeft) << "not laid out again";
  const test::Pixels panel =
      test::ReadPixels(ReadPropAs<HDC>(window.get(), prop::kCacheDC), 300, 200, 1, 1);
  EXPECT_EQ(panel.at(0, 0), test::Rgb(Resources().FaceColor));
  EXPECT_TRUE(HasRoundRegion(window.get(), 623, 462));
  ReleaseRenderCaches(window.get());
}

TEST(RenderFrame, ThousandsOfRendersLeakNoGdiObjectsOrMemory) {
  AttachedFrame window({});
  ASSERT_TRUE(Skin().SetBackgroundImageFromBytes(assets::kBackgroundPicture.data,
                                                 assets::kBackgroundPicture.size));
  for (int i = 0; i < 50; ++i) RenderFrame(window.get(), true);  // warm-up
  const unsigned handlesBefore = test::GdiHandleHighWater();
  const size_t bytesBefore = test::PrivateBytes();
  constexpr int kRenders = 2000;
  for (int i = 0; i < kRenders; ++i) RenderFrame(window.get(), true);
  EXPECT_LE(test::GdiHandleHighWater(), handlesBefore + 8);
  // One leaked bitmap per render would be over a megabyte each.
  EXPECT_LT(test::PrivateBytes(), bytesBefore + 4 * 1024 * 1024);
}

constexpr int kShownWidth = 400;
constexpr int kShownHeight = 300;

TEST(RedrawAllWindows, AttachingAndRedrawingInvalidateTheWholeWindowWithErase) {
  for (bool redraw : {false, true}) {
    const char* what = redraw ? "after RedrawAllWindows" : "after AttachWindow";
    test::AttachedWindow window(100, 100, kShownWidth, kShownHeight, WS_POPUP | WS_VISIBLE);
    if (redraw) {
      ASSERT_TRUE(window.Attach());
    }
    test::PumpMessages();
    // The pending paint is cleared after Attach in one run and before it in the other, so the
    // update area found below comes only from the call under test.
    ValidateRect(window.get(), nullptr);
    if (redraw) {
      Skin().RedrawAllWindows();
    } else {
      ASSERT_TRUE(window.Attach());
    }
    RECT update = {};
    // FALSE keeps GetUpdateRect from sending WM_ERASEBKGND itself, which would use up the erase
    // before the counter is in place.
    EXPECT_TRUE(GetUpdateRect(window.get(), &update, FALSE)) << what;
    const RECT whole = {0, 0, kShownWidth, kShownHeight};
    EXPECT_TRUE(EqualRect(&update, &whole)) << what;
    test::EraseCounter erases(window.get());
    UpdateWindow(window.get());
    EXPECT_EQ(erases.count(), 1) << what;
  }
}

// Other tests of the process expect the face colour they started with.
class KeepFaceColor {
 public:
  KeepFaceColor() : kept_(Skin().GetFaceColor()) {}
  // Runs also when an ASSERT leaves the test early.
  ~KeepFaceColor() { Skin().SetFaceColor(kept_); }
  KeepFaceColor(const KeepFaceColor&) = delete;
  KeepFaceColor& operator=(const KeepFaceColor&) = delete;
  COLORREF kept() const { return kept_; }

 private:
  COLORREF kept_;
};

TEST(RedrawAllWindows, ANewFaceColourReachesTheScreenOfAPaintedWindow) {
  test::AttachedWindow window(100, 100, kShownWidth, kShownHeight, WS_POPUP | WS_VISIBLE);
  ASSERT_TRUE(window.Attach());
  test::PumpMessages();
  ValidateRect(window.get(), nullptr);
  KeepFaceColor keep;
  // The new colour must differ from the present one, or the test would pass without a repaint.
  const COLORREF face =
      keep.kept() == RGB(0x12, 0x34, 0x56) ? RGB(0x65, 0x43, 0x21) : RGB(0x12, 0x34, 0x56);
  Skin().SetFaceColor(face);
  test::PumpMessages();
  // Reads the window itself, not the cache, so the colour must have gone through the paint
  // messages pumped above.
  win32::ScopedWholeWindowDC dc(window.get());
  EXPECT_EQ(test::ReadPixels(dc.get(), kShownWidth / 2, kShownHeight / 2, 1, 1).at(0, 0),
            test::Rgb(face))
      << "the middle of the client panel";
}

TEST(ReleaseRenderCaches, DeletesTheDCsAndBitmapsAndRemovesTheirProperties) {
  AttachedFrame window({});
  RenderFrame(window.get(), true);
  const HDC cache = window.cache();
  const HBITMAP bitmap = ReadPropAs<HBITMAP>(window.get(), prop::kCacheBitmap);
  ReleaseRenderCaches(window.get());
  EXPECT_EQ(GetObjectType(cache), 0u);
  // GDI refuses to delete a bitmap that is still selected into a DC, so this also shows that it
  // was released from the DC first.
  EXPECT_EQ(GetObjectType(bitmap), 0u);
  for (const char* name :
       {prop::kCacheDC, prop::kCacheBitmap, prop::kCacheOldBitmap, prop::kBackDC, prop::kBackBitmap,
        prop::kBackOldBitmap, prop::kCacheWidth, prop::kCacheHeight}) {
    EXPECT_EQ(GetPropA(window.get(), name), nullptr) << name;
  }
  EXPECT_EQ(ReadProp(window.get(), prop::kBannerHeight), 80) << "other properties stay";
}

}  // namespace

namespace {

// The outline is one pixel wide on each side of (2, B, W - 5, H - B - S - 3),
// over the plain background (no picture), the gloss in the banner rows.
TEST(RenderFrame, OutlinesThePanelWithAOnePixelLine) {
  AttachedFrame window({});
  Skin().SetBackgroundColor(RGB(0x30, 0x60, 0xA0));
  const std::uint32_t ground = 0x3060A0;
  const std::uint32_t outlined = Over(0x96000000, ground);
  const std::uint32_t face = test::Rgb(Resources().FaceColor);
  const test::Pixels p = test::ReadPixels(window.cache(), 0, 0, 623, 462);
  // The outline box works out as left 2, top 80, right 2 + 618 = 620 and bottom 80 + 353 = 433.
  // The sides are checked from row 90, where the gloss of 90 rows has ended; row 432 of the fill
  // is checked below.
  for (int y = 90; y <= 432; ++y) {
    ASSERT_TRUE(Near(p.at(2, y), outlined, 2)) << "left at " << y;
    ASSERT_TRUE(Near(p.at(620, y), outlined, 2)) << "right at " << y;
    if (y > 80 && y < 432) {
      ASSERT_EQ(p.at(3, y), face) << y;
      ASSERT_EQ(p.at(619, y), face) << y;
    }
  }
  for (int x = 3; x <= 619; ++x) {
    // Row 80 still has gloss under the outline. Rows 79 and 81 have no outline, which fixes its
    // thickness at one pixel.
    ASSERT_TRUE(Near(p.at(x, 80), Over(0x96000000, Over(test::SpritePixel(0, 80), ground)), 2))
        << x;
    ASSERT_TRUE(Near(p.at(x, 79), Over(test::SpritePixel(0, 79), ground), 2)) << x;
    ASSERT_EQ(p.at(x, 81), face) << x;
    ASSERT_EQ(p.at(x, 432), face) << x;
    // Row 433 is also the first row of the status bar, so sprite pixel (180, 0) lies between the
    // ground and the outline.
    ASSERT_TRUE(Near(p.at(x, 433), Over(0x96000000, Over(test::SpritePixel(180, 0), ground)), 2))
        << x;
  }
}

}  // namespace
