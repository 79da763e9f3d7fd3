// Colour conversion and the GDI+ brush and font makers.
#include <gtest/gtest.h>

#include "skin/core/color_and_font.h"
#include "tests/support/test_windows.h"
#include "win32/text_conversion.h"

using namespace skin;

namespace {

// Checks the colour conversion by value, and the brush and font makers by reading their results
// back through the flat GDI+ calls. The cases that make GDI+ objects call test::EnsureSkin first
// and delete the object at their end.
struct ArgbCase {
  COLORREF color;
  BYTE alpha;
  ARGB expected;
};

TEST(ColorToArgb, SwapsRedAndBlueAndPutsAlphaOnTop) {
  // A COLORREF holds blue, green, red from the top byte down: 0xD2B30E is red 0E, green B3, blue
  // D2, so with alpha 255 it becomes 0xFF0EB3D2.
  const ArgbCase cases[] = {
      {0xD2B30E, 255, 0xFF0EB3D2},
      {0x000000, 90, 0x5A000000},
      {0xFFFFFF, 255, 0xFFFFFFFF},
      {0x000000, 150, 0x96000000},
      {0x00123456, 0, 0x00563412},
      {0xAB123456, 7, 0x07563412},  // the Windows colour's top byte is ignored
  };
  for (const ArgbCase& c : cases) {
    EXPECT_EQ(ColorToArgb(c.color, c.alpha), c.expected) << std::hex << c.color;
  }
}

TEST(MakeSolidFill, MakesABrushOfTheColour) {
  test::EnsureSkin();
  GpSolidFill* brush = MakeSolidFill(0x5A000000);
  ASSERT_NE(brush, nullptr);
  ARGB color = 0;
  gdip::GdipGetSolidFillColor(brush, &color);
  EXPECT_EQ(color, 0x5A000000u);
  gdip::GdipDeleteBrush(brush);
}

float FontSize(GpFont* font) {
  float size = 0;
  gdip::GdipGetFontSize(font, &size);
  return size;
}

TEST(MakeFont, FindsTheChineseUiFace) {
  test::EnsureSkin();
  // MakeFont takes a narrow string, so the UTF-8 literal is converted to the ANSI code page first.
  const std::string face = win32::Utf8ToAnsi("宋体");
  GpFont* font = MakeFont(face.c_str(), 12.0f, 1, 2);
  ASSERT_NE(font, nullptr);
  // No style has the value -1, so a failed read cannot pass for bold, which is 1.
  INT style = -1;
  gdip::GdipGetFontStyle(font, &style);
  EXPECT_EQ(style, 1);
  EXPECT_FLOAT_EQ(FontSize(font), 12.0f);
  gdip::GdipDeleteFont(font);
}

TEST(MakeFont, FallsBackToSansSerifForAFaceThatIsNotInstalled) {
  test::EnsureSkin();
  GpFont* font = MakeFont("No Such Face Anywhere", 12.0f, 0, 2);
  ASSERT_NE(font, nullptr);
  EXPECT_FLOAT_EQ(FontSize(font), 12.0f);
  gdip::GdipDeleteFont(font);
}

}  // namespace
