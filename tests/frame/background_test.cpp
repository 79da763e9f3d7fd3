// The background picture and colour, the face colour, and the redraws they
// cause in registered windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/embedded_assets.h"
#include "skin/core/color_and_font.h"
#include "skin/core/window_properties.h"
#include "skin/frame/rendering.h"
#include "tests/frame/frame_test_support.h"
#include "tests/support/test_windows.h"
#include "win32/text_conversion.h"

using namespace skin;

namespace {

HBITMAP CacheBitmap(HWND window) { return ReadPropAs<HBITMAP>(window, prop::kCacheBitmap); }

ARGB BackgroundBrushColor() {
  ARGB color = 0;
  gdip::GdipGetSolidFillColor(g_background.BackgroundBrush.get(), &color);
  return color;
}

GpImage* CurrentImage() { return g_skinImage->operations->GetImage(g_skinImage); }

TEST(GetImageAverageColor, OfAOneColourPictureIsThatColour) {
  test::EnsureSkin();
  for (ARGB color : {0xFF3060A0u, 0xFFFFFFFFu, 0xFF000000u, 0xFF10C040u}) {
    GpImage* picture = test::MakePicture(64, 48, color);
    EXPECT_EQ(test::Rgb(Skin().GetImageAverageColor(picture)), color & 0xFFFFFF) << std::hex << color;
    gdip::GdipDisposeImage(picture);
  }
}

TEST(SetBackgroundImageFromBytes, TakesThePictureSamplesItsColourAndRedraws) {
  test::RegisteredWindow window({});
  RenderFrame(window.get(), true);
  const HBITMAP before = CacheBitmap(window.get());
  ASSERT_TRUE(Skin().SetBackgroundImageFromBytes(assets::kBackgroundPicture.data,
                                                 assets::kBackgroundPicture.size));
  ASSERT_NE(CurrentImage(), nullptr);
  EXPECT_EQ(g_background.BackgroundWidth, 600);
  EXPECT_EQ(g_background.BackgroundHeight, 400);
  EXPECT_EQ(g_background.BackgroundColor, Skin().GetImageAverageColor(CurrentImage()));
  EXPECT_EQ(BackgroundBrushColor(), ColorToArgb(g_background.BackgroundColor, 255));
  EXPECT_NE(CacheBitmap(window.get()), before) << "every window is rendered again";

  // A second picture replaces the first.
  ASSERT_TRUE(Skin().SetBackgroundImageFromBytes(assets::kThumbnail1.data, assets::kThumbnail1.size));
  EXPECT_EQ(g_background.BackgroundWidth, 158);
  EXPECT_NE(g_skinImage->MemoryBlock, nullptr);
}

std::string TempPath(const char* utf8Name) {
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  return std::string(folder) + win32::Utf8ToAnsi(utf8Name);
}

void WriteBytes(const std::string& path, const unsigned char* data, size_t size) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(file);
}

TEST(SetBackgroundImage, AFailedLoadChangesNothingAndRedrawsNothing) {
  test::RegisteredWindow window({});
  ASSERT_TRUE(Skin().SetBackgroundImageFromBytes(assets::kBackgroundPicture.data,
                                                 assets::kBackgroundPicture.size));
  const GpImage* image = CurrentImage();
  const HGLOBAL block = g_skinImage->MemoryBlock;
  const ARGB brush = BackgroundBrushColor();
  const HBITMAP cache = CacheBitmap(window.get());

  const std::vector<unsigned char> jpeg(assets::kBackgroundPicture.data,
                                        assets::kBackgroundPicture.data + 200);
  const unsigned char garbage[] = "no picture here";
  const std::string missing = TempPath("no-such-picture.png");
  const std::string empty = TempPath("empty-picture.png");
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
  ASSERT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
  const std::string ascii = TempPath("background-ascii.jpg");
  WriteBytes(ascii, assets::kBackgroundPicture.data, assets::kBackgroundPicture.size);
  EXPECT_TRUE(Skin().SetBackgroundImageFromFile(ascii.c_str())) << ascii;
  EXPECT_TRUE(Skin().SetBackgroundImageFromFile(path.c_str()));
  EXPECT_EQ(g_background.BackgroundWidth, 600);
  EXPECT_EQ(g_skinImage->MemoryBlock, nullptr) << "a file needs no memory block";
  Skin().SetBackgroundColor(kDefaultBackgroundColor);  // lets go of the file
  DeleteFileA(path.c_str());
}

TEST(SetBackgroundColor, DropsThePictureButKeepsItsSizesAndColour) {
  test::RegisteredWindow window({});
  ASSERT_TRUE(Skin().SetBackgroundImageFromBytes(assets::kBackgroundPicture.data,
                                                 assets::kBackgroundPicture.size));
  const COLORREF sampled = g_background.BackgroundColor;
  const HBITMAP cache = CacheBitmap(window.get());
  EXPECT_TRUE(Skin().SetBackgroundColor(RGB(0x20, 0x40, 0x80)));
  EXPECT_EQ(CurrentImage(), nullptr);
  EXPECT_EQ(g_skinImage->MemoryBlock, nullptr);
  EXPECT_EQ(g_background.BackgroundWidth, 600);
  EXPECT_EQ(g_background.BackgroundHeight, 400);
  EXPECT_EQ(g_background.BackgroundColor, sampled);
  EXPECT_EQ(BackgroundBrushColor(), 0xFF204080u);
  EXPECT_NE(CacheBitmap(window.get()), cache);
  // Below the gloss and beside the panel only the plain colour shows.
  const std::uint32_t pixel = test::ReadPixels(window.cache(), 1, 300, 1, 1).at(0, 0);
  EXPECT_TRUE(test::Near(pixel, test::Over(test::SpritePixel(1, 115), 0x204080)));
}

TEST(SetFaceColor, RedrawsOnlyOnAChangeAndTakesTheSystemColourForMinusOne) {
  test::RegisteredWindow window({});
  RenderFrame(window.get(), true);
  HBITMAP cache = CacheBitmap(window.get());
  Skin().SetFaceColor(Skin().GetFaceColor());
  EXPECT_EQ(CacheBitmap(window.get()), cache) << "the same colour redraws nothing";

  Skin().SetFaceColor(0xFFFFFF);
  EXPECT_EQ(Skin().GetFaceColor(), 0xFFFFFFu);
  EXPECT_NE(CacheBitmap(window.get()), cache);
  EXPECT_EQ(test::ReadPixels(window.cache(), 300, 200, 1, 1).at(0, 0), 0xFFFFFFu);
  LOGBRUSH brush = {};
  GetObjectA(Resources().FaceBrush.get(), sizeof brush, &brush);
  EXPECT_EQ(brush.lbColor, 0xFFFFFFu);

  Skin().SetFaceColor(kSystemFaceColor);
  EXPECT_EQ(Skin().GetFaceColor(), GetSysColor(COLOR_BTNFACE));
}

}  // namespace
