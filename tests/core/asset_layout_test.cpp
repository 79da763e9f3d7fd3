// The embedded pictures have the formats, sizes and cell layouts the
// drawing code copies from, on the sheets of every display scale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "assets/embedded_assets.h"
#include "skin/core/decoders.h"
#include "skin/core/dpi.h"
#include "tests/support/test_windows.h"
#include "win32/icon_resource.h"

using namespace skin;

namespace {

struct Cell {
  int left, top, right, bottom;  // inclusive
  bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Everything of the frame sprite that is drawn at 100 %; the rest is transparent.
constexpr Cell kBannerGloss = {0, 0, 179, 88};
constexpr Cell kStatusGloss = {180, 0, 204, 25};
constexpr Cell kSizeGrip = {180, 26, 190, 36};
constexpr Cell kTabs = {0, 90, 179, 141};
constexpr Cell kCaptionButtons = {0, 145, 201, 203};
constexpr Cell kLogo = {0, 205, 171, 254};

// The sheets of one display scale.
struct SheetCase {
  const char* name;
  int dpi;
  const EmbeddedFile* frame;
  const EmbeddedFile* control;
};

const SheetCase kSheets[] = {
    {"At100Percent", kBaseDpi, &assets::kFrameSprite, &assets::kControlSprite},
    {"At150Percent", 144, &assets::kFrameSprite150, &assets::kControlSprite150},
    {"At200Percent", 192, &assets::kFrameSprite200, &assets::kControlSprite200},
};

std::string SheetName(const ::testing::TestParamInfo<SheetCase>& info) { return info.param.name; }
void PrintTo(const SheetCase& sheet, std::ostream* out) { *out << sheet.name; }

// Lengths and cells of the 100 % sheet at the sheet's scale: a cell begins
// where its first pixel begins and ends where its last pixel ends.
class ScaledSheet : public ::testing::TestWithParam<SheetCase> {
 protected:
  int s(int length) const { return Scale(length, GetParam().dpi); }
  Cell scaled(const Cell& c) const {
    return {s(c.left), s(c.top), s(c.right + 1) - 1, s(c.bottom + 1) - 1};
  }
};

class FrameSprite : public ScaledSheet {
 protected:
  void SetUp() override {
    test::EnsureSkin();
    UINT width = 0, height = 0;
    HGLOBAL block = nullptr;
    const EmbeddedFile& file = *GetParam().frame;
    GpImage* image = ImageFromBytes(file.data, file.size, &width, &height, &block);
    ASSERT_NE(image, nullptr);
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    gdip::GdipGetImagePixelFormat(image, &format_);
    pixels_.resize(static_cast<size_t>(width_ * height_));
    Gdiplus::BitmapData data = {};
    data.Width = width;
    data.Height = height;
    data.Stride = width_ * 4;
    data.PixelFormat = PixelFormat32bppARGB;
    data.Scan0 = pixels_.data();
    const Gdiplus::GpRect all(0, 0, width_, height_);
    // Straight alpha, written into our buffer: one call instead of one per pixel.
    gdip::GdipBitmapLockBits(static_cast<GpBitmap*>(image), &all,
                             Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                             PixelFormat32bppARGB, &data);
    gdip::GdipBitmapUnlockBits(static_cast<GpBitmap*>(image), &data);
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

TEST_P(FrameSprite, IsTheScaled205By260PictureWithAlpha) {
  EXPECT_EQ(width_, s(205));
  EXPECT_EQ(height_, s(260));
  EXPECT_EQ(format_, static_cast<Gdiplus::PixelFormat>(PixelFormat32bppARGB));
}

TEST_P(FrameSprite, BannerGlossHoldsThenFallsEvenlyToNothing) {
  const int rows = s(89), flat = s(8);
  for (int y = 0; y < rows; ++y) {
    const int expected =
        y < flat ? 128 : static_cast<int>(std::lround(114.0 * (rows - y) / (rows - flat)));
    for (int x = 0; x < s(180); ++x) {
      ASSERT_EQ(Rgb(at(x, y)), 0xFFFFFFu) << x << "," << y;
      ASSERT_NEAR(Alpha(at(x, y)), expected, 1) << x << "," << y;
    }
  }
  EXPECT_EQ(Alpha(at(0, rows)), 0) << "the row below the gloss, still inside the banner cell";
}

TEST_P(FrameSprite, StatusGlossFallsFrom77To18) {
  const int rows = s(26);
  for (int y = 0; y < rows; ++y) {
    const double expected = 77.0 - (77.0 - 18.0) * y / (rows - 1);
    for (int x = s(180); x < s(205); ++x) {
      ASSERT_EQ(Rgb(at(x, y)), 0xFFFFFFu) << x << "," << y;
      ASSERT_NEAR(Alpha(at(x, y)), expected, 1.0) << x << "," << y;
    }
  }
}

TEST_P(FrameSprite, IsTransparentOutsideItsCells) {
  const Cell cells[] = {scaled(kBannerGloss), scaled(kStatusGloss),    scaled(kSizeGrip),
                        scaled(kTabs),        scaled(kCaptionButtons), scaled(kLogo)};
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

TEST_P(FrameSprite, GripTabsAndButtonsAreDrawnWhereTheFrameCopiesThem) {
  const Cell grip = scaled(kSizeGrip);
  int gripPixels = 0;
  for (int y = grip.top; y <= grip.bottom; ++y) {
    for (int x = grip.left; x <= grip.right; ++x) {
      if (Alpha(at(x, y)) != 0) {
        ++gripPixels;
        EXPECT_EQ(Alpha(at(x, y)), 153) << x << "," << y;
      }
    }
  }
  EXPECT_GT(gripPixels, 10);

  // The normal tab is an outline within 5 px (scaled) of its edges: the
  // border is cut from it in pieces of that size.
  for (int y = s(95); y < s(137); ++y) {
    for (int x = s(5); x < s(55); ++x) ASSERT_EQ(Alpha(at(x, y)), 0) << x << "," << y;
  }
  EXPECT_GT(Alpha(at(s(30), s(90))), 0);       // top edge
  EXPECT_GT(Alpha(at(0, s(115))), 0);          // left edge
  EXPECT_GT(Alpha(at(s(60) - 1, s(115))), 0);  // right edge
  EXPECT_GT(Alpha(at(s(30), s(142) - 1)), 0);  // bottom edge
  // Hot and pressed tabs are filled.
  EXPECT_GT(Alpha(at(s(90), s(100))), 0);
  EXPECT_GT(Alpha(at(s(150), s(100))), 0);

  // The close cell is red in the hot and pressed rows; every cell of every
  // row holds a glyph.
  for (int row : {145, 165, 185}) {
    for (int cellLeft : {0, 27, 54, 81, 108, 135, 162}) {
      const int cellRight = cellLeft + (cellLeft == 162 ? 40 : 27);
      int opaque = 0;
      for (int y = s(row); y < s(row + 19); ++y) {
        for (int x = s(cellLeft) + s(2); x < s(cellRight) - s(2); ++x) {
          opaque += Alpha(at(x, y)) > 200;
        }
      }
      EXPECT_GT(opaque, 5) << "cell " << cellLeft << " row " << row;
    }
  }
  for (int row : {165, 185}) {
    const ARGB corner = at(s(165), s(row) + s(2));
    EXPECT_GT((corner >> 16) & 0xFF, (corner >> 8) & 0xFF) << "row " << row;
  }
}

// The border is the normal tab cut in nine: the frame stretches the pieces
// between the corners, so each must look the same all along its length.
TEST_P(FrameSprite, BorderPiecesBetweenTheCornersAreTheSameAllAlong) {
  const int left = 0, right = s(60), top = s(90), bottom = s(142);
  const int innerLeft = s(5), innerRight = s(55), innerTop = s(95), innerBottom = s(137);
  for (int x = innerLeft; x < innerRight; ++x) {
    for (int y = top; y < innerTop; ++y) ASSERT_EQ(at(x, y), at(innerLeft, y)) << x << "," << y;
    for (int y = innerBottom; y < bottom; ++y) {
      ASSERT_EQ(at(x, y), at(innerLeft, y)) << x << "," << y;
    }
  }
  for (int y = innerTop; y < innerBottom; ++y) {
    for (int x = left; x < innerLeft; ++x) ASSERT_EQ(at(x, y), at(x, innerTop)) << x << "," << y;
    for (int x = innerRight; x < right; ++x) {
      ASSERT_EQ(at(x, y), at(x, innerTop)) << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, FrameSprite, ::testing::ValuesIn(kSheets), SheetName);

class ControlSprite : public ScaledSheet {
 protected:
  static constexpr std::uint32_t kMagenta = 0xFF00FF;
  static constexpr int kPushWidth = 40, kPushHeight = 23, kPushMargin = 5;
  static constexpr int kToggle = 15, kCheckTop = 25, kRadioTop = 40;

  void SetUp() override {
    HBITMAP bitmap = BitmapFromBmp(GetParam().control->data, GetParam().control->size);
    ASSERT_NE(bitmap, nullptr);
    pixels_ = test::ReadBitmap(bitmap);
    DeleteObject(bitmap);
  }
  test::Pixels pixels_;
};

// What the decoder takes for granted: 24 bits, bottom-up, no colour table,
// the pixels right after the two headers.
TEST_P(ControlSprite, IsABottomUp24BitBitmapOfTheScaled160By55) {
  const EmbeddedFile& file = *GetParam().control;
  BITMAPFILEHEADER head;
  BITMAPINFOHEADER info;
  ASSERT_GE(file.size, sizeof head + sizeof info);
  std::memcpy(&head, file.data, sizeof head);
  std::memcpy(&info, file.data + sizeof head, sizeof info);
  EXPECT_EQ(head.bfOffBits, 54u);
  EXPECT_EQ(info.biSize, 40u);
  EXPECT_EQ(info.biWidth, s(160));
  EXPECT_EQ(info.biHeight, s(55)) << "positive: bottom-up";
  EXPECT_EQ(info.biBitCount, 24);
  EXPECT_EQ(info.biCompression, static_cast<DWORD>(BI_RGB));
  const std::size_t stride = (static_cast<std::size_t>(s(160)) * 3 + 3) & ~std::size_t{3};
  EXPECT_EQ(file.size, 54 + stride * static_cast<std::size_t>(s(55)));
  EXPECT_EQ(pixels_.width, s(160));
  EXPECT_EQ(pixels_.height, s(55));
}

TEST_P(ControlSprite, IsMagentaOutsideItsCells) {
  for (int y = 0; y < pixels_.height; ++y) {
    for (int x = 0; x < pixels_.width; ++x) {
      const bool pushFace = y < s(kPushHeight);
      const bool smallCell = y >= s(kCheckTop) && x < s(8 * kToggle);
      if (pushFace) {
        ASSERT_NE(pixels_.at(x, y), kMagenta) << x << "," << y;
      } else if (!smallCell) {
        ASSERT_EQ(pixels_.at(x, y), kMagenta) << x << "," << y;
      }
    }
  }
}

// A button face is stretched as nine parts with 5-px margins (scaled): the
// top and bottom margins look the same all along, and the side margins show
// on every row either their outline or the face's own colour of that row.
TEST_P(ControlSprite, PushFacesStretchCleanlyBetweenTheirCorners) {
  for (int state = 0; state < 4; ++state) {
    const int x0 = s(state * kPushWidth);
    const int innerLeft = s(state * kPushWidth + kPushMargin);
    const int innerRight = s(state * kPushWidth + kPushWidth - kPushMargin);
    const int x1 = s(state * kPushWidth + kPushWidth);
    const int innerTop = s(kPushMargin), innerBottom = s(kPushHeight - kPushMargin);
    const int centre = (innerLeft + innerRight) / 2;
    for (int x = innerLeft; x < innerRight; ++x) {
      for (int y = 0; y < innerTop; ++y) {
        ASSERT_EQ(pixels_.at(x, y), pixels_.at(innerLeft, y)) << "state " << state << " " << x;
      }
      for (int y = innerBottom; y < s(kPushHeight); ++y) {
        ASSERT_EQ(pixels_.at(x, y), pixels_.at(innerLeft, y)) << "state " << state << " " << x;
      }
    }
    for (int y = innerTop; y < innerBottom; ++y) {
      for (int x = x0; x < x1; ++x) {
        if (x >= innerLeft && x < innerRight) continue;
        const std::uint32_t p = pixels_.at(x, y);
        ASSERT_TRUE(p == pixels_.at(x, innerTop) || p == pixels_.at(centre, y))
            << "state " << state << " " << x << "," << y;
      }
    }
  }
}

// Every check-box and radio cell holds its square, drawn from the cell's top
// left, and a checked cell shows a mark where its unchecked twin has none.
TEST_P(ControlSprite, CheckAndRadioCellsHoldTheirPictures) {
  for (int top : {kCheckTop, kRadioTop}) {
    for (int k = 0; k < 8; ++k) {
      const int x0 = s(k * kToggle), y0 = s(top);
      const int middle = s(kToggle) / 2;
      EXPECT_NE(pixels_.at(x0 + middle, y0 + middle), kMagenta) << "cell " << k << " row " << top;
      EXPECT_NE(pixels_.at(x0 + s(2), y0 + middle), kMagenta) << "cell " << k << " row " << top;
      if (k >= 4) {
        const int unchecked = s((k - 4) * kToggle);
        int marked = 0;
        for (int y = 0; y < s(kToggle) - 1; ++y) {
          for (int x = 0; x < s(kToggle) - 1; ++x) {
            marked += pixels_.at(x0 + x, y0 + y) != pixels_.at(unchecked + x, y0 + y);
          }
        }
        EXPECT_GT(marked, s(kToggle)) << "cell " << k << " row " << top;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, ControlSprite, ::testing::ValuesIn(kSheets), SheetName);

struct IcoCase {
  const char* name;
  const EmbeddedFile* file;
  int firstSize;  // entry 0: the image the program loads
};

int IcoEntryCount(const EmbeddedFile& file) { return file.data[4] | file.data[5] << 8; }

TEST(EmbeddedIcons, HoldUncompressed32BitImagesOfTheirStatedSizesTheFirstAsBefore) {
  const IcoCase cases[] = {
      {"default item icon", &assets::kDefaultItemIcon, 32},
      {"catalogue tab icon", &assets::kCatalogueTabIcon, 64},
      {"main window icon", &assets::kMainWindowIcon, 64},
      {"preview window icon", &assets::kPreviewWindowIcon, 64},
  };
  for (const IcoCase& c : cases) {
    ASSERT_GE(c.file->size, 6u) << c.name;
    ASSERT_GE(IcoEntryCount(*c.file), 1) << c.name;
    for (int i = 0; i < IcoEntryCount(*c.file); ++i) {
      win32::IcoImage image;
      ASSERT_TRUE(win32::FindIcoImage(c.file->data, c.file->size, i, &image)) << c.name << " " << i;
      if (i == 0) {
        EXPECT_EQ(image.width, c.firstSize) << c.name;
      }
      const std::uint32_t n = image.width;
      EXPECT_EQ(image.height, n) << c.name << " " << i;
      BITMAPINFOHEADER header;
      std::memcpy(&header, image.bytes, sizeof header);
      EXPECT_EQ(header.biBitCount, 32) << c.name << " " << i;
      EXPECT_EQ(header.biWidth, static_cast<LONG>(n)) << c.name << " " << i;
      EXPECT_EQ(header.biHeight, static_cast<LONG>(2 * n)) << c.name << " " << i;
      const std::uint32_t maskRow = (n + 31) / 32 * 4;
      EXPECT_EQ(image.size, sizeof header + 4 * n * n + maskRow * n) << c.name << " " << i;
    }
  }
}

bool HasImageOfSize(const EmbeddedFile& file, int pixels) {
  for (int i = 0; i < IcoEntryCount(file); ++i) {
    win32::IcoImage image;
    if (win32::FindIcoImage(file.data, file.size, i, &image) && image.width == pixels) return true;
  }
  return false;
}

// A tab's icon is drawn 32 px square at 100 % and a window's small icon
// 16 px, both scaled with the display: an icon has an image of the very size
// at each scale it serves, so none is shrunk from a larger one there.
TEST(EmbeddedIcons, HoldAnImageOfEachSizeTheyAreDrawnAt) {
  struct DrawnCase {
    const char* name;
    const EmbeddedFile* file;
    int size;
    std::vector<int> dpis;
  } cases[] = {
      {"default item icon", &assets::kDefaultItemIcon, 32, {kBaseDpi, 144, 192}},
      {"catalogue tab icon", &assets::kCatalogueTabIcon, 32, {144, 192}},
      {"preview window icon", &assets::kPreviewWindowIcon, 16, {144, 192}},
  };
  for (const DrawnCase& c : cases) {
    for (int dpi : c.dpis) {
      EXPECT_TRUE(HasImageOfSize(*c.file, Scale(c.size, dpi))) << c.name << " at " << dpi;
    }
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
