// The background picture and colour, the face colour, and the redraws they
// cause in attached windows.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "assets/embedded_assets.h"
#include "skin/core/color_and_font.h"
#include "skin/core/window_properties.h"
#include "skin/frame/rendering.h"
#include "tests/frame/frame_test_support.h"
#include "tests/support/import_patch.h"
#include "tests/support/test_bytes.h"
#include "tests/support/attached_window.h"
#include "tests/support/test_windows.h"
#include "win32/text_conversion.h"

using namespace skin;

namespace {

// The tests use this handle as a redraw detector: they read it before and after a call and take a
// changed handle as a new render, an equal one as none.
HBITMAP CacheBitmap(HWND window) { return ReadPropAs<HBITMAP>(window, prop::kCacheBitmap); }

// Asks GDI+ what the brush really holds, independent of BackgroundColor, which can differ from it.
// The result has alpha in the top byte, so an opaque brush reads as 0xFFrrggbb.
ARGB BackgroundBrushColor() {
  ARGB color = 0;
  gdip::GdipGetSolidFillColor(g_background.BackgroundBrush.get(), &color);
  return color;
}

// The pointer is borrowed from g_skinImage: callers compare it or pass it on and must not dispose
// it. It is null once a plain colour has replaced the picture.
GpImage* CurrentImage() { return g_skinImage->operations->GetImage(g_skinImage); }

TEST(GetImageAverageColor, OfAOneColourPictureIsThatColour) {
  test::EnsureSkin();
  for (ARGB color : {0xFF3060A0u, 0xFFFFFFFFu, 0xFF000000u, 0xFF10C040u}) {
    GpImage* picture = test::MakePicture(64, 48, color);
    // The mask drops alpha, so 0xFF3060A0 is expected as 0x3060A0. That colour also tells red from
    // blue: swapped channels would give 0xA06030, which white and black could not show.
    EXPECT_EQ(test::Rgb(Skin().GetImageAverageColor(picture)), color & 0xFFFFFF)
        << std::hex << color;
    gdip::GdipDisposeImage(picture);
  }
}

TEST(SetBackgroundImageFromBytes, TakesThePictureSamplesItsColourAndRedraws) {
  test::AttachedFrame window({});
  // Rendering first makes sure there is a cache bitmap to compare with, so the later inequality
  // means a replacement and not a first render.
  RenderFrame(window.get(), true);
  const HBITMAP before = CacheBitmap(window.get());
  ASSERT_TRUE(Skin().SetBackgroundImageFromBytes(assets::kBackgroundPicture.data,
                                                 assets::kBackgroundPicture.size));
  ASSERT_NE(CurrentImage(), nullptr);
  EXPECT_EQ(g_background.BackgroundWidth, 600);
  EXPECT_EQ(g_background.BackgroundHeight, 400);
  // The expected colour is sampled again from the loaded picture, so this checks that the stored
  // value belongs to the current picture without fixing a number here.
  EXPECT_EQ(g_background.BackgroundColor, Skin().GetImageAverageColor(CurrentImage()));
  EXPECT_EQ(BackgroundBrushColor(), ColorToArgb(g_background.BackgroundColor, 255));
  EXPECT_NE(CacheBitmap(window.get()), before) << "every window is rendered again";

  // A second picture replaces the first.
  ASSERT_TRUE(
      Skin().SetBackgroundImageFromBytes(assets::kThumbnail1.data, assets::kThumbnail1.size));
  EXPECT_EQ(g_background.BackgroundWidth, 158);
  // A picture set from bytes keeps a memory block beside the image; one set from a file has none.
  EXPECT_NE(g_skinImage->MemoryBlock, nullptr);
}

// GetTempPathA ends the folder with a backslash, so the name is appended directly. The name is
// converted from UTF-8 because the paths go to functions that take the ANSI code page.
std::string TempPath(const char* utf8Name) {
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  return std::string(folder) + win32::Utf8ToAnsi(utf8Name);
}

void WriteBytes(const std::string& path, const unsigned char* data, size_t size) {
  test::WriteFileBytes(path, test::Bytes(data, data + size));
}

TEST(SetBackgroundImage, AFailedLoadChangesNothingAndRedrawsNothing) {
  test::AttachedFrame window({});
  ASSERT_TRUE(Skin().SetBackgroundImageFromBytes(assets::kBackgroundPicture.data,
                                                 assets::kBackgroundPicture.size));
  // The image and block are compared by identity, so even reloading an equal picture would show as
  // a change. The picture set just before gives the failed loads something to destroy.
  const GpImage* image = CurrentImage();
  const HGLOBAL block = g_skinImage->MemoryBlock;
  const ARGB brush = BackgroundBrushColor();
  const HBITMAP cache = CacheBitmap(window.get());

  // The first 200 bytes start like a real JPEG and then break off, so a check of the leading
  // signature alone would not refuse them.
  const std::vector<unsigned char> jpeg(assets::kBackgroundPicture.data,
                                        assets::kBackgroundPicture.data + 200);
  const unsigned char garbage[] = "no picture here";
  const std::string missing = TempPath("no-such-picture.png");
  const std::string empty = TempPath("empty-picture.png");
  // With size 0 nothing of garbage is written: the file exists but is empty, unlike the missing
  // one, which is never created.
  WriteBytes(empty, garbage, 0);
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);

  EXPECT_FALSE(Skin().SetBackgroundImageFromBytes(garbage, 0)) << "empty bytes";
  EXPECT_FALSE(Skin().SetBackgroundImageFromBytes(garbage, sizeof garbage)) << "garbage";
  EXPECT_FALSE(Skin().SetBackgroundImageFromBytes(jpeg.data(), jpeg.size())) << "truncated JPEG";
  EXPECT_FALSE(Skin().SetBackgroundImageFromFile(missing.c_str())) << "missing file";
  EXPECT_FALSE(Skin().SetBackgroundImageFromFile(empty.c_str())) << "empty file";
  EXPECT_FALSE(Skin().SetBackgroundImageFromFile(folder)) << "a directory";

  EXPECT_EQ(CurrentImage(), image);
  EXPECT_EQ(g_skinImage->MemoryBlock, block);
  EXPECT_EQ(BackgroundBrushColor(), brush);
  EXPECT_EQ(g_background.BackgroundWidth, 600);
  EXPECT_EQ(CacheBitmap(window.get()), cache) << "no window redrawn";
  DeleteFileA(empty.c_str());
}

TEST(SetBackgroundImageFromFile, ReadsAPathWithChineseCharacters) {
  test::EnsureSkin();
  const std::string path = TempPath("背景图片.jpg");
  WriteBytes(path, assets::kBackgroundPicture.data, assets::kBackgroundPicture.size);
  // Confirms that the file exists under the converted name, so a failure further down concerns
  // loading and not writing.
  ASSERT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
  const std::string ascii = TempPath("background-ascii.jpg");
  WriteBytes(ascii, assets::kBackgroundPicture.data, assets::kBackgroundPicture.size);
  // The same picture under a plain name serves as a control: if only the next load fails, the
  // characters in the path are the cause.
  EXPECT_TRUE(Skin().SetBackgroundImageFromFile(ascii.c_str())) << ascii;
  EXPECT_TRUE(Skin().SetBackgroundImageFromFile(path.c_str()));
  EXPECT_EQ(g_background.BackgroundWidth, 600);
  EXPECT_EQ(g_skinImage->MemoryBlock, nullptr) << "a file needs no memory block";
  Skin().SetBackgroundColor(kDefaultBackgroundColor);  // lets go of the file
  DeleteFileA(path.c_str());
}

// The size limit of pictures.

// GDI+ decodes a picture while a DecodeCounter lives: the program's calls
// that load an image are counted and go on to GDI+.
int g_decodes = 0;
// The replacement functions are plain callbacks with no object to ask, so they reach the original
// GDI+ functions through these pointers. Both are null unless a DecodeCounter lives.
const test::ImportPatch* g_fromStream = nullptr;
const test::ImportPatch* g_fromFile = nullptr;

// The signature and calling convention must match the GDI+ function, since callers jump here in
// its place. Counting comes before the call, so a load that GDI+ rejects is counted too.
GpStatus WINGDIPAPI CountLoadFromStream(IStream* stream, GpImage** image) {
  ++g_decodes;
  return g_fromStream->original<GpStatus(WINGDIPAPI*)(IStream*, GpImage**)>()(stream, image);
}

GpStatus WINGDIPAPI CountLoadFromFile(const WCHAR* path, GpImage** image) {
  ++g_decodes;
  return g_fromFile->original<GpStatus(WINGDIPAPI*)(const WCHAR*, GpImage**)>()(path, image);
}

// Only one may live at a time, because the count and both patch pointers are globals: a second
// would reset the count, and its end would clear the pointers the first still needs.
class DecodeCounter {
 public:
  DecodeCounter() {
    g_decodes = 0;
    g_fromStream = &fromStream_;
    g_fromFile = &fromFile_;
  }
  ~DecodeCounter() {
    g_fromStream = nullptr;
    g_fromFile = nullptr;
  }
  // The globals point at this object's own members, so a copy would leave them tied to the wrong
  // object.
  DecodeCounter(const DecodeCounter&) = delete;
  DecodeCounter& operator=(const DecodeCounter&) = delete;

  // Both patches must be in place, or a count of zero would prove nothing about the unpatched way
  // in.
  bool installed() const { return fromStream_.patched() && fromFile_.patched(); }
  int decodes() const { return g_decodes; }

 private:
  test::ImportPatch fromStream_{"gdiplus.dll", "GdipLoadImageFromStream",
                                reinterpret_cast<const void*>(&CountLoadFromStream)};
  test::ImportPatch fromFile_{"gdiplus.dll", "GdipLoadImageFromFile",
                              reinterpret_cast<const void*>(&CountLoadFromFile)};
};

// A PNG of one colour, small however large the picture: GDI+ encodes a
// 1-bit bitmap.
test::Bytes BlankPng(int width, int height) {
  GpBitmap* bitmap = nullptr;
  // Stride 0 with no pixel pointer makes GDI+ allocate the pixels itself. At one bit each, 4096 x
  // 4096 takes 2 MiB where 32-bit pixels would take 64 MiB.
  gdip::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat1bppIndexed, nullptr, &bitmap);
  test::Bytes png = test::EncodePng(bitmap);
  if (bitmap) gdip::GdipDisposeImage(bitmap);
  return png;
}

// The state a refused picture must leave as it was.
struct BackgroundSnapshot {
  // The image, block and cache are borrowed handles, kept for comparison by value and never freed
  // or read through.
  const GpImage* image;
  HGLOBAL block;
  ARGB brush;
  std::int32_t width, height;
  HBITMAP cache;

  static BackgroundSnapshot Of(HWND window) {
    return {CurrentImage(),
            g_skinImage->MemoryBlock,
            BackgroundBrushColor(),
            g_background.BackgroundWidth,
            g_background.BackgroundHeight,
            CacheBitmap(window)};
  }
  // Uses EXPECT throughout, so one run reports each part that changed, with `what` naming the
  // attempt.
  void ExpectUnchanged(HWND window, const std::string& what) const {
    EXPECT_EQ(CurrentImage(), image) << what;
    EXPECT_EQ(g_skinImage->MemoryBlock, block) << what;
    EXPECT_EQ(BackgroundBrushColor(), brush) << what;
    EXPECT_EQ(g_background.BackgroundWidth, width) << what;
    EXPECT_EQ(g_background.BackgroundHeight, height) << what;
    EXPECT_EQ(CacheBitmap(window), cache) << what << ": no window redrawn";
  }
};

struct SizeCase {
  const char* name;
  int width, height;
  bool taken;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

// Pictures by bytes and by file, with COM on the thread as the program has
// it, so that the header is read first.
class PictureSizeLimit : public ::testing::TestWithParam<SizeCase> {
 protected:
  void SetUp() override {
    // SUCCEEDED also accepts S_FALSE, returned when the thread already has COM. That result needs
    // its own CoUninitialize as well, which TearDown supplies.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    test::EnsureSkin();
    png_ = BlankPng(GetParam().width, GetParam().height);
    ASSERT_FALSE(png_.empty());
    // The process id keeps test runs going on at the same time from sharing a file.
    path_ = TempPath(("size-limit-" + std::to_string(GetCurrentProcessId()) + ".png").c_str());
    ASSERT_TRUE(test::WriteFileBytes(path_, png_));
  }
  void TearDown() override {
    Skin().SetBackgroundColor(kDefaultBackgroundColor);  // lets go of the file
    DeleteFileA(path_.c_str());
    CoUninitialize();
  }

  test::Bytes png_;
  std::string path_;
};

TEST_P(PictureSizeLimit, IsKeptByBytesAndByFileAndAPictureBeyondItIsNeverDecoded) {
  const SizeCase& c = GetParam();
  test::AttachedFrame window({});
  ASSERT_TRUE(Skin().SetBackgroundImageFromBytes(assets::kBackgroundPicture.data,
                                                 assets::kBackgroundPicture.size));
  const BackgroundSnapshot before = BackgroundSnapshot::Of(window.get());
  // Created after the baseline picture is loaded, so that decode is not counted.
  DecodeCounter counter;
  ASSERT_TRUE(counter.installed());

  EXPECT_EQ(Skin().SetBackgroundImageFromBytes(png_.data(), png_.size()), c.taken) << "by bytes";
  if (c.taken) {
    EXPECT_EQ(g_background.BackgroundWidth, c.width);
    EXPECT_EQ(g_background.BackgroundHeight, c.height);
    // Puts the 600 x 400 picture back. Without it the size checks after the file load could pass
    // on what the load by bytes left behind.
    ASSERT_TRUE(Skin().SetBackgroundImageFromBytes(assets::kBackgroundPicture.data,
                                                   assets::kBackgroundPicture.size));
  } else {
    before.ExpectUnchanged(window.get(), "by bytes");
  }

  EXPECT_EQ(Skin().SetBackgroundImageFromFile(path_.c_str()), c.taken) << "by file";
  if (c.taken) {
    EXPECT_EQ(g_background.BackgroundWidth, c.width);
    EXPECT_EQ(g_background.BackgroundHeight, c.height);
  } else {
    before.ExpectUnchanged(window.get(), "by file");
    // The count is not reset between the attempts, so zero here covers both bytes and file.
    EXPECT_EQ(counter.decodes(), 0) << "GDI+ decoded a picture beyond the limit";
  }
}

// Two limits are probed. By area, 4096 x 4096 is 16,777,216 pixels and taken, while one more
// column gives 16,781,312 and is refused. By side, 32767 x 512 is 16,776,704 pixels and taken,
// while 32768 x 1 is refused for its length alone, though it has few pixels.
INSTANTIATE_TEST_SUITE_P(Sizes, PictureSizeLimit,
                         ::testing::Values(SizeCase{"SixteenMegapixels", 4096, 4096, true},
                                           SizeCase{"OneColumnMore", 4097, 4096, false},
                                           SizeCase{"TheLongestSide", 32767, 512, true},
                                           SizeCase{"WiderThanTheLongestSide", 32768, 1, false},
                                           SizeCase{"HigherThanTheLongestSide", 1, 32768, false}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                           // GoogleTest builds the test's name from this, so the names in the
                           // table may hold only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

// Without COM on the thread there is no header to read first: the decoded
// picture's size is checked.
TEST(PictureSizeLimitWithoutCom, StillRefusesAPictureBeyondItByBytesAndByFile) {
  test::EnsureSkin();
  test::AttachedFrame window({});
  ASSERT_TRUE(Skin().SetBackgroundImageFromBytes(assets::kBackgroundPicture.data,
                                                 assets::kBackgroundPicture.size));
  const BackgroundSnapshot before = BackgroundSnapshot::Of(window.get());
  const test::Bytes png = BlankPng(4097, 4096);
  const std::string path =
      TempPath(("size-limit-no-com-" + std::to_string(GetCurrentProcessId()) + ".png").c_str());
  ASSERT_TRUE(test::WriteFileBytes(path, png));
  // Both start as true, so a false seen later must have come from the calls. The thread writes
  // them by reference, and they are read only after join.
  bool byBytes = true;
  bool byFile = true;
  // A thread of its own, which nothing initialises COM on.
  std::thread([&] {
    byBytes = Skin().SetBackgroundImageFromBytes(png.data(), png.size());
    byFile = Skin().SetBackgroundImageFromFile(path.c_str());
  }).join();
  DeleteFileA(path.c_str());
  EXPECT_FALSE(byBytes);
  EXPECT_FALSE(byFile);
  before.ExpectUnchanged(window.get(), "without COM");
}

TEST(SetBackgroundColor, DropsThePictureButKeepsItsSizesAndColour) {
  test::AttachedFrame window({});
  ASSERT_TRUE(Skin().SetBackgroundImageFromBytes(assets::kBackgroundPicture.data,
                                                 assets::kBackgroundPicture.size));
  const COLORREF sampled = g_background.BackgroundColor;
  const HBITMAP cache = CacheBitmap(window.get());
  EXPECT_TRUE(Skin().SetBackgroundColor(RGB(0x20, 0x40, 0x80)));
  EXPECT_EQ(CurrentImage(), nullptr);
  EXPECT_EQ(g_skinImage->MemoryBlock, nullptr);
  EXPECT_EQ(g_background.BackgroundWidth, 600);
  EXPECT_EQ(g_background.BackgroundHeight, 400);
  // The sampled colour and the brush part ways here: BackgroundColor still holds the picture's
  // average while the brush takes the new colour.
  EXPECT_EQ(g_background.BackgroundColor, sampled);
  EXPECT_EQ(BackgroundBrushColor(), 0xFF204080u);
  EXPECT_NE(CacheBitmap(window.get()), cache);
  // Below the gloss and beside the panel only the plain colour shows.
  const std::uint32_t pixel = test::ReadPixels(window.cache(), 1, 300, 1, 1).at(0, 0);
  // The frame's sprite still lies over the background at this point, so the expected pixel is
  // sprite pixel (1, 115) blended over 0x204080, within a tolerance for rounding.
  EXPECT_TRUE(test::Near(pixel, test::Over(test::SpritePixel(1, 115), 0x204080)));
}

TEST(SetFaceColor, RedrawsOnlyOnAChangeAndTakesTheSystemColourForMinusOne) {
  test::AttachedFrame window({});
  RenderFrame(window.get(), true);
  HBITMAP cache = CacheBitmap(window.get());
  Skin().SetFaceColor(Skin().GetFaceColor());
  EXPECT_EQ(CacheBitmap(window.get()), cache) << "the same colour redraws nothing";

  Skin().SetFaceColor(0xFFFFFF);
  // White reads the same in COLORREF and in RGB order, so the colour, the drawn pixel and the
  // brush can all be compared with one number.
  EXPECT_EQ(Skin().GetFaceColor(), 0xFFFFFFu);
  EXPECT_NE(CacheBitmap(window.get()), cache);
  EXPECT_EQ(test::ReadPixels(window.cache(), 300, 200, 1, 1).at(0, 0), 0xFFFFFFu);
  LOGBRUSH brush = {};
  // GetObjectA copies the brush's description out, which shows that the shared face brush itself
  // was remade and not only the stored colour.
  GetObjectA(Resources().FaceBrush.get(), sizeof brush, &brush);
  EXPECT_EQ(brush.lbColor, 0xFFFFFFu);

  Skin().SetFaceColor(kSystemFaceColor);
  // The getter returns the resolved system colour, not the marker value that was passed in.
  EXPECT_EQ(Skin().GetFaceColor(), GetSysColor(COLOR_BTNFACE));
}

}  // namespace
