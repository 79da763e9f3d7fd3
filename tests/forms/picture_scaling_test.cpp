// Pictures in picture boxes: shrunk to fit, every target pixel the average
// of the source area under it, never enlarged, and shown centred.
#include <gtest/gtest.h>

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "forms/form.h"
#include "forms/picture_scaling.h"
#include "tests/support/test_bytes.h"
#include "tests/support/test_windows.h"

namespace {

using forms::ShrinkOverBlack;
using Pixels = std::vector<std::uint32_t>;

// The source holds height rows of width pixels with no padding, because the test passes width as
// the stride too.
struct ShrinkCase {
  const char* what;
  Pixels source;
  int width, height, newWidth, newHeight;
  Pixels expected;
};

TEST(ShrinkOverBlack, AveragesTheAreaEachPixelCovers) {
  const ShrinkCase cases[] = {
      {"same size keeps every pixel",
       {0xFF102030, 0xFF405060},
       2,
       1,
       2,
       1,
       {0xFF102030, 0xFF405060}},
      {"halving averages pairs",
       {0xFF000000, 0xFF646464, 0xFFC8C8C8, 0xFFFFFFFF},
       4,
       1,
       2,
       1,
       {0xFF323232, 0xFFE4E4E4}},
      // 3 -> 2: each target covers one and a half source pixels.
      {"a ratio that is not whole weighs the shared pixel by half",
       {0xFF000000, 0xFF5A5A5A, 0xFFB4B4B4},
       3,
       1,
       2,
       1,
       {0xFF1E1E1E, 0xFF969696}},
      {"both directions at once",
       {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF},
       2,
       2,
       1,
       1,
       {0xFF404040}},
      {"alpha shows over black", {0x80FFFFFF, 0x00FFFFFF}, 2, 1, 2, 1, {0xFF808080, 0xFF000000}},
  };
  for (const ShrinkCase& c : cases) {
    EXPECT_EQ(ShrinkOverBlack(c.source.data(), c.width, c.height, c.width, c.newWidth, c.newHeight),
              c.expected)
        << c.what;
  }
}

TEST(ShrinkOverBlack, AThumbnailOfOneColourStaysThatColourAtAnySize) {
  const Pixels source(158 * 158, 0xFF2080C0);
  for (const int size : {157, 102, 61, 1}) {
    const Pixels shrunk = ShrinkOverBlack(source.data(), 158, 158, 158, size, size);
    // The size is checked first, since an empty result would pass the pixel loop without comparing
    // anything.
    ASSERT_EQ(shrunk.size(), size_t(size) * size_t(size));
    for (std::uint32_t pixel : shrunk) ASSERT_EQ(pixel, 0xFF2080C0u) << size;
  }
}

TEST(ShrinkOverBlack, ReadsRowsByTheirStrideAndRefusesToGrow) {
  // Two rows of two pixels, two pixels of padding after each.
  const Pixels padded = {0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF,
                         0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF};
  // With stride 4 the rows start at indexes 0 and 4, both black. Taking the width as the stride
  // would read white padding as the second row and give grey.
  EXPECT_EQ(ShrinkOverBlack(padded.data(), 2, 2, 4, 1, 1), Pixels{0xFF000000});
  // One larger side is enough for a refusal: 3 exceeds the width of 2 although the height stays 2.
  EXPECT_TRUE(ShrinkOverBlack(padded.data(), 2, 2, 4, 3, 2).empty());
  EXPECT_TRUE(ShrinkOverBlack(padded.data(), 2, 2, 4, 0, 1).empty());
  EXPECT_TRUE(ShrinkOverBlack(nullptr, 2, 2, 4, 1, 1).empty());
}

// A 24-bit BMP of one colour (0x00RRGGBB).
test::Bytes OneColourBmp(int width, int height, std::uint32_t colour) {
  const int stride = (width * 3 + 3) / 4 * 4;
  test::Bytes pixels(static_cast<size_t>(stride * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned char* pixel = &pixels[static_cast<size_t>(y * stride + x * 3)];
      pixel[0] = static_cast<unsigned char>(colour);        // blue
      pixel[1] = static_cast<unsigned char>(colour >> 8);   // green
      pixel[2] = static_cast<unsigned char>(colour >> 16);  // red
    }
  }
  return test::MakeBmp(width, height, 24, BI_RGB, 0, pixels);
}

// Where the pixels of a colour lie: their bounding box, and how many there are.
struct Found {
  RECT box = {LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
  int count = 0;
};

Found FindColour(const test::Pixels& pixels, std::uint32_t colour) {
  Found found;
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      if (pixels.at(x, y) != colour) continue;
      ++found.count;
      found.box.left = std::min<LONG>(found.box.left, x);
      found.box.top = std::min<LONG>(found.box.top, y);
      found.box.right = std::max<LONG>(found.box.right, x + 1);
      found.box.bottom = std::max<LONG>(found.box.bottom, y + 1);
    }
  }
  return found;
}

struct PictureCase {
  const char* what;
  int width, height;  // of the picture
  RECT shown;         // in the box
};

TEST(PictureBox, ShowsAPictureCentredAndNeverEnlargesIt) {
  ULONG_PTR gdiplus = 0;
  Gdiplus::GdiplusStartupInput input;
  ASSERT_EQ(Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr), Gdiplus::Ok);
  constexpr int kBoxWidth = 120, kBoxHeight = 90;
  constexpr std::uint32_t kRed = 0xFF0000;
  const PictureCase cases[] = {
      {"a wide picture smaller than the box", 60, 20, {30, 35, 90, 55}},
      {"a tall picture smaller than the box", 20, 60, {50, 15, 70, 75}},
      {"a picture wider than the box, made smaller", 240, 30, {0, 37, 120, 52}},
  };
  for (const PictureCase& c : cases) {
    const test::Bytes bmp = OneColourBmp(c.width, c.height, kRed);
    const EmbeddedFile picture = {bmp.data(), bmp.size()};
    forms::FormDescription form;
    form.framed = false;
    form.left = 100;
    form.top = 100;
    form.width = 200;
    form.height = 150;
    forms::ControlDescription box;
    box.kind = forms::ControlKind::kPictureBox;
    box.name = "picture";
    box.left = 10;
    box.top = 10;
    box.width = kBoxWidth;
    box.height = kBoxHeight;
    box.picture = &picture;
    form.controls.push_back(box);

    forms::Form& loaded = forms::LoadForm(form);
    const HWND window = loaded.Control("picture")->Window();
    RedrawWindow(loaded.Window(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HDC dc = GetDC(window);
    const test::Pixels pixels = test::ReadPixels(dc, 0, 0, kBoxWidth, kBoxHeight);
    ReleaseDC(window, dc);
    DestroyWindow(loaded.Window());

    const Found red = FindColour(pixels, kRed);
    EXPECT_EQ(red.box.left, c.shown.left) << c.what;
    EXPECT_EQ(red.box.top, c.shown.top) << c.what;
    EXPECT_EQ(red.box.right, c.shown.right) << c.what;
    EXPECT_EQ(red.box.bottom, c.shown.bottom) << c.what;
    EXPECT_EQ(red.count, (c.shown.right - c.shown.left) * (c.shown.bottom - c.shown.top))
        << c.what << ": the whole box of the picture is the picture";
  }
  Gdiplus::GdiplusShutdown(gdiplus);
}

}  // namespace
