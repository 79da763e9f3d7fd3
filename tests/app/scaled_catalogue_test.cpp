// The catalogue at display scales above 100 %: these tests run in a Wine
// session at 144 DPI (150 %), where the forms lay themselves out at their
// scaled size; WM_DPICHANGED takes the main window on to 200 % and back.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "app/catalogue_page.h"
#include "app/preview_window.h"
#include "tests/app/app_fixture.h"
#include "tests/support/reported_dpi.h"
#include "win32/dpi.h"

namespace {

constexpr int kSessionDpi = 144;
constexpr int kDoubleDpi = 192;

int S(int length, int dpi) { return win32::Scale(length, dpi); }

RECT RectIn(HWND window, HWND parent) {
  RECT r;
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

int FontHeight(HWND window) {
  LOGFONTA font = {};
  GetObjectA(reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font.lfHeight;
}

// The columns of the picture box's middle row that its picture covers: the
// box paints the picture centred on the window colour.
int PictureWidth(HWND box) {
  RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  RECT r;
  GetClientRect(box, &r);
  HDC dc = GetDC(box);
  const COLORREF ground = GetSysColor(COLOR_WINDOW);
  int first = -1, last = -1;
  for (int x = 0; x < r.right; ++x) {
    if (GetPixel(dc, x, r.bottom / 2) != ground) {
      if (first < 0) first = x;
      last = x;
    }
  }
  ReleaseDC(box, dc);
  return first < 0 ? 0 : last - first + 1;
}

// The main window, its third card and that card's parts at a DPI.
void ExpectLaidOutAt(HWND main, HWND page, int dpi) {
  SCOPED_TRACE("at " + std::to_string(dpi) + " DPI");
  RECT outer;
  GetWindowRect(main, &outer);
  EXPECT_EQ(outer.right - outer.left, S(623, dpi));
  EXPECT_EQ(outer.bottom - outer.top, S(462, dpi));
  HWND tabs = test::FindChild(page, "SysTabControl32", 0, 0);
  ASSERT_NE(tabs, nullptr);
  const RECT tabRect = RectIn(tabs, page);
  EXPECT_EQ(tabRect.right, S(620, dpi));
  EXPECT_EQ(tabRect.bottom, S(352, dpi));
  // The third card: column 2 of the first row.
  HWND card = test::FindChild(tabs, "KillIconCatalogueShapeBox", S(16 + 2 * 152, dpi), S(16, dpi));
  ASSERT_NE(card, nullptr);
  const RECT cardRect = RectIn(card, tabs);
  EXPECT_EQ(cardRect.right, S(16 + 2 * 152 + 130, dpi));
  EXPECT_EQ(cardRect.bottom, S(16 + 152, dpi));
  HWND download = test::FindChild(card, "KillIconCatalogueHyperlink", S(65, dpi), S(104, dpi));
  ASSERT_NE(download, nullptr);
  EXPECT_EQ(RectIn(download, card).bottom, S(128, dpi));
  EXPECT_EQ(FontHeight(download), S(-12, dpi));
  HWND picture = test::FindChild(card, "KillIconCataloguePictureBox", S(2, dpi), S(2, dpi));
  ASSERT_NE(picture, nullptr);
  // The 158 x 158 thumbnail shrunk to fit the box, never enlarged.
  const int boxHeight = S(102, dpi);
  EXPECT_EQ(PictureWidth(picture), std::min(boxHeight, 158));
}

using ScaledCatalogue = test::MainWindowTest;

TEST_F(ScaledCatalogue, TheMainWindowAndItsCardsAreLaidOutOneAndAHalfTimesAsLarge) {
  ASSERT_EQ(win32::DpiOfWindow(main()), kSessionDpi)
      << "run in a session at 144 DPI: WINE_DPI=144 scripts/run-tests-under-wine.sh";
  ExpectLaidOutAt(main(), page(), kSessionDpi);
  // The page fills the client panel the frame leaves at this scale.
  const RECT placed = RectIn(page(), main());
  EXPECT_EQ(placed.left, S(3, kSessionDpi));
  EXPECT_EQ(placed.top, S(80, kSessionDpi) + S(1, kSessionDpi));
}

TEST_F(ScaledCatalogue, ADpiChangeLaysTheCataloguePageOutAgainAndLeaksNothing) {
  auto change = [this](int dpi) {
    RECT r;
    GetWindowRect(main(), &r);
    const RECT suggested = {r.left, r.top, r.left + S(623, dpi), r.top + S(462, dpi)};
    // The session has one DPI: the system's report of the window's follows
    // the move.
    const test::ReportedDpi reported(main(), dpi);
    ASSERT_TRUE(reported.installed());
    SendMessageA(main(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    test::PumpMessages();
  };
  change(kDoubleDpi);
  ExpectLaidOutAt(main(), page(), kDoubleDpi);
  change(kSessionDpi);
  ExpectLaidOutAt(main(), page(), kSessionDpi);
  // Fonts, thumbnails and icons of the old scale go with it. The highest
  // handle slot moves up and down from one change to the next (freed slots
  // are reused in the order they were freed): the highest over a run of
  // changes is what must not grow.
  auto highestOver = [&change](int rounds) {
    unsigned highest = 0;
    for (int round = 0; round < rounds; ++round) {
      change(kDoubleDpi);
      change(kSessionDpi);
      highest = std::max(highest, test::GdiHandleHighWater());
    }
    return highest;
  };
  constexpr int kRoundsMeasured = 8;
  constexpr int kRoundsBetween = 12;
  const unsigned warm = highestOver(kRoundsMeasured);
  for (int round = 0; round < kRoundsBetween; ++round) {
    change(kDoubleDpi);
    change(kSessionDpi);
  }
  EXPECT_LE(highestOver(kRoundsMeasured), warm + 2);
}

TEST_F(ScaledCatalogue, APreviewShowsTheSamePartOfTheArticleAtItsScaledSize) {
  const CatalogueCard& card = CatalogueCards().front();
  forms::Form& preview = ShowPreview(card);
  extraWindows_.push_back(preview.Window());
  RECT outer;
  GetWindowRect(preview.Window(), &outer);
  EXPECT_EQ(outer.right - outer.left, S(kPreviewWidth, kSessionDpi));
  EXPECT_EQ(outer.bottom - outer.top, S(card.previewHeight, kSessionDpi));
  const forms::Control* browser = preview.Control(kPreviewBrowserName);
  ASSERT_NE(browser, nullptr);
  const RECT viewport = RectIn(browser->Window(), preview.Window());
  EXPECT_EQ(viewport.left, S(card.previewLeft, kSessionDpi));
  EXPECT_EQ(viewport.top, S(card.previewTop, kSessionDpi));
  EXPECT_EQ(viewport.right - viewport.left, S(kPreviewBrowserWidth, kSessionDpi));
}

}  // namespace
