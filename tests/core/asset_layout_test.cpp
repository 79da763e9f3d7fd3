// The embedded pictures have the formats, sizes and cell layouts the
// drawing code copies from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "assets/embedded_assets.h"
#include "skin/core/decoders.h"
#include "tests/support/test_windows.h"
#include "win32/icon_resource.h"

using namespace skin;

namespace {

struct Cell {
  int left, top, right, bottom;  // inclusive
  bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Everything of the frame sprite that is drawn; the rest is transparent.
constexpr Cell kBannerGloss = {0, 0, 179, 88};
constexpr Cell kStatusGloss = {180, 0, 204, 25};
constexpr Cell kSizeGrip = {180, 26, 190, 36};
constexpr Cell kTabs = {0, 90, 179, 141};
constexpr Cell kCaptionButtons = {0, 145, 201, 203};
constexpr Cell kLogo = {0, 205, 171, 254};

class FrameSprite : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureSkin();
    UINT width = 0, height = 0;
    HGLOBAL block = nullptr;
    GpImage* image = ImageFromBytes(assets::kFrameSprite.data, assets::kFrameSprite.size, &width,
                                    &height, &block);
    ASSERT_NE(image, nullptr);
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    Gdiplus::PixelFormat format = 0;
    gdip::GdipGetImagePixelFormat(image, &format);
    format_ = format;
    pixels_.resize(static_cast<size_t>(width_ * height_));
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        gdip::GdipBitmapGetPixel(static_cast<Gdiplus::GpBitmap*>(image), x, y,
                                 &pixels_[static_cast<size_t>(y * width_ + x)]);
      }
    }
    gdip::GdipDisposeImage(image);
    GlobalFree(block);
  }
  ARGB at(int x, int y) const { return pixels_[static_cast<size_t>(y * width_ + x)]; }
  static int Alpha(ARGB argb) { return static_cast<int>(argb >> 24); }
  static ARGB Rgb(ARGB argb) { return argb & 0xFFFFFF; }

  int width_ = 0;
  int height_ = 0;
  Gdiplus::PixelFormat format_ = 0;
  std::vector<ARGB> pixels_;
};

TEST_F(FrameSprite, IsA205By260PictureWithAlpha) {
  EXPECT_EQ(width_, 205);
  EXPECT_EQ(height_, 260);
  EXPECT_EQ(format_, static_cast<Gdiplus::PixelFormat>(PixelFormat32bppARGB));
}

TEST_F(FrameSprite, BannerGlossHoldsThenFallsEvenlyToNothing) {
  for (int y = 0; y <= 88; ++y) {
    const int expected = y <= 7 ? 128 : static_cast<int>(std::lround(114.0 * (89 - y) / 81));
    for (int x = 0; x <= 179; ++x) {
      ASSERT_EQ(Rgb(at(x, y)), 0xFFFFFFu) << x << "," << y;
      ASSERT_NEAR(Alpha(at(x, y)), expected, 1) << x << "," << y;
    }
  }
}

TEST_F(FrameSprite, StatusGlossFallsFrom77To18) {
  for (int y = 0; y <= 25; ++y) {
    const double expected = 77.0 - (77.0 - 18.0) * y / 25;
    for (int x = 180; x <= 204; ++x) {
      ASSERT_EQ(Rgb(at(x, y)), 0xFFFFFFu) << x << "," << y;
      ASSERT_NEAR(Alpha(at(x, y)), expected, 1.0) << x << "," << y;
    }
  }
}

TEST_F(FrameSprite, IsTransparentOutsideItsCells) {
  const Cell cells[] = {kBannerGloss, kStatusGloss, kSizeGrip, kTabs, kCaptionButtons, kLogo};
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      bool inside = false;
      for (const Cell& cell : cells) inside = inside || cell.contains(x, y);
      if (!inside) {
        ASSERT_EQ(Alpha(at(x, y)), 0) << x << "," << y;
      }
    }
  }
}

TEST_F(FrameSprite, GripTabsAndButtonsAreDrawnWhereTheFrameCopiesThem) {
  int gripPixels = 0;
  for (int y = kSizeGrip.top; y <= kSizeGrip.bottom; ++y) {
    for (int x = kSizeGrip.left; x <= kSizeGrip.right; ++x) {
      if (Alpha(at(x, y)) != 0) {
        ++gripPixels;
        EXPECT_EQ(Alpha(at(x, y)), 153) << x << "," << y;
      }
    }
  }
  EXPECT_GT(gripPixels, 10);

  // The normal tab is an outline within 5 px of its edges: the border is
  // cut from it in 5x5 pieces.
  for (int y = 95; y <= 136; ++y) {
    for (int x = 5; x <= 54; ++x) ASSERT_EQ(Alpha(at(x, y)), 0) << x << "," << y;
  }
  EXPECT_GT(Alpha(at(30, 90)), 0);   // top edge
  EXPECT_GT(Alpha(at(0, 115)), 0);   // left edge
  EXPECT_GT(Alpha(at(59, 115)), 0);  // right edge
  EXPECT_GT(Alpha(at(30, 141)), 0);  // bottom edge
  // Hot and pressed tabs are filled.
  EXPECT_GT(Alpha(at(90, 100)), 0);
  EXPECT_GT(Alpha(at(150, 100)), 0);

  // The close cell is red in the hot and pressed rows; every cell of every
  // row holds a glyph.
  for (int row : {145, 165, 185}) {
    for (int cellLeft : {0, 27, 54, 81, 108, 135, 162}) {
      const int width = cellLeft == 162 ? 40 : 27;
      int opaque = 0;
      for (int y = row; y < row + 19; ++y) {
        for (int x = cellLeft + 2; x < cellLeft + width - 2; ++x) opaque += Alpha(at(x, y)) > 200;
      }
      EXPECT_GT(opaque, 5) << "cell " << cellLeft << " row " << row;
    }
  }
  for (int row : {165, 185}) {
    const ARGB corner = at(165, row + 2);
    EXPECT_GT((corner >> 16) & 0xFF, (corner >> 8) & 0xFF) << "row " << row;
  }
}

TEST(ControlSprite, IsMagentaOutsideItsCells) {
  HBITMAP bitmap = BitmapFromBmp(assets::kControlSprite.data, assets::kControlSprite.size);
  ASSERT_NE(bitmap, nullptr);
  const test::Pixels pixels = test::ReadBitmap(bitmap);
  DeleteObject(bitmap);
  ASSERT_EQ(assets::kControlSprite.size, 26454u);
  constexpr std::uint32_t kMagenta = 0xFF00FF;
  for (int y = 0; y < 55; ++y) {
    for (int x = 0; x < 160; ++x) {
      const bool pushFace = y <= 22;
      const bool smallCell = y >= 25 && y <= 54 && x < 120;
      if (pushFace) {
        ASSERT_NE(pixels.at(x, y), kMagenta) << x << "," << y;
      } else if (!smallCell) {
        ASSERT_EQ(pixels.at(x, y), kMagenta) << x << "," << y;
      }
    }
  }
}

struct IcoCase {
  const char* name;
  const EmbeddedFile* file;
  int size;
};

TEST(EmbeddedIcons, HoldOne32BitImageOfTheirSize) {
  const IcoCase cases[] = {
      {"default item icon", &assets::kDefaultItemIcon, 32},
      {"catalogue tab icon", &assets::kCatalogueTabIcon, 64},
      {"main window icon", &assets::kMainWindowIcon, 64},
      {"preview window icon", &assets::kPreviewWindowIcon, 64},
  };
  for (const IcoCase& c : cases) {
    ASSERT_GE(c.file->size, 6u) << c.name;
    EXPECT_EQ(c.file->data[4], 1) << c.name << ": one entry";
    win32::IcoImage image;
    ASSERT_TRUE(win32::FindIcoImage(c.file->data, c.file->size, 0, &image)) << c.name;
    EXPECT_EQ(image.width, c.size) << c.name;
    EXPECT_EQ(image.height, c.size) << c.name;
    BITMAPINFOHEADER header;
    std::memcpy(&header, image.bytes, sizeof header);
    EXPECT_EQ(header.biBitCount, 32) << c.name;
  }
}

TEST(EmbeddedIcons, MainWindowIconIsFullyTransparent) {
  win32::IcoImage image;
  ASSERT_TRUE(
      win32::FindIcoImage(assets::kMainWindowIcon.data, assets::kMainWindowIcon.size, 0, &image));
  const unsigned char* pixels = image.bytes + sizeof(BITMAPINFOHEADER);
  for (int i = 0; i < 64 * 64; ++i) ASSERT_EQ(pixels[i * 4 + 3], 0) << i;
}

struct PictureCase {
  const char* name;
  const EmbeddedFile* file;
  UINT width, height;
};

TEST(EmbeddedPictures, DecodeAtTheirSizes) {
  test::EnsureSkin();
  const PictureCase cases[] = {
      {"background", &assets::kBackgroundPicture, 600, 400},
      {"thumbnail 1", &assets::kThumbnail1, 158, 158},
      {"thumbnail 2", &assets::kThumbnail2, 158, 158},
      {"thumbnail 3", &assets::kThumbnail3, 158, 158},
      {"thumbnail 4", &assets::kThumbnail4, 158, 158},
      {"thumbnail 5", &assets::kThumbnail5, 158, 158},
      {"thumbnail 6", &assets::kThumbnail6, 150, 150},
      {"thumbnail 7", &assets::kThumbnail7, 150, 150},
      {"thumbnail 8", &assets::kThumbnail8, 150, 150},
  };
  for (const PictureCase& c : cases) {
    ASSERT_GT(c.file->size, 3u);
    EXPECT_EQ(c.file->data[0], 0xFF) << c.name << " is a JPEG";
    EXPECT_EQ(c.file->data[1], 0xD8) << c.name << " is a JPEG";
    UINT width = 0, height = 0;
    HGLOBAL block = nullptr;
    GpImage* image = ImageFromBytes(c.file->data, c.file->size, &width, &height, &block);
    ASSERT_NE(image, nullptr) << c.name;
    EXPECT_EQ(width, c.width) << c.name;
    EXPECT_EQ(height, c.height) << c.name;
    gdip::GdipDisposeImage(image);
    GlobalFree(block);
  }
}

}  // namespace
