// The catalogue page's cards, their links and the preview windows.

// winsock2.h goes first: windows.h would bring in the old winsock.h.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/catalogue_page.h"
#include "app/preview_window.h"
#include "tests/app/app_fixture.h"
#include "tests/support/loopback_socket.h"
#include "win32/text_conversion.h"

using namespace skin;

namespace {

using CataloguePage = test::MainWindowTest;

// MapWindowPoints takes the rectangle as two points, so both corners end up in the parent's client
// coordinates. Right and bottom are therefore positions in the parent, not sizes; callers subtract
// to get a width or height.
RECT RectIn(HWND window, HWND parent) {
  RECT r;
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Reads at most 127 characters; a longer text is cut, which matters when comparing whole strings.
std::wstring Text(HWND window) {
  wchar_t text[128] = {};
  GetWindowTextW(window, text, 128);
  return text;
}

// A window that reports no font leaves the structure zeroed, so its height and weight read as 0.
LOGFONTA FontOf(HWND window) {
  LOGFONTA font = {};
  GetObjectA(reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font;
}

TEST_F(CataloguePage, LaysOutEightCardsWithTheirLinksAndFonts) {
  HWND tabs = test::FindChild(page(), "SysTabControl32", 0, 0);
  ASSERT_NE(tabs, nullptr);
  const RECT tabRect = RectIn(tabs, page());
  EXPECT_EQ(tabRect.right, 620);
  EXPECT_EQ(tabRect.bottom, 352);
  // LOGFONTA holds the face name in the ANSI code page, so the expected name is converted from
  // UTF-8 before the comparison.
  const std::string face = win32::Utf8ToAnsi("宋体");
  for (int i = 0; i < 8; ++i) {
    // Four cards to a row, 152 px apart across and 168 px down: i = 5 is the second card of the
    // second row, at 168, 184.
    const int left = 16 + 152 * (i % 4);
    const int top = 16 + 168 * (i / 4);
    HWND card = test::FindChild(tabs, "KillIconCatalogueShapeBox", left, top);
    ASSERT_NE(card, nullptr) << "card " << i + 1;
    const RECT cardRect = RectIn(card, tabs);
    EXPECT_EQ(cardRect.right - cardRect.left, 130);
    EXPECT_EQ(cardRect.bottom - cardRect.top, 152);
    EXPECT_NE(test::FindChild(card, "KillIconCataloguePictureBox", 2, 2), nullptr);

    HWND preview = test::FindChild(card, "KillIconCatalogueHyperlink", 2, 104);
    HWND download = test::FindChild(card, "KillIconCatalogueHyperlink", 65, 104);
    HWND title = test::FindChild(card, "KillIconCatalogueHyperlink", 2, 128);
    ASSERT_TRUE(preview && download && title) << "card " << i + 1;
    EXPECT_EQ(Text(preview), L"预览图片");
    EXPECT_EQ(Text(download), L"下载安装");
    // Measured in the card: a title that starts at 2 and ends at 128 is 126 px wide.
    EXPECT_EQ(RectIn(title, card).right, 128);
    EXPECT_EQ(RectIn(download, card).bottom, 128);
    for (HWND link : {preview, download}) {
      const LOGFONTA font = FontOf(link);
      EXPECT_EQ(font.lfHeight, -12);
      EXPECT_EQ(font.lfWeight, 700);
      EXPECT_EQ(font.lfCharSet, 134);
      EXPECT_EQ(std::string(font.lfFaceName), face);
    }
    EXPECT_EQ(FontOf(title).lfWeight, FW_NORMAL) << "titles in the form's default font";
  }
  HWND firstTitle = test::FindChild(test::FindChild(tabs, "KillIconCatalogueShapeBox", 16, 16),
                                    "KillIconCatalogueHyperlink", 2, 128);
  EXPECT_EQ(Text(firstTitle), L"糖果屋灵狐者杀敌图标");
}

// Which pixels of the picture hold ink: darker than the white ground in any
// channel, whatever the text's colour.
std::vector<bool> InkOf(const test::Pixels& pixels) {
  std::vector<bool> ink;
  for (std::uint32_t pixel : pixels.data) ink.push_back(pixel != 0xFFFFFFu);
  return ink;
}

// The text drawn as a link draws it, in a face of its own, into a memory DC
// of the size given: what that face makes of it.
test::Pixels DrawnInFace(const wchar_t* face, const std::wstring& text, int width, int height) {
  const HDC screen = GetDC(nullptr);
  const HDC dc = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  RECT r = {0, 0, width, height};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  LOGFONTW description = {};
  description.lfHeight = -12;
  description.lfCharSet = 134;     // GB2312, as the page's font
  description.lfUnderline = TRUE;  // links underline their font
  lstrcpynW(description.lfFaceName, face, LF_FACESIZE);
  const HFONT font = CreateFontIndirectW(&description);
  const HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 255));
  DrawTextW(dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
  SelectObject(dc, oldFont);
  DeleteObject(font);
  const test::Pixels pixels = test::ReadPixels(dc, 0, 0, width, height);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool FaceInstalled(const wchar_t* face) {
  LOGFONTW wanted = {};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  const HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &wanted, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

// The 12-px titles are drawn by the face whose 12-px bitmaps keep every
// stroke: the outline face the prefix could map 宋体 to drops some at this
// size ("糖果屋" reads "糖米屋").
TEST_F(CataloguePage, DrawsTheTwelvePixelTitlesWithEveryStrokeOfTheSharpFace) {
  constexpr wchar_t kSharpFace[] = L"WenQuanYi Zen Hei Sharp";
  if (!FaceInstalled(kSharpFace)) GTEST_SKIP() << "no sharp CJK face on this machine";
  for (int card : {1, 5}) {
    SCOPED_TRACE("card " + std::to_string(card));
    const HWND title = test::LinkOfCard(page(), card, test::kTitleLink);
    ASSERT_NE(title, nullptr);
    RedrawWindow(title, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RECT r;
    GetClientRect(title, &r);
    const HDC dc = GetDC(title);
    const test::Pixels shown = test::ReadPixels(dc, 0, 0, r.right, r.bottom);
    ReleaseDC(title, dc);
    const std::vector<bool> ink = InkOf(shown);
    const std::vector<bool> sharp = InkOf(DrawnInFace(kSharpFace, Text(title), r.right, r.bottom));
    ASSERT_EQ(ink.size(), sharp.size());
    int differing = 0;
    for (size_t i = 0; i < ink.size(); ++i) differing += ink[i] != sharp[i];
    EXPECT_EQ(differing, 0) << "the title is not drawn as the sharp face draws it";
  }
}

TEST_F(CataloguePage, KeepsItsDownloadBrowserOutOfSight) {
  RECT page;
  GetClientRect(this->page(), &page);
  HWND browser = nullptr;
  for (HWND child = GetWindow(this->page(), GW_CHILD); child;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const RECT r = RectIn(child, this->page());
    if (r.left == 232 && r.top == 392) browser = child;
  }
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(RectIn(browser, this->page()).right - 232, 192);
  EXPECT_GE(392, page.bottom) << "below what the main window shows of the page";
}

// The height is that of the whole window, frame included. The browser's left and top are in the
// preview's client coordinates and negative, because the box starts above and to the left of what
// the window shows.
struct PreviewCase {
  int card;
  int height;
  int browserLeft, browserTop;
  const wchar_t* title;
};

// The press is sent, not posted, so the link has handled it by the time this returns and callers
// can look for the preview at once.
HWND PressPreviewLinkOfCard(HWND page, int card) {
  HWND link = test::LinkOfCard(page, card, test::kPreviewLink);
  test::PressLink(link);
  return link;
}

// The newest top-level window of this thread other than the main window.
HWND NewestPreviewWindow(HWND main, const std::vector<HWND>& known) {
  // The walk goes down the z-order and does not stop at a match, so with several unknown forms the
  // lowest would be returned. Callers therefore add each preview to the known windows before they
  // open another.
  HWND found = nullptr;
  for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId() || window == main || !IsWindowVisible(window)) continue;
    if (std::find(known.begin(), known.end(), window) != known.end()) continue;
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) == "KillIconCatalogueForm") found = window;
  }
  return found;
}

TEST_F(CataloguePage, OpensAPreviewWindowSizedAndAimedForEachCard) {
  const PreviewCase cases[] = {
      {1, 417, -496, -1144, L"糖果屋灵狐者杀敌图标"},
      {3, 389, -504, -1144, L"血色刀锋二版杀敌图标"},
      {2, 417, -496, -1176, L"钢铁金属小翅杀敌图标"},
      {8, 417, -496, -1176, L"冰龙蓝色冰晶杀敌图标"},
  };
  for (const PreviewCase& c : cases) {
    PressPreviewLinkOfCard(page(), c.card);
    HWND preview = NewestPreviewWindow(main(), extraWindows_);
    ASSERT_NE(preview, nullptr) << "card " << c.card;
    extraWindows_.push_back(preview);
    EXPECT_EQ(Text(preview), c.title);
    RECT r;
    GetWindowRect(preview, &r);
    EXPECT_EQ(r.right - r.left, 587) << "card " << c.card;
    EXPECT_EQ(r.bottom - r.top, c.height) << "card " << c.card;
    EXPECT_NE(GetWindowLongA(preview, GWL_STYLE) & WS_CAPTION, 0) << "the system's frame";
    HWND browser = GetWindow(preview, GW_CHILD);
    ASSERT_NE(browser, nullptr);
    const RECT b = RectIn(browser, preview);
    EXPECT_EQ(b.left, c.browserLeft) << "card " << c.card;
    EXPECT_EQ(b.top, c.browserTop) << "card " << c.card;
    EXPECT_EQ(b.right - b.left, 1912);
    EXPECT_EQ(b.bottom - b.top, 10000);
  }
}

// The preview windows of this process captioned with the title.
int PreviewsTitled(const std::wstring& title) {
  int count = 0;
  for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    count += process == GetCurrentProcessId() && IsWindowVisible(window) && Text(window) == title;
  }
  return count;
}

using CataloguePreviews = test::CatalogueSiteTest;

TEST_F(CataloguePreviews, APreviewLinkOfACardWhosePreviewIsOpenBringsThatWindowForward) {
  PressPreviewLinkOfCard(page(), 2);
  EXPECT_EQ(shell_.TakeAddresses().size(), 1u) << "the article visited once";
  const HWND preview = NewestPreviewWindow(main(), extraWindows_);
  ASSERT_NE(preview, nullptr);
  extraWindows_.push_back(preview);
  const std::wstring title = Text(preview);
  struct Case {
    const char* what;
    int show;  // how the preview is left before the press
  } cases[] = {{"behind the main window", SW_SHOWNA}, {"minimised", SW_MINIMIZE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShowWindow(preview, c.show);
    SetForegroundWindow(main());
    ASSERT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == main(); }));
    PressPreviewLinkOfCard(page(), 2);
    // A second window would be made inside the press, and its showing
    // posted before a marker posted now.
    ASSERT_TRUE(test::PumpPastMarker());
    EXPECT_EQ(NewestPreviewWindow(main(), extraWindows_), nullptr) << "a second window";
    EXPECT_EQ(PreviewsTitled(title), 1);
    EXPECT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == preview; }))
        << "not brought forward";
    EXPECT_FALSE(IsIconic(preview)) << "left minimised";
    EXPECT_TRUE(shell_.TakeAddresses().empty()) << "the article visited again";
  }
  // Another card's preview is a window of its own.
  PressPreviewLinkOfCard(page(), 3);
  const HWND other = NewestPreviewWindow(main(), extraWindows_);
  EXPECT_NE(other, nullptr);
  if (other) extraWindows_.push_back(other);
  // Once closed, the card's link opens a new one.
  DestroyWindow(preview);
  PressPreviewLinkOfCard(page(), 2);
  const HWND again = NewestPreviewWindow(main(), extraWindows_);
  EXPECT_NE(again, nullptr);
  if (again) extraWindows_.push_back(again);
}

TEST_F(CataloguePage, PressingAThumbnailOpensTheCardsPreview) {
  for (int card : {2, 7}) {
    HWND tabs = test::FindChild(page(), "SysTabControl32", 0, 0);
    HWND box = test::FindChild(tabs, "KillIconCatalogueShapeBox", 16 + 152 * ((card - 1) % 4),
                               16 + 168 * ((card - 1) / 4));
    HWND thumbnail = test::FindChild(box, "KillIconCataloguePictureBox", 2, 2);
    ASSERT_NE(thumbnail, nullptr);
    SendMessageA(thumbnail, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 50));
    HWND preview = NewestPreviewWindow(main(), extraWindows_);
    ASSERT_NE(preview, nullptr) << "card " << card;
    extraWindows_.push_back(preview);
    EXPECT_EQ(Text(preview), Text(test::LinkOfCard(page(), card, test::kTitleLink)));
  }
}

TEST_F(CataloguePage, APreviewIgnoresADpiChangeTheSystemDoesNotReport) {
  forms::Form& preview = ShowPreview(CatalogueCards().front());
  const HWND window = preview.Window();
  extraWindows_.push_back(window);
  HWND browser = GetWindow(window, GW_CHILD);
  ASSERT_NE(browser, nullptr);
  RECT before;
  GetWindowRect(window, &before);
  const RECT viewport = RectIn(browser, window);
  // 200 %, with a rectangle twice the size: posted, as any program can.
  const RECT suggested = {before.left, before.top, before.left + 2 * (before.right - before.left),
                          before.top + 2 * (before.bottom - before.top)};
  ASSERT_TRUE(PostMessageA(window, WM_DPICHANGED, MAKEWPARAM(192, 192),
                           reinterpret_cast<LPARAM>(&suggested)));
  test::PumpMessages();
  RECT after;
  GetWindowRect(window, &after);
  EXPECT_TRUE(EqualRect(&after, &before));
  const RECT unchanged = RectIn(browser, window);
  EXPECT_TRUE(EqualRect(&unchanged, &viewport));
}

// Every card's links, pressed as the forms press them: the title and
// "下载安装" links fetch the card's own installer (missing here, which the
// user is told of with the card's title), "预览图片" opens its own article.
using CatalogueLinks = test::CatalogueSiteTest;

// Both addresses are paths without the server's base: the installer is compared with the paths the
// server was asked for, while the article gets the base put in front.
struct CardAddresses {
  int card;
  const char* title;
  const char* installer;
  const char* article;
};

// Goes through the ANSI code page on purpose of comparison: a character that page lacks is altered
// in the expected text too.
std::wstring Wide(const std::string& utf8) {
  return win32::AnsiToWide(win32::Utf8ToAnsi(utf8.c_str()).c_str());
}

TEST_F(CatalogueLinks, FetchEachCardsOwnInstallerAndOpenEachCardsOwnArticle) {
  // Nothing is pressed unless the recorder is in place, since the previews hand their articles to
  // the default browser.
  ASSERT_TRUE(shell_.installed());
  // Set before the first press, so that every installer request gets a 404 and ends in a message
  // box.
  Answer([](const std::string&) {
    test::HttpAnswer answer;
    answer.status = 404;
    return answer;
  });
  const CardAddresses cards[] = {
      {1, "糖果屋灵狐者杀敌图标", "/pifu/tubiao/linghuzhe.exe", "/201209/1080748.shtml"},
      {2, "钢铁金属小翅杀敌图标", "/pifu/tubiao/vip.exe", "/201309/1150797.shtml"},
      {3, "血色刀锋二版杀敌图标", "/pifu/tubiao/daofeng3.exe", "/201309/1151261.shtml"},
      {4, "给力冰蓝之龙杀敌图标", "/pifu/tubiao/lanlong.exe", "/201308/1150759.shtml"},
      {5, "蝙蝠海豹突击杀敌图标", "/pifu/tubiao/baotou.exe", "/201308/1150734.shtml"},
      {6, "超帅海盗骷髅杀敌图标", "/pifu/tubiao/kl.exe", "/201307/1140603.shtml"},
      {7, "超可爱小面包杀敌图标", "/pifu/tubiao/mianbao.exe", "/201307/1140915.shtml"},
      {8, "冰龙蓝色冰晶杀敌图标", "/pifu/tubiao/huohuan.exe", "/201307/1146014.shtml"},
  };
  struct Link {
    const char* what;
    test::LinkPlace place;
    bool installer;  // else the article
  };
  const Link links[] = {{"title", test::kTitleLink, true},
                        {"下载安装", test::kDownloadLink, true},
                        {"预览图片", test::kPreviewLink, false}};
  const std::string base = server_.Address("");
  test::PumpMessages();
  EXPECT_TRUE(shell_.TakeAddresses().empty()) << "nothing is opened before a press";
  std::vector<std::string> installers;
  for (const CardAddresses& c : cards) {
    for (const Link& l : links) {
      HWND link = test::LinkOfCard(page(), c.card, l.place);
      ASSERT_NE(link, nullptr) << "card " << c.card << ", " << l.what;
      // Counted before the press, so that exactly one more box can be demanded. Card 1 gives two
      // boxes, so the title of card 2 starts from 2 and waits for the third.
      const size_t boxes = boxes_.Seen().size();
      test::PressLink(link);
      if (l.installer) {
        installers.push_back(c.installer);
        const std::vector<test::SeenMessageBox> seen = boxes_.WaitFor(boxes + 1, kWaitLimit);
        ASSERT_EQ(seen.size(), boxes + 1) << "card " << c.card << ", " << l.what;
        EXPECT_EQ(seen.back().text,
                  Wide(std::string("无法下载 ") + c.title + "。\n服务器上没有这个文件（404）"))
            << "card " << c.card << ", " << l.what;
        EXPECT_TRUE(shell_.TakeAddresses().empty()) << "card " << c.card << ", " << l.what;
      } else {
        test::PumpMessages();
        HWND preview = NewestPreviewWindow(main(), extraWindows_);
        EXPECT_NE(preview, nullptr) << "card " << c.card;
        if (preview) extraWindows_.push_back(preview);
        // The whole list is compared, so a second opening or another card's article fails as well
        // as a missing one.
        EXPECT_EQ(shell_.TakeAddresses(), std::vector<std::string>{base + c.article})
            << "card " << c.card << ", " << l.what << " link";
      }
    }
  }
  // Eight cards with two installer links each make 16 requests, in the order of the presses.
  // Comparing the full list also shows that no article was requested from this server and no
  // installer was requested twice for one press.
  EXPECT_EQ(server_.RequestedPaths(), installers);
}

// A preview that cannot show its article covers the whole viewport, above
// the browser box, with the set's picture, a notice that says why and a
// link that opens the article again, one above the other.
struct ShownNotice {
  bool visible = false;
  bool coversTheViewport = false;
  std::wstring text;
  RECT notice = {}, picture = {}, link = {};  // in the client area
  int pictureWidth = 0;                       // what the picture covers of its box
  std::wstring linkText;
};

RECT InClient(HWND child, HWND preview) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, preview, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

ShownNotice NoticeOf(HWND preview) {
  ShownNotice shown;
  RECT client;
  GetClientRect(preview, &client);
  HWND browser = nullptr, cover = nullptr, label = nullptr, picture = nullptr, link = nullptr;
  for (HWND child = GetWindow(preview, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[64] = {};
    GetClassNameA(child, name, sizeof name);
    const std::string kind = name;
    if (kind == "KillIconCatalogueLabel") {
      RECT box, both;
      GetWindowRect(child, &box);
      MapWindowPoints(nullptr, preview, reinterpret_cast<POINT*>(&box), 2);
      IntersectRect(&both, &client, &box);
      if (!Text(child).empty())
        label = child;
      else if (EqualRect(&both, &client) && IsWindowVisible(child))
        cover = child;
    } else if (kind == "KillIconCataloguePictureBox") {
      picture = child;
    } else if (kind == "KillIconCatalogueHyperlink") {
      link = child;
    } else {
      browser = child;
    }
  }
  if (!label) return shown;
  shown.visible = IsWindowVisible(label) != 0;
  // Wherever the viewport is seen, it is not the browser box.
  bool browserSeen = false;
  for (int x = 0; x < client.right; x += 8) {
    for (int y = 0; y < client.bottom; y += 8) {
      browserSeen |= ChildWindowFromPointEx(preview, {x, y}, CWP_SKIPINVISIBLE) == browser;
    }
  }
  shown.coversTheViewport = cover && !browserSeen;
  shown.text = Text(label);
  shown.notice = InClient(label, preview);
  if (picture && IsWindowVisible(picture)) {
    shown.picture = InClient(picture, preview);
    // The columns of its middle row the picture covers, on the white ground.
    RedrawWindow(picture, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const int width = shown.picture.right - shown.picture.left;
    const HDC dc = GetDC(picture);
    const test::Pixels row =
        test::ReadPixels(dc, 0, (shown.picture.bottom - shown.picture.top) / 2, width, 1);
    ReleaseDC(picture, dc);
    for (std::uint32_t pixel : row.data) shown.pictureWidth += pixel != 0xFFFFFFu;
  }
  if (link && IsWindowVisible(link)) {
    shown.link = InClient(link, preview);
    shown.linkText = Text(link);
  }
  return shown;
}

// Picture, notice and link stand one above the other, centred in the
// client area and inside it.
void ExpectLaidOutInTheClientArea(HWND preview, const ShownNotice& shown) {
  RECT client;
  GetClientRect(preview, &client);
  const int middle = client.right / 2;
  EXPECT_LE(std::abs((shown.picture.left + shown.picture.right) / 2 - middle), 1);
  EXPECT_LE(std::abs((shown.link.left + shown.link.right) / 2 - middle), 1);
  EXPECT_LE(std::abs((shown.notice.left + shown.notice.right) / 2 - middle), 1);
  EXPECT_LE(shown.picture.bottom, shown.notice.top + 1);
  EXPECT_LE(shown.notice.bottom, shown.link.top + 1);
  EXPECT_GE(shown.picture.top, 0);
  EXPECT_LE(shown.link.bottom, client.bottom);
  // The whole is centred top to bottom too.
  EXPECT_LE(std::abs(shown.picture.top - (client.bottom - shown.link.bottom)), 2);
}

std::wstring WideOf(const std::string& ansi) { return win32::AnsiToWide(ansi.c_str()); }

TEST_F(CataloguePreviews, SayOverTheViewportThatTheArticleWentToTheDefaultBrowser) {
  PressPreviewLinkOfCard(page(), 3);
  const HWND preview = NewestPreviewWindow(main(), extraWindows_);
  ASSERT_NE(preview, nullptr);
  extraWindows_.push_back(preview);
  const std::string address = server_.Address("/201309/1151261.shtml");
  const ShownNotice notice = NoticeOf(preview);
  EXPECT_TRUE(notice.visible);
  EXPECT_TRUE(notice.coversTheViewport) << "after the window took its size for card 3";
  EXPECT_EQ(notice.text, WideOf(win32::Utf8ToAnsi("已在默认浏览器中打开：\n") + address));
  EXPECT_EQ(shell_.TakeAddresses(), std::vector<std::string>{address});
  // The set's picture large, above the notice, and below it the link that
  // opens the article again.
  // Card 3's picture is 158 px square: shown as it is, not as a thumbnail.
  EXPECT_GE(notice.pictureWidth, 150) << "no large picture";
  EXPECT_EQ(notice.linkText, L"再次打开这篇文章");
  ExpectLaidOutInTheClientArea(preview, notice);
  HWND link = nullptr;
  for (HWND child = GetWindow(preview, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (Text(child) == notice.linkText) link = child;
  }
  ASSERT_NE(link, nullptr);
  test::PressLink(link);
  EXPECT_EQ(shell_.TakeAddresses(), std::vector<std::string>{address}) << "not opened again";

  // Maximised and restored, sized by hand: laid out again each time.
  for (int show : {SW_MAXIMIZE, SW_RESTORE}) {
    SCOPED_TRACE(show == SW_MAXIMIZE ? "maximised" : "restored");
    ShowWindow(preview, show);
    test::PumpMessages();
    const ShownNotice shown = NoticeOf(preview);
    EXPECT_TRUE(shown.coversTheViewport);
    ExpectLaidOutInTheClientArea(preview, shown);
  }
  SetWindowPos(preview, nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
  // The notice, painted as the new size left it, is what it paints afresh:
  // no part of its text stays where the old size had it.
  HWND label = nullptr;
  for (HWND child = GetWindow(preview, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (Text(child) == notice.text) label = child;
  }
  ASSERT_NE(label, nullptr);
  auto paintedLabel = [label] {
    UpdateWindow(label);
    RECT r;
    GetClientRect(label, &r);
    const HDC dc = GetDC(label);
    const test::Pixels pixels = test::ReadPixels(dc, 0, 0, r.right, r.bottom);
    ReleaseDC(label, dc);
    return pixels.data;
  };
  const std::vector<std::uint32_t> asLeft = paintedLabel();
  RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
  EXPECT_EQ(asLeft, paintedLabel()) << "the old size's text is still shown";
  const ShownNotice larger = NoticeOf(preview);
  EXPECT_TRUE(larger.coversTheViewport) << "900 x 700";
  ExpectLaidOutInTheClientArea(preview, larger);
}

TEST_F(CataloguePage, APreviewOfAnArticleThatCannotBeReachedSaysSoOverItsViewport) {
  // Holding the port without listening makes connections to it fail, and keeps it taken for as
  // long as the test runs.
  test::LoopbackSocket closed;  // bound, never listening
  ASSERT_NE(closed.port(), 0);
  // This fixture has no recorder of its own, unlike CatalogueSiteTest, and the last check needs
  // one.
  test::ShellOpenRecorder shell;
  // A control that has not yet shown that it cannot show anything.
  forms::ForgetControlCannotShowForTests();
  SetCatalogueBaseAddressForTests(closed.Address(""));
  PressPreviewLinkOfCard(page(), 1);
  // The base address is put back right after the press and before any ASSERT, because a failing
  // ASSERT leaves the test at once and would carry the address into later tests.
  SetCatalogueBaseAddressForTests("");
  const HWND preview = NewestPreviewWindow(main(), extraWindows_);
  ASSERT_NE(preview, nullptr);
  extraWindows_.push_back(preview);
  constexpr DWORD kWaitLimit = 15000;
  // The failure is reported some time after the press, so messages are pumped until the notice
  // shows. The limit is an upper bound: the wait ends as soon as the notice is visible.
  EXPECT_TRUE(test::PumpUntil([&] { return NoticeOf(preview).visible; }, kWaitLimit));
  const ShownNotice notice = NoticeOf(preview);
  EXPECT_TRUE(notice.coversTheViewport);
  EXPECT_EQ(notice.text, WideOf(win32::Utf8ToAnsi("无法打开这篇文章：\n") +
                                closed.Address("/201209/1080748.shtml")));
  EXPECT_TRUE(shell.opens().empty()) << "a page that cannot be reached went to the browser";
}

}  // namespace
