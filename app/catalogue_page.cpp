// The catalogue page and its link handlers.
#include "app/catalogue_page.h"

#include <cstring>
#include <string>

#include "app/downloads.h"
#include "app/main_window.h"
#include "app/preview_window.h"
#include "app/settings.h"
#include "forms/download_naming.h"
#include "skin/core/skin_manager.h"
#include "win32/text_conversion.h"

namespace {

// Describes the catalogue page as data, a form with a hidden browser, a tab control and the cards
// of kCards, and handles presses on the cards' links. CataloguePageForm builds the description
// through AddCard and attaches the handlers. A press on a title or download link is traced to its
// card by the link's name, and the hidden browser is sent to the installer's address; what it then
// offers comes back through OnInstallerArrived, which passes it to DownloadInstaller. A preview
// press opens a window through ShowPreview instead. CatalogueAddress serves both ways, so the
// addresses can be compared.
constexpr int kPageLeft = 50, kPageTop = 50, kPageWidth = 620, kPageHeight = 476;
constexpr COLORREF kWhite = 0xFFFFFF;

// Cards stand in two rows of four inside the tab control.
constexpr int kFirstCardLeft = 16, kCardColumnStep = 152;
constexpr int kFirstCardTop = 16, kCardRowStep = 168;
constexpr int kCardsPerRow = 4;
// The steps leave gaps of 22 across (152 - 130) and 16 down (168 - 152). The eighth card ends at
// 602 by 336, just inside the tab control's 620 by 352, so a third row needs a taller one.
constexpr int kCardWidth = 130, kCardHeight = 152;

// The links of a card carry their own font: 宋体 9 pt bold, GB2312.
constexpr int kLinkFontHeight = -12;
constexpr BYTE kGb2312Charset = 134;

const std::vector<CatalogueCard> kCards = {
    {"糖果屋灵狐者杀敌图标", "超级链接框2", "超级链接框1", "超级链接框3",
     "/pifu/tubiao/linghuzhe.exe", "/201209/1080748.shtml", -496, -1144, 417, &assets::kThumbnail1},
    {"钢铁金属小翅杀敌图标", "超级链接框4", "超级链接框6", "超级链接框5", "/pifu/tubiao/vip.exe",
     "/201309/1150797.shtml", -496, -1176, 417, &assets::kThumbnail2},
    {"血色刀锋二版杀敌图标", "超级链接框7", "超级链接框9", "超级链接框8",
     "/pifu/tubiao/daofeng3.exe", "/201309/1151261.shtml", -504, -1144, 389, &assets::kThumbnail3},
    {"给力冰蓝之龙杀敌图标", "超级链接框10", "超级链接框12", "超级链接框11",
     "/pifu/tubiao/lanlong.exe", "/201308/1150759.shtml", -496, -1176, 417, &assets::kThumbnail4},
    {"蝙蝠海豹突击杀敌图标", "超级链接框13", "超级链接框15", "超级链接框14",
     "/pifu/tubiao/baotou.exe", "/201308/1150734.shtml", -496, -1176, 417, &assets::kThumbnail5},
    {"超帅海盗骷髅杀敌图标", "超级链接框16", "超级链接框18", "超级链接框17", "/pifu/tubiao/kl.exe",
     "/201307/1140603.shtml", -496, -1176, 417, &assets::kThumbnail6},
    {"超可爱小面包杀敌图标", "超级链接框19", "超级链接框21", "超级链接框20",
     "/pifu/tubiao/mianbao.exe", "/201307/1140915.shtml", -496, -1176, 417, &assets::kThumbnail7},
    {"冰龙蓝色冰晶杀敌图标", "超级链接框22", "超级链接框24", "超级链接框23",
     "/pifu/tubiao/huohuan.exe", "/201307/1146014.shtml", -496, -1176, 417, &assets::kThumbnail8},
};

// Read afresh at each CatalogueAddress call, so a change also affects how arriving installers are
// matched to their cards.
std::string g_baseAddressForTests;

const CatalogueCard* CardOfLink(const std::string& linkName) {
  for (const CatalogueCard& card : kCards) {
    if (linkName == card.titleLink || linkName == card.previewLink ||
        linkName == card.downloadLink) {
      return &card;
    }
  }
  return nullptr;
}

// Builds each card's full address again and compares it character by character, so an address
// changed on the way, by a redirect for instance, finds no card. The address must not be null.
const CatalogueCard* CardOfInstaller(const char* address) {
  for (const CatalogueCard& card : kCards) {
    if (CatalogueAddress(card.installerPath) == address) return &card;
  }
  return nullptr;
}

// The title and "下载安装" links: the hidden browser is given the
// installer's address, unless the set is downloading already.
void OnDownloadLinkPressed(forms::Form& page, forms::Control& link, int, int, WPARAM) {
  // Must come first: called later, it would wipe the passing text that SayIfAlreadyDownloading may
  // have just put up.
  EndPassingStatus();
  const CatalogueCard* card = CardOfLink(link.Name());
  forms::Control* browser = page.Control(kDownloadBrowserName);
  if (!card || !browser) return;
  const std::string address = CatalogueAddress(card->installerPath);
  if (SayIfAlreadyDownloading(win32::Utf8ToAnsi(card->title).c_str(), address.c_str())) return;
  browser->SetAddress(address.c_str());
}

// The hidden browser hands over what it would download: the set it belongs
// to names it, or else its file name.
void OnInstallerArrived(forms::Form&, forms::Control&, const char* address) {
  const CatalogueCard* card = CardOfInstaller(address);
  const std::string title = card ? win32::Utf8ToAnsi(card->title)
                                 : win32::WideToAnsi(forms::SafeFileName(address).c_str());
  // Checks once more for a running download of this address, since another press may have started
  // one after the link handler looked.
  DownloadInstaller(title.c_str(), address);
}

// "预览图片": a window of its own whose browser shows one region of the
// set's article page.
void OnPreviewLinkPressed(forms::Form&, forms::Control& link, int, int, WPARAM) {
  EndPassingStatus();
  if (const CatalogueCard* card = CardOfLink(link.Name())) ShowPreview(*card);
}

// The call names no window: the colour is set on the skin manager, not on this form.
void OnCataloguePageCreated(forms::Form&) { skin::Skin().SetFaceColor(kWhite); }

forms::FontDescription LinkFont() {
  forms::FontDescription font;
  font.face = win32::Utf8ToAnsi("宋体");
  font.height = kLinkFontHeight;
  font.weight = FW_BOLD;
  font.charset = kGb2312Charset;
  return font;
}

void AddCard(std::vector<forms::ControlDescription>& controls, const CatalogueCard& card,
             int number) {
  const std::string n = std::to_string(number);
  const std::string shape = "外形框" + n;
  // Numbers start at 1, hence the subtraction. Card 6 gives column 5 % 4 = 1 and row 5 / 4 = 1, so
  // its box stands at left 16 + 152 = 168 and top 16 + 168 = 184.
  const int column = (number - 1) % kCardsPerRow;
  const int row = (number - 1) / kCardsPerRow;

  forms::ControlDescription box;
  box.kind = forms::ControlKind::kShapeBox;
  box.name = shape;
  box.parent = "选择夹1";
  box.left = kFirstCardLeft + column * kCardColumnStep;
  box.top = kFirstCardTop + row * kCardRowStep;
  box.width = kCardWidth;
  box.height = kCardHeight;
  // The box goes in ahead of the picture and links that name it as their parent; their positions
  // count from its corner.
  controls.push_back(box);

  forms::ControlDescription picture;
  picture.kind = forms::ControlKind::kPictureBox;
  picture.name = "图片框" + n;
  picture.parent = shape;
  picture.left = 2;
  picture.top = 2;
  picture.width = 126;
  picture.height = 102;
  picture.picture = card.thumbnail;
  controls.push_back(picture);

  // One description serves all three links: push_back stores a copy, so later changes leave the
  // links already added alone. What isn't set again carries over to the next link.
  forms::ControlDescription link;
  link.kind = forms::ControlKind::kHyperlinkLabel;
  link.parent = shape;

  link.name = card.titleLink;  // in the form's default font
  link.left = 2;
  link.top = 128;
  link.width = 126;
  link.height = 20;
  link.text = win32::Utf8ToAnsi(card.title);
  link.pressed = OnDownloadLinkPressed;
  controls.push_back(link);

  // Set only after the title link is stored, so the bold font reaches just the two links below.
  link.font = LinkFont();
  link.name = card.previewLink;
  link.top = 104;
  link.width = 63;
  link.height = 24;
  link.text = win32::Utf8ToAnsi("预览图片");
  link.pressed = OnPreviewLinkPressed;
  controls.push_back(link);

  link.name = card.downloadLink;
  // Starts where the preview link ends, 2 + 63; top, width, height and font are still those of the
  // preview link.
  link.left = 65;
  link.text = win32::Utf8ToAnsi("下载安装");
  link.pressed = OnDownloadLinkPressed;
  controls.push_back(link);
}

}  // namespace

const std::vector<CatalogueCard>& CatalogueCards() { return kCards; }

std::string CatalogueAddress(const char* path) {
  const std::string base =
      g_baseAddressForTests.empty() ? settings::kCatalogueBaseAddress : g_baseAddressForTests;
  // Joined as UTF-8 first and converted once. The path brings its own leading slash, as the base
  // has none at its end.
  return win32::Utf8ToAnsi((base + path).c_str());
}

void SetCatalogueBaseAddressForTests(const std::string& base) { g_baseAddressForTests = base; }

forms::FormDescription CataloguePageForm() {
  forms::FormDescription form;
  form.left = kPageLeft;
  form.top = kPageTop;
  form.width = kPageWidth;
  form.height = kPageHeight;
  // It becomes the page of a tab: no frame, and not shown on its own.
  form.framed = false;
  form.visible = false;
  // The title links, given no font of their own, fall back on this one: the face, height and
  // charset of LinkFont without its bold weight.
  form.font.face = win32::Utf8ToAnsi("宋体");
  form.font.height = kLinkFontHeight;
  form.font.charset = kGb2312Charset;
  form.created = OnCataloguePageCreated;

  forms::ControlDescription browser;
  browser.kind = forms::ControlKind::kWebBrowserBox;
  browser.name = kDownloadBrowserName;
  // Below the part of the page the main window shows: never seen.
  browser.left = 232;
  browser.top = 392;
  browser.width = 192;
  browser.height = 32;
  browser.download = OnInstallerArrived;
  form.controls.push_back(browser);

  forms::ControlDescription tabs;
  tabs.kind = forms::ControlKind::kTabControl;
  tabs.name = "选择夹1";
  tabs.width = 620;
  tabs.height = 352;
  tabs.text = win32::Utf8ToAnsi("穿越火线杀敌图标");
  // The tab control is the parent that every card's box names, so it is added before them.
  form.controls.push_back(tabs);

  for (size_t i = 0; i < kCards.size(); ++i) AddCard(form.controls, kCards[i], int(i) + 1);
  return form;
}
