// The look of caption buttons, tabs and the status text in each state.
#include <gtest/gtest.h>

#include "skin/frame/item_drawing.h"
#include "tests/frame/frame_test_support.h"
#include "tests/support/test_windows.h"
#include "win32/scoped_gdi.h"
#include "win32/text_conversion.h"

using namespace skin;

namespace {

using test::Near;
using test::Over;

// Draws single skin items and halo texts onto a 100 x 80 bitmap of one plain colour and compares
// the pixels with an expected image. ItemCanvas supplies the bitmap, Item places the item on it,
// and MatchesCell works out what a sprite cell blended over kGround must give. Halo text has no
// cell to compare with, so its test draws a reference with plain GDI+ calls on a second canvas.
// Canvases are built before Resources() is used, since their constructor calls EnsureSkin.
constexpr std::uint32_t kGround = 0x406080;

// A memory DC of a plain colour to draw one item on.
class ItemCanvas {
 public:
  // The default must stay the same colour as kGround, which MatchesCell blends over. The two are
  // written in different byte orders: kGround is 0xRRGGBB, while a COLORREF holds red in its low
  // byte.
  explicit ItemCanvas(COLORREF ground = RGB(0x40, 0x60, 0x80))
      : screen_(nullptr),
        dc_(screen_.get()),
        bitmap_(CreateCompatibleBitmap(screen_.get(), 100, 80)),
        selection_(dc_.get(), bitmap_.get()) {
    test::EnsureSkin();
    HBRUSH brush = CreateSolidBrush(ground);
    RECT all = {0, 0, 100, 80};
    FillRect(dc_.get(), &all, brush);
    DeleteObject(brush);
  }
  void Draw(const SkinItem& item, bool inactive = false) {
    win32::ScopedGraphics graphics(dc_.get());
    DrawSkinItem(item, dc_.get(), graphics.get(), inactive);
  }
  test::Pixels Read() const { return test::ReadPixels(dc_.get(), 0, 0, 100, 80); }
  HDC dc() const { return dc_.get(); }

 private:
  // Members are built in this order and destroyed in reverse, so the selection ends before the
  // bitmap and the DC go. The bitmap is made compatible with the screen because a new memory DC
  // holds a monochrome one, and a bitmap made to match that would lose the colours.
  win32::ScopedWindowDC screen_;
  win32::ScopedMemoryDC dc_;
  win32::ScopedBitmap bitmap_;
  win32::ScopedSelection selection_;
};

// Places the item at (10, 5), so that ground shows on all sides and a one-pixel halo still fits. A
// 60 x 52 tab covers x 10..69 and y 5..56. Hot, down and selected are left for the test to set.
SkinItem Item(std::int32_t type, std::int32_t id, int width, int height) {
  SkinItem item;
  item.nType = type;
  item.nId = id;
  item.nLeft = 10;
  item.nTop = 5;
  item.nWidth = width;
  item.nHeight = height;
  return item;
}

// The cell over the ground, its alpha scaled by the constant alpha.
bool MatchesCell(const test::Pixels& pixels, const SkinItem& item, int cellX, int cellY,
                 unsigned alpha = 255) {
  for (int y = 0; y < item.nHeight; ++y) {
    for (int x = 0; x < item.nWidth; ++x) {
      const ARGB pixel = test::SpritePixel(cellX + x, cellY + y);
      // The pixel has straight alpha, so only the alpha is scaled and the colour stays. At full
      // constant alpha a pixel alpha of 128 stays 128; white at 128 over the ground 0x406080 then
      // gives 0xA0B0C0.
      const ARGB dimmed = ((pixel >> 24) * alpha / 255) << 24 | (pixel & 0xFFFFFF);
      const std::uint32_t expected = Over(dimmed, kGround);
      if (!Near(pixels.at(item.nLeft + x, item.nTop + y), expected)) return false;
    }
  }
  return true;
}

// One caption button in one state and the sprite cell expected for it. Ids 1 to 7 lie 27 pixels
// apart from right to left, x = (7 - id) * 27, so id 4 starts at 81. The state picks the row: 145
// at rest, 165 hot, 185 pressed.
struct ButtonCase {
  const char* what;
  std::int32_t id;
  int hot, down;
  int cellX, cellY;
  bool inactive = false;  // of an inactive window
  unsigned alpha = 255;   // how much of the cell shows
};

TEST(DrawSkinItem, CaptionButtonsUseTheCellOfTheirIdAndState) {
  const ButtonCase cases[] = {
      {"close at rest", 1, 0, 0, 162, 145},
      {"restore hot", 2, 1, 0, 135, 165},
      {"maximise pressed", 3, 0, 1, 108, 185},
      {"minimise pressed and hot: pressed wins", 4, 1, 1, 81, 185},
      {"main menu", 5, 0, 0, 54, 145},
      {"the unused id 6", 6, 0, 0, 27, 145},
      {"help", 7, 1, 0, 0, 165},
      {"id 0 takes the help cell", 0, 0, 0, 0, 145},
      {"id 8 takes the help cell", 8, 0, 0, 0, 145},
      {"close at rest, inactive: dimmer", 1, 0, 0, 162, 145, true, kInactiveAlpha},
      {"minimise hot, inactive: lit as ever", 4, 1, 0, 81, 165, true, 255},
      {"maximise pressed, inactive: as ever", 3, 0, 1, 108, 185, true, 255},
  };
  for (const ButtonCase& c : cases) {
    ItemCanvas canvas;
    SkinItem item = Item(kCaptionButtonItem, c.id, c.id == 1 ? 40 : 27, 19);
    item.bHot = c.hot;
    item.bDown = c.down;
    canvas.Draw(item, c.inactive);
    EXPECT_TRUE(MatchesCell(canvas.Read(), item, c.cellX, c.cellY, c.alpha)) << c.what;
  }
}

struct TabCase {
  const char* what;
  int hot, down, selected;
  int cellX;  // -1: no background
};

// Tab cells are 60 x 52 and start at y 90. Pressed and selected share the one at x 120, and
// selected wins over hot.
TEST(DrawSkinItem, TabsShowTheBackgroundOfTheirState) {
  const TabCase cases[] = {
      {"no state: no background", 0, 0, 0, -1},
      {"hot", 1, 0, 0, 60},
      {"pressed", 0, 1, 0, 120},
      {"selected", 0, 0, 1, 120},
      {"selected and hot", 1, 0, 1, 120},
  };
  for (const TabCase& c : cases) {
    ItemCanvas canvas;
    SkinItem item = Item(kTabItem, 0, 60, 52);
    item.bHot = c.hot;
    item.bDown = c.down;
    item.bSelected = c.selected;
    canvas.Draw(item);
    const test::Pixels pixels = canvas.Read();
    if (c.cellX < 0) {
      for (std::uint32_t p : pixels.data) ASSERT_EQ(p, kGround) << c.what;
    } else {
      EXPECT_TRUE(MatchesCell(pixels, item, c.cellX, 90)) << c.what;
    }
  }
}

TEST(DrawSkinItem, TabIconSitsCentredAtTheTopAndTheCaptionInTheBottom16Pixels) {
  ItemCanvas canvas;
  SkinItem item = Item(kTabItem, 0, 60, 52);
  item.hIcon = Resources().DefaultItemIcon;
  item.szText = std::string("Tab");
  canvas.Draw(item);
  const test::Pixels pixels = canvas.Read();
  // Everything drawn lies within the icon's 32 x 32 box (x 24..55, y 7..38)
  // or the caption band (y 41..56).
  bool icon = false;
  bool caption = false;
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 100; ++x) {
      if (pixels.at(x, y) == kGround) continue;
      const bool inIcon = x >= 24 && x < 56 && y >= 7 && y < 39;
      // The band is y 41..56 (5 + 52 - 16 = 41) and x 10..69, widened here by one pixel each way
      // for the halo copies, which are drawn one pixel off.
      const bool inCaption = x >= 9 && x <= 70 && y >= 40 && y <= 57;
      ASSERT_TRUE(inIcon || inCaption) << x << "," << y;
      icon = icon || inIcon;
      caption = caption || (inCaption && y >= 41);
    }
  }
  EXPECT_TRUE(icon);
  EXPECT_TRUE(caption);
}

TEST(DrawSkinItem, TextsAreWhiteWithADarkHaloAndEmptyTextsDrawNothing) {
  {
    ItemCanvas canvas;
    SkinItem status = Item(kStatusTextItem, 0, 80, 26);
    status.szText = std::string("Notice");
    canvas.Draw(status);
    bool white = false;
    bool dark = false;
    for (std::uint32_t p : canvas.Read().data) {
      white = white || p == 0xFFFFFF;
      // The ground has blue 0x80 and red 0x40. Blending white in raises both, so only the dark
      // halo can push them under these limits.
      dark = dark || ((p & 0xFF) < 0x60 && ((p >> 16) & 0xFF) < 0x30);
    }
    EXPECT_TRUE(white);
    EXPECT_TRUE(dark) << "the halo darkens the ground";
  }
  {
    // Every character reaches the white copy, the hyphen too. On black the
    // halo vanishes and only the white copy lights pixels.
    auto lightOnBlack = [](const char* text) {
      ItemCanvas canvas(RGB(0, 0, 0));
      SkinItem status = Item(kStatusTextItem, 0, 80, 26);
      status.szText = std::string(text);
      canvas.Draw(status);
      int light = 0;
      for (std::uint32_t p : canvas.Read().data) light += (p & 0xFF) > 0x20;
      return light;
    };
    // The space adds no lit pixels, so the hyphen must account for the difference; in the second
    // pair one more hyphen must.
    EXPECT_GT(lightOnBlack("cf-site"), lightOnBlack("cf site"));
    EXPECT_GT(lightOnBlack("a--b"), lightOnBlack("a-b"));
  }
  // Status and tab items with an empty text draw nothing; type 5 draws nothing although it has
  // one.
  for (std::int32_t type :
       {std::int32_t{kStatusTextItem}, std::int32_t{kTabItem}, std::int32_t{5}}) {
    ItemCanvas canvas;
    SkinItem item = Item(type, 0, 60, 26);
    item.szText = std::string(type == 5 ? "any" : "");
    canvas.Draw(item);
    for (std::uint32_t p : canvas.Read().data) ASSERT_EQ(p, kGround) << "type " << type;
  }
}

// What a halo text must look like: six dark copies and the white text, each
// drawn straight onto the DC by GDI+ itself. The white copy's brush is all
// but opaque: GDI+ then rasterises the outlines itself, as it always does
// on Windows, instead of handing an opaque string to GDI, which under Wine
// draws the font's embedded bitmaps (their 12 px hyphen is blank).
void DrawHaloTextStringByString(HDC dc, const wchar_t* text, GpFont* font, int x, int y, int width,
                                int height, GpStringFormat* format, unsigned textAlpha) {
  win32::ScopedGraphics graphics(dc);
  // Two columns of three copies, left and right of the text; none is drawn straight above or below
  // it.
  for (const int dx : {-1, 1}) {
    for (const int dy : {-1, 0, 1}) {
      const Gdiplus::RectF box{float(x + dx), float(y + dy), float(width), float(height)};
      gdip::GdipDrawString(graphics.get(), text, -1, font, &box, format, Resources().GlowBrush);
    }
  }
  const Gdiplus::RectF box{float(x), float(y), float(width), float(height)};
  GpSolidFill* white = nullptr;
  // An alpha of 255 becomes 254, and 128 becomes 127 (254 * 128 / 255, rounded down).
  gdip::GdipCreateSolidFill((0xFE * textAlpha / 255) << 24 | 0xFFFFFF, &white);
  gdip::GdipDrawString(graphics.get(), text, -1, font, &box, format, white);
  gdip::GdipDeleteBrush(white);
}

// A width of 0 means no layout box: GDI+ then neither wraps nor clips the text, and the format
// passed is null.
struct HaloCase {
  const char* what;
  const char* text;  // UTF-8
  bool caption;      // the caption font, else the item font
  int x, y, width, height;
  bool centred;
  BYTE textAlpha = 255;  // of the white copy
};

TEST(DrawHaloText, GivesThePixelsOfEachCopyDrawnForItself) {
  const HaloCase cases[] = {
      {"a title without a layout box", "Kill icons 杀敌图标", true, 8, 6, 0, 0, false},
      {"a status text, left-aligned in its box", "cf-site_1: 23", false, 5, 40, 90, 26, false},
      {"a tab caption, centred in its box", "击杀图标", false, 20, 30, 60, 16, true},
      {"a box at the edge of the DC", "edge", false, 0, 0, 40, 16, false},
      {"the title of an inactive window: the white copy dimmer", "Kill icons 杀敌图标", true, 8, 6,
       0, 0, false, kInactiveAlpha},
  };
  for (const HaloCase& c : cases) {
    ItemCanvas expected;
    ItemCanvas actual;
    GpFont* font = c.caption ? Resources().CaptionFont : Resources().ItemFont;
    GpStringFormat* format = c.width == 0 ? nullptr
                             : c.centred  ? Resources().CenteredFormat
                                          : Resources().LeftFormat;
    // The text goes to the code page and back, so the reference gets the same characters as the
    // ANSI call even where the code page lacks some.
    const std::string text = win32::Utf8ToAnsi(c.text);
    const std::wstring wide = win32::AnsiToWide(text.c_str());
    DrawHaloTextStringByString(expected.dc(), wide.c_str(), font, c.x, c.y, c.width, c.height,
                               format, c.textAlpha);
    {
      win32::ScopedGraphics graphics(actual.dc());
      // Full alpha goes through the overload that takes ANSI text, the dimmed case through the one
      // that takes wide text and an alpha, so both are covered.
      if (c.textAlpha == 255) {
        DrawHaloText(actual.dc(), graphics.get(), text.c_str(), font, c.x, c.y, c.width, c.height,
                     format);
      } else {
        DrawHaloText(actual.dc(), graphics.get(), wide, font, c.x, c.y, c.width, c.height, format,
                     c.textAlpha);
      }
    }
    const test::Pixels want = expected.Read();
    const test::Pixels got = actual.Read();
    int differing = 0;
    bool drewSomething = false;
    // The whole canvas is compared, so stray pixels outside the box count too. drewSomething keeps
    // two blank canvases from passing as equal.
    for (size_t i = 0; i < want.data.size(); ++i) {
      drewSomething = drewSomething || want.data[i] != kGround;
      if (!Near(got.data[i], want.data[i], 2)) ++differing;
    }
    EXPECT_TRUE(drewSomething) << c.what;
    EXPECT_EQ(differing, 0) << c.what;
  }
}

}  // namespace
