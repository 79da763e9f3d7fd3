// The drawing resources built at start-up and the program icon chain.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "skin/core/background.h"
#include "skin/core/drawing_resources.h"
#include "tests/support/test_windows.h"

using namespace skin;

namespace {

// Reads the shared drawing resources back through GDI and GDI+ and compares them with the values
// the skin draws with, then checks both ends of the program icon search. Resources() hands out one
// set that test::EnsureSkin has to have built, so the tests here only look at its members and
// delete none of them. Icons are compared by handle where the system shares them and by drawn
// pixels where it does not.
ARGB BrushColor(GpSolidFill* brush) {
  ARGB color = 0;
  gdip::GdipGetSolidFillColor(brush, &color);
  return color;
}

// What no picture of the frame or of an item pins: the pixel tests take
// the outline, the text and face colours and the panel's fill from the
// screen, the glow, fonts and formats only as references of their own.
TEST(InitDrawingResources, BuildsEveryMemberWithItsValue) {
  test::EnsureSkin();
  const DrawingResources& r = Resources();
  EXPECT_NE(r.GdiplusToken, 0u);
  EXPECT_EQ(r.ModuleHandle, GetModuleHandleA(nullptr));
  EXPECT_NE(r.AppIcon, nullptr);
  EXPECT_NE(r.FrameSprite, nullptr);
  EXPECT_EQ(BrushColor(r.GlowBrush), 0x5A000000u);

  // The item font's style is not read back: Wine reports the CJK face's
  // medium weight as bold.
  INT captionStyle = -1;
  gdip::GdipGetFontStyle(r.CaptionFont, &captionStyle);
  EXPECT_EQ(captionStyle, 1);
  ASSERT_NE(r.ItemFont, nullptr);
  float itemSize = 0;
  gdip::GdipGetFontSize(r.ItemFont, &itemSize);
  EXPECT_FLOAT_EQ(itemSize, 12.0f);

  Gdiplus::StringAlignment align{}, lineAlign{};
  gdip::GdipGetStringFormatAlign(r.CenteredFormat, &align);
  gdip::GdipGetStringFormatLineAlign(r.CenteredFormat, &lineAlign);
  EXPECT_EQ(align, Gdiplus::StringAlignmentCenter);
  EXPECT_EQ(lineAlign, Gdiplus::StringAlignmentCenter);
  gdip::GdipGetStringFormatAlign(r.LeftFormat, &align);
  gdip::GdipGetStringFormatLineAlign(r.LeftFormat, &lineAlign);
  EXPECT_EQ(align, Gdiplus::StringAlignmentNear);
  EXPECT_EQ(lineAlign, Gdiplus::StringAlignmentCenter);

  EXPECT_NE(r.DefaultItemIcon, nullptr);
  ASSERT_NE(r.SpriteDC, nullptr);
  ASSERT_NE(r.ControlSprite, nullptr);
  EXPECT_EQ(GetCurrentObject(r.SpriteDC, OBJ_BITMAP), r.ControlSprite);
  EXPECT_EQ(r.FallbackFont, GetStockObject(OEM_FIXED_FONT));

  // The default background colour, and the face colour of the system.
  EXPECT_EQ(BrushColor(g_background.BackgroundBrush.get()), 0xFF0EB3D2u);
  EXPECT_EQ(r.FaceColor, GetSysColor(COLOR_BTNFACE));
}

test::Pixels IconPixels(HICON icon) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen DC, because a bitmap compatible with a fresh memory DC would be
  // monochrome.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all = {0, 0, 32, 32};
  // A known ground under the icon makes its transparent pixels come out equal in two renderings.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
  test::Pixels pixels = test::ReadPixels(dc, 0, 0, 32, 32);
  // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

TEST(FindAppIcon, TakesTheProgramIconGroup) {
  HMODULE module = GetModuleHandleA(nullptr);  // linked with the program's resources
  HICON expected = LoadIconA(module, "DEFAULT_ICON");
  ASSERT_NE(expected, nullptr);
  // LoadIconA returns the same shared handle for the same resource, so comparing handles is enough
  // and nothing is destroyed.
  EXPECT_EQ(FindAppIcon(module), expected);
}

TEST(FindAppIcon, FallsBackToTheShellIconOfExeFiles) {
  // A program of the build without any icon resource.
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string keeper(path);
  // Keeps the path up to and including the last separator: C:\out\tests.exe gives
  // C:\out\desktop_keeper.exe.
  keeper = keeper.substr(0, keeper.find_last_of("\\/") + 1) + "desktop_keeper.exe";
  // Loaded as data, the program's resources can be searched without running any of its code.
  HMODULE module = LoadLibraryExA(keeper.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr) << keeper;

  HICON icon = FindAppIcon(module);
  ASSERT_NE(icon, nullptr);
  SHFILEINFOA info = {};
  // With SHGFI_USEFILEATTRIBUTES the shell goes by the extension alone, so no file named .exe has
  // to exist.
  SHGetFileInfoA(".exe", FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                 SHGFI_ICON | SHGFI_USEFILEATTRIBUTES);
  ASSERT_NE(info.hIcon, nullptr);
  // The shell hands out a new icon handle for each request, so only the pictures can be compared.
  EXPECT_EQ(IconPixels(icon).data, IconPixels(info.hIcon).data);
  FreeLibrary(module);
}

}  // namespace
