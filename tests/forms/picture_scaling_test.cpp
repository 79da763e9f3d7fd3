// Shrinking pictures for picture boxes: every target pixel is the average
// of the source area under it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "forms/picture_scaling.h"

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
  // Channels round to nearest: halving 0xC8 and 0xFF gives 227.5, stored as 0xE4 (228). Going from
  // 3 to 2, the first target is (0 + 90 / 2) / 1.5 = 30, or 0x1E.
  const ShrinkCase cases[] = {
      {"same size keeps every pixel", {0xFF102030, 0xFF405060}, 2, 1, 2, 1,
       {0xFF102030, 0xFF405060}},
      {"halving averages pairs", {0xFF000000, 0xFF646464, 0xFFC8C8C8, 0xFFFFFFFF}, 4, 1, 2, 1,
       {0xFF323232, 0xFFE4E4E4}},
      // 3 -> 2: each target covers one and a half source pixels.
      {"a ratio that is not whole weighs the shared pixel by half", {0xFF000000, 0xFF5A5A5A,
       0xFFB4B4B4}, 3, 1, 2, 1, {0xFF1E1E1E, 0xFF969696}},
      {"both directions at once", {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, 2, 2, 1, 1,
       {0xFF404040}},
      {"alpha shows over black", {0x80FFFFFF, 0x00FFFFFF}, 2, 1, 2, 1, {0xFF808080, 0xFF000000}},
  };
  for (const ShrinkCase& c : cases) {
    EXPECT_EQ(ShrinkOverBlack(c.source.data(), c.width, c.height, c.width, c.newWidth,
                              c.newHeight),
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

}  // namespace
