// The drawn frame at display scales above 100 %: these tests run in a Wine
// session at 144 DPI (150 %), where windows are made at their scaled size
// and the engine reads the scale from the system; WM_DPICHANGED takes a
// window on to 200 % and back (the system's report of the window's DPI
// stood in for, as the session has one DPI).
#include <gtest/gtest.h>

#include <algorithm>

#include "assets/embedded_assets.h"
#include "skin/core/decoders.h"
#include "skin/core/dpi.h"
#include "skin/core/skin_manager.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "skin/core/window_state.h"
#include "skin/frame/sprite_cells.h"
#include "tests/frame/frame_test_support.h"
#include "tests/support/attached_window.h"
#include "tests/support/import_patch.h"
#include "tests/support/reported_dpi.h"
#include "tests/support/tab_caption_ink.h"
#include "tests/support/test_windows.h"
#include "win32/dib_section.h"
#include "win32/scoped_gdi.h"

using namespace skin;

namespace {

constexpr int kSessionDpi = 144;
constexpr int kDoubleDpi = 192;
constexpr int kWhiteTolerance = 16;

// The worked example's main window, 623 x 462 at 96 DPI, at 150 %.
constexpr int kWidth = 935, kHeight = 693;

int S(int length, int dpi = kSessionDpi) { return MulDiv(length, dpi, kBaseDpi); }

WindowRecord& RecordOf(HWND window) {
  WindowRecord* record = FindRecord(window);
  EXPECT_NE(record, nullptr);
  return *record;
}

// Renders counted by the window region every render sets.
using SetWindowRgnFunction = int(WINAPI*)(HWND, HRGN, BOOL);
int g_regionsSet = 0;
SetWindowRgnFunction g_setWindowRgn = nullptr;
int WINAPI CountingSetWindowRgn(HWND window, HRGN region, BOOL redraw) {
  ++g_regionsSet;
  return g_setWindowRgn(window, region, redraw);
}

// A sheet decoded here from its PNG, as straight-alpha pixels.
class Sheet {
 public:
  explicit Sheet(const EmbeddedFile& file) : image_(ImageFromBytes(file.data, file.size)) {}
  ARGB at(int x, int y) const {
    ARGB argb = 0;
    gdip::GdipBitmapGetPixel(static_cast<Gdiplus::GpBitmap*>(image_.get()), x, y, &argb);
    return argb;
  }
  UINT width() const {
    UINT width = 0;
    gdip::GdipGetImageWidth(image_.get(), &width);
    return width;
  }

 private:
  win32::ScopedImage image_;
};

const EmbeddedFile& FrameSheetAt(int dpi) {
  return dpi == kDoubleDpi ? assets::kFrameSprite200 : assets::kFrameSprite150;
}

// Whether the item's box in the cache shows the 96-DPI cell (x, y, w, h) of
// the sheet for `dpi` over the frame under it (the back cache). A cell and
// its box may differ by a row where the scaled edges round apart: a pixel
// may then come from either neighbouring source row or column.
bool ShowsCell(HWND window, const SkinItem& item, int x, int y, int w, int h, int dpi) {
  const Sheet sheet(FrameSheetAt(dpi));
  const RECT cell = ScaleCell(x, y, w, h, dpi);
  const int cellWidth = cell.right - cell.left, cellHeight = cell.bottom - cell.top;
  const WindowState* state = FindWindowState(window);
  if (!state) return false;
  const test::Pixels drawn =
      test::ReadPixels(state->front.dc(), item.nLeft, item.nTop, item.nWidth, item.nHeight);
  const test::Pixels under =
      test::ReadPixels(state->back.dc(), item.nLeft, item.nTop, item.nWidth, item.nHeight);
  for (int row = 0; row < item.nHeight; ++row) {
    for (int column = 0; column < item.nWidth; ++column) {
      const int sx = column * cellWidth / item.nWidth, sy = row * cellHeight / item.nHeight;
      bool matched = false;
      for (int dy : {0, 1}) {
        for (int dx : {0, 1}) {
          const int px = std::min(sx + dx, cellWidth - 1), py = std::min(sy + dy, cellHeight - 1);
          const ARGB source = sheet.at(cell.left + px, cell.top + py);
          if (test::Near(drawn.at(column, row), test::Over(source, under.at(column, row)))) {
            matched = true;
          }
        }
      }
      if (!matched) return false;
    }
  }
  return true;
}

// How many rows of the box, from the first to the last, hold a white
// pixel: the height of a white text's ink.
int InkHeight(HDC dc, const RECT& box) {
  const test::Pixels pixels =
      test::ReadPixels(dc, box.left, box.top, box.right - box.left, box.bottom - box.top);
  int first = -1, last = -1;
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      if (test::Near(pixels.at(x, y), 0xFFFFFF, kWhiteTolerance)) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  }
  return first < 0 ? 0 : last - first + 1;
}

class DisplayScale : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureSkin();
    // The session and the program's manifest make every window 144 DPI.
    const test::TestWindow probe(0, 0, 100, 100);
    ASSERT_EQ(SystemDpiOfWindow(probe.get()), kSessionDpi)
        << "run in a session at 144 DPI: WINE_DPI=144 scripts/run-tests-under-wine.sh";
  }
};

struct BoxCase {
  const char* what;
  std::int32_t position;  // in the record; 0 is the status item
  int left, top, width, height;
};

TEST_F(DisplayScale, TheWorkedExampleComesOutOneAndAHalfTimesAsLarge) {
  test::AttachedWindow window(100, 100, kWidth, kHeight);
  ASSERT_TRUE(window.Attach(test::AttachOptions().Minimize(true).Maximize(false).Help()));
  const HWND w = window.get();
  WindowRecord& record = RecordOf(w);
  EXPECT_EQ(BannerHeightOf(w), 120);
  EXPECT_EQ(StatusHeightOf(w), 39);
  // Scaled edges: close at W - S(45), each button S(27) further left, boxes
  // S(19) high at S(1); the status text at S(5) in a band S(3) above the
  // bottom, W - S(10) wide.
  const BoxCase boxes[] = {
      {"close", 1, kWidth - 68, 2, 60, 29},
      {"minimise", 2, kWidth - 68 - 41, 2, 41, 29},
      {"help", 3, kWidth - 68 - 82, 2, 41, 29},
      {"status text", 0, 8, kHeight - 39 - 5, kWidth - 15, 39},
  };
  for (const BoxCase& c : boxes) {
    SCOPED_TRACE(c.what);
    test::ExpectBox(record.Item(c.position ? c.position : record.nStatusItem), c.left, c.top,
                    c.width, c.height);
  }
  // The round region: S(3) corners.
  HRGN expected = CreateRoundRectRgn(0, 0, kWidth + 1, kHeight + 1, 5, 5);
  HRGN actual = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(w, actual), ERROR);
  // The same pixels (Wine's EqualRgn compares the rectangle lists, which
  // the server may split differently).
  HRGN difference = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(difference, actual, expected, RGN_XOR), NULLREGION);
  DeleteObject(difference);
  DeleteObject(actual);
  DeleteObject(expected);

  // The panel and a page in it: S(3) in from the sides, S(1) below the
  // banner, S(3) above the status band.
  test::TestWindow page(0, 0, 10, 10, WS_POPUP);
  ASSERT_EQ(Skin().AddTab(w, "页", nullptr, 0, page.get(), std::nullopt), 1);
  ASSERT_EQ(Skin().SelectTab(w, "页"), 1);
  const RECT placed = test::RectInParent(page.get());
  EXPECT_EQ(placed.left, 5);
  EXPECT_EQ(placed.top, 122);
  EXPECT_EQ(placed.right, kWidth - 5);
  EXPECT_EQ(placed.bottom, kHeight - 39 - 5);
  // The panel's fill is the face colour over exactly that box.
  const WindowState* state = FindWindowState(w);
  ASSERT_NE(state, nullptr);
  const std::uint32_t face = test::Rgb(Resources().FaceColor);
  EXPECT_EQ(test::ReadPixels(state->front.dc(), 5, 122, 1, 1).at(0, 0), face);
  EXPECT_EQ(test::ReadPixels(state->front.dc(), kWidth - 6, kHeight - 45, 1, 1).at(0, 0), face);
  EXPECT_NE(test::ReadPixels(state->front.dc(), 4, 200, 1, 1).at(0, 0), face);
  EXPECT_NE(test::ReadPixels(state->front.dc(), 200, kHeight - 44, 1, 1).at(0, 0), face);
}

TEST_F(DisplayScale, TabsAndTheirRowAreScaled) {
  test::AttachedWindow window(100, 100, kWidth, kHeight);
  ASSERT_TRUE(window.Attach(test::AttachOptions().Banner(40)));
  const HWND w = window.get();
  ASSERT_EQ(Skin().AddTab(w, "一", nullptr, 0, std::nullopt, std::nullopt), 1);
  ASSERT_EQ(Skin().AddTab(w, "二", nullptr, 0, std::nullopt, std::nullopt), 1);
  // A tab raises the banner to 80 at 96 DPI: 120 here.
  EXPECT_EQ(BannerHeightOf(w), 120);
  WindowRecord& record = RecordOf(w);
  std::vector<const SkinItem*> tabs;
  for (const auto& item : record.Items) {
    if (item->nType == kTabItem) tabs.push_back(item.get());
  }
  ASSERT_EQ(tabs.size(), 2u);
  test::ExpectBox(*tabs[0], 8, 41, 90, 78);
  test::ExpectBox(*tabs[1], 8 + 93, 41, 90, 78);
  // The default icon at S(32), from the icon file's 48 x 48 image.
  ICONINFO info = {};
  ASSERT_TRUE(GetIconInfo(tabs[0]->hIcon, &info));
  BITMAP bitmap = {};
  GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  EXPECT_EQ(bitmap.bmWidth, 48);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
}

struct ZoneCase {
  const char* what;
  int x, y;  // from the window's top-left corner; negative: from its right or bottom
  LRESULT code;
};

TEST_F(DisplayScale, TheBorderZonesAndTheSmallestSizeAreScaled) {
  test::AttachedWindow window(100, 100, kWidth, kHeight);
  ASSERT_TRUE(window.Attach(test::AttachOptions().Sizable()));
  const HWND w = window.get();
  RECT r;
  GetWindowRect(w, &r);
  // Corners reach S(10) = 15 px in, edges S(3) = 5.
  const ZoneCase zones[] = {
      {"the top-left corner, 15 in", 15, 15, HTTOPLEFT},
      {"the left edge, 5 in", 5, 400, HTLEFT},
      {"6 in from the left: inside", 6, 400, HTCLIENT},
      {"the bottom-right corner, 15 in", -15, -15, HTBOTTOMRIGHT},
      {"the right edge, 5 in", -5, 400, HTRIGHT},
      {"the bottom edge, 5 in", 400, -5, HTBOTTOM},
      {"6 in from the bottom: inside", 400, -6, HTCLIENT},
  };
  for (const ZoneCase& z : zones) {
    const int x = z.x >= 0 ? r.left + z.x : r.right + z.x;
    const int y = z.y >= 0 ? r.top + z.y : r.bottom + z.y;
    EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(x, y)), z.code) << z.what;
  }
  // The status text leaves S(20) for the grip.
  test::ExpectBox(RecordOf(w).Item(RecordOf(w).nStatusItem), 8, kHeight - 44, kWidth - 30, 39);
  MINMAXINFO limits = {};
  SendMessageA(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMinTrackSize.x, 225);
  EXPECT_EQ(limits.ptMinTrackSize.y, 150);
}

TEST_F(DisplayScale, CaptionButtonsAreDrawnFromTheSheetOfTheScale) {
  test::AttachedWindow window(100, 100, kWidth, kHeight);
  ASSERT_TRUE(window.Attach(test::AttachOptions().Minimize(true).Maximize(false)));
  const HWND w = window.get();
  WindowRecord& record = RecordOf(w);
  EXPECT_TRUE(ShowsCell(w, record.Item(1), sprite::kCloseButtonX, sprite::kButtonNormalRow,
                        sprite::kCloseButtonWidth, sprite::kButtonHeight, kSessionDpi));
  EXPECT_TRUE(ShowsCell(w, record.Item(2), 81, sprite::kButtonNormalRow, sprite::kButtonWidth,
                        sprite::kButtonHeight, kSessionDpi));
  // Under the mouse, the close button alone is drawn again, hot.
  const SkinItem& close = record.Item(1);
  test::SendMouse(w, WM_MOUSEMOVE, close.nLeft + close.nWidth / 2, close.nTop + close.nHeight / 2);
  EXPECT_TRUE(ShowsCell(w, record.Item(1), sprite::kCloseButtonX, sprite::kButtonHotRow,
                        sprite::kCloseButtonWidth, sprite::kButtonHeight, kSessionDpi));
}

TEST_F(DisplayScale, TextsAreSetInFontsOneAndAHalfTimesAsHigh) {
  test::AttachedWindow window(100, 100, kWidth, kHeight);
  SetWindowTextA(window.get(), "穿越火线");
  ASSERT_TRUE(window.Attach());
  const HWND w = window.get();
  Skin().SetStatusText(w, "穿越火线");
  const SkinItem& status = RecordOf(w).Item(RecordOf(w).nStatusItem);
  const WindowState* state = FindWindowState(w);
  ASSERT_NE(state, nullptr);
  // Glyphs of a 12-px face have 11 or 12 rows of ink; at 18 px, 16 or 17.
  const RECT statusBox = {status.nLeft, status.nTop, status.nLeft + status.nWidth,
                          status.nTop + status.nHeight};
  EXPECT_GE(InkHeight(state->front.dc(), statusBox), 15);
  const RECT titleBox = {S(28), 0, S(300), S(40)};
  EXPECT_GE(InkHeight(state->front.dc(), titleBox), 15);
}

// The program's call of TrackPopupMenu, answered with no command.
POINT g_menuAt = {-1, -1};
BOOL WINAPI NoteMenu(HMENU, UINT, int x, int y, int, HWND, const RECT*) {
  g_menuAt = {x, y};
  return FALSE;
}

TEST_F(DisplayScale, AltSpaceOpensTheSystemMenuBelowTheScaledCaptionRow) {
  const test::ImportPatch patch("user32.dll", "TrackPopupMenu",
                                reinterpret_cast<const void*>(&NoteMenu));
  ASSERT_TRUE(patch.patched());
  test::AttachedWindow window(100, 120, kWidth, kHeight);
  ASSERT_TRUE(window.Attach());
  g_menuAt = {-1, -1};
  SendMessageA(window.get(), WM_SYSCOMMAND, SC_KEYMENU, ' ');
  // The title icon's box, y 6 and 16 px high at 96 DPI, ends lowest.
  EXPECT_EQ(g_menuAt.x, 100);
  EXPECT_EQ(g_menuAt.y, 120 + S(6) + S(16));
}

// A caption keeps off the tab's outline with room to spare on either side
// and below, as at 96 DPI: one that would not fit is set in a smaller font,
// never cut.
TEST_F(DisplayScale, TabCaptionsKeepAMarginAndShrinkToFitRatherThanBeCut) {
  for (const char* caption : {"击杀图标", "击杀图标图标", "Kill Icons"}) {
    SCOPED_TRACE(caption);
    const test::CaptionRoom room = test::CaptionRoomOf(caption, kWidth, kHeight);
    EXPECT_GE(room.left, S(3));
    EXPECT_GE(room.right, S(3));
    EXPECT_GE(room.bottom, S(1));
    EXPECT_GE(room.inkWidth, (room.tabWidth - 2 * S(3)) * 3 / 4);
  }
}

TEST_F(DisplayScale, ADpiChangeTakesTheSuggestedRectangleAndRendersOnceAtTheNewScale) {
  test::AttachedWindow window(100, 100, kWidth, kHeight);
  ASSERT_TRUE(window.Attach(test::AttachOptions().Minimize(true).Maximize(false)));
  const HWND w = window.get();
  const test::ImportPatch counting("user32.dll", "SetWindowRgn",
                                   reinterpret_cast<const void*>(&CountingSetWindowRgn));
  ASSERT_TRUE(counting.patched());
  g_setWindowRgn = counting.original<SetWindowRgnFunction>();

  struct Change {
    const char* what;
    int dpi;
    RECT suggested;
  } changes[] = {
      {"to 200 % and a new size", kDoubleDpi, {50, 60, 50 + 1246, 60 + 924}},
      {"back to 150 % at the same size", kSessionDpi, {50, 60, 50 + 1246, 60 + 924}},
      {"to 100 %", kBaseDpi, {70, 80, 70 + 623, 80 + 462}},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    g_regionsSet = 0;
    {
      const test::ReportedDpi reported(w, c.dpi);
      ASSERT_TRUE(reported.installed());
      SendMessageA(w, WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi),
                   reinterpret_cast<LPARAM>(&c.suggested));
    }
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_TRUE(EqualRect(&r, &c.suggested));
    EXPECT_EQ(g_regionsSet, 1);
    const int width = c.suggested.right - c.suggested.left;
    EXPECT_EQ(BannerHeightOf(w), S(80, c.dpi));
    EXPECT_EQ(StatusHeightOf(w), S(26, c.dpi));
    test::ExpectBox(RecordOf(w).Item(1), width - S(45, c.dpi), S(1, c.dpi), S(40, c.dpi),
                    S(19, c.dpi));
    if (c.dpi != kBaseDpi) {
      EXPECT_TRUE(ShowsCell(w, RecordOf(w).Item(1), sprite::kCloseButtonX, sprite::kButtonNormalRow,
                            sprite::kCloseButtonWidth, sprite::kButtonHeight, c.dpi));
    }
  }
}

TEST_F(DisplayScale, AForgedDpiChangeNeitherCrashesNorScalesToNoDisplaysDpi) {
  test::AttachedWindow window(100, 100, kWidth, kHeight);
  ASSERT_TRUE(window.Attach());
  const HWND w = window.get();
  RECT before;
  GetWindowRect(w, &before);
  const RECT empty = {10, 10, 10, 10};
  struct Forgery {
    const char* what;
    int dpi;
    bool reported;  // whether the system reports that DPI for the window
    LPARAM rect;
    int banner;  // what the banner is afterwards
  } forgeries[] = {
      {"DPI 0", 0, true, reinterpret_cast<LPARAM>(&before), 120},
      {"DPI 10000", 10000, true, reinterpret_cast<LPARAM>(&before), 120},
      {"200 % where the system reports 150 %", kDoubleDpi, false, reinterpret_cast<LPARAM>(&before),
       120},
      {"an empty rectangle", kDoubleDpi, true, reinterpret_cast<LPARAM>(&empty), 160},
      {"a rectangle at an address nobody owns", kSessionDpi, true, 0x10, 120},
  };
  for (const Forgery& f : forgeries) {
    SCOPED_TRACE(f.what);
    // Posted, as another program can.
    ASSERT_TRUE(PostMessageA(w, WM_DPICHANGED, MAKEWPARAM(f.dpi, f.dpi), f.rect));
    {
      const test::ReportedDpi reported(w, f.reported ? f.dpi : kSessionDpi);
      ASSERT_TRUE(reported.installed());
      test::PumpMessages();
    }
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_TRUE(EqualRect(&r, &before));
    EXPECT_EQ(BannerHeightOf(w), f.banner);
  }
}

TEST_F(DisplayScale, DpiChangesLeakNoGdiObjects) {
  test::AttachedWindow window(100, 100, kWidth, kHeight);
  ASSERT_TRUE(window.Attach(test::AttachOptions().Help()));
  const HWND w = window.get();
  ASSERT_EQ(Skin().AddTab(w, "一", nullptr, 0, std::nullopt, std::nullopt), 1);
  const int cycle[] = {kDoubleDpi, 120, kBaseDpi, kSessionDpi};
  auto changeAll = [&](int rounds) {
    for (int round = 0; round < rounds; ++round) {
      for (const int dpi : cycle) {
        RECT r;
        GetWindowRect(w, &r);
        const RECT suggested = {r.left, r.top, r.left + S(623, dpi), r.top + S(462, dpi)};
        const test::ReportedDpi reported(w, dpi);
        SendMessageA(w, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        Skin().SetStatusText(w, "状态");
        test::PumpMessages();
      }
    }
  };
  // The first round builds each scale's resources once.
  changeAll(1);
  const unsigned warm = test::GdiHandleHighWater();
  changeAll(25);
  EXPECT_LE(test::GdiHandleHighWater(), warm + 2);
}

}  // namespace
