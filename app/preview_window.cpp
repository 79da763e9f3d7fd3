// The preview window and how a card's preview fills it.
#include "app/preview_window.h"

#include <algorithm>
#include <map>
#include <string>

#include "app/catalogue_page.h"
#include "assets/embedded_assets.h"
#include "forms/shell.h"
#include "forms/web_browser.h"
#include "win32/dpi.h"
#include "win32/text_conversion.h"

namespace {

constexpr int kLeft = 50, kTop = 50, kDesignHeight = 389;
constexpr int kDesignBrowserLeft = -504, kDesignBrowserTop = -1144;
constexpr char kDesignArticlePath[] = "/201308/1150759.shtml";

// The notice in the catalogue's face, a little larger: 宋体 10.5 pt.
constexpr int kNoticeFontHeight = -14;
constexpr BYTE kGb2312Charset = 134;

// What covers the viewport, at 96 DPI: the picture in a box of its own
// size at most (a picture box never enlarges), the notice below it (its
// label keeps a margin of 24 round the text), the link below that; the
// whole centred in the client area, or from its top when it is too low.
constexpr int kPictureBox = 160;
constexpr int kNoticeHeight = 112;
constexpr int kLinkWidth = 160, kLinkHeight = 24;
constexpr int kLinkFontHeight = -12;

// The open previews, with the card each one shows.
struct OpenPreview {
  const CatalogueCard* card = nullptr;
};
std::map<forms::Form*, OpenPreview> g_openPreviews;

const OpenPreview* PreviewOf(forms::Form& preview) {
  const auto found = g_openPreviews.find(&preview);
  return found == g_openPreviews.end() ? nullptr : &found->second;
}

forms::Form* OpenPreviewOfCard(const CatalogueCard& card) {
  for (const auto& [form, open] : g_openPreviews) {
    if (open.card == &card && IsWindow(form->Window())) return form;
  }
  return nullptr;
}

// A length in the window's pixels at 96 DPI.
int Unscaled(const forms::Form& form, int pixels) {
  return MulDiv(pixels, win32::kBaseDpi, form.Dpi());
}

// Lays the cover out over the client area as it is now.
void LayOutCover(forms::Form& preview) {
  RECT client;
  if (!GetClientRect(preview.Window(), &client)) return;
  const int width = Unscaled(preview, client.right);
  const int height = Unscaled(preview, client.bottom);
  const int block = kPictureBox + kNoticeHeight + kLinkHeight;
  const int top = std::max(0, (height - block) / 2);
  struct Place {
    const char* name;
    int left, top, width, height;
  } places[] = {
      {kPreviewCoverName, 0, 0, width, height},
      {kPreviewPictureName, (width - kPictureBox) / 2, top, kPictureBox, kPictureBox},
      {kPreviewNoticeName, 0, top + kPictureBox, width, kNoticeHeight},
      {kPreviewReopenLinkName, (width - kLinkWidth) / 2, top + kPictureBox + kNoticeHeight,
       kLinkWidth, kLinkHeight},
  };
  for (const Place& place : places) {
    if (forms::Control* control = preview.Control(place.name)) {
      control->SetLeft(place.left);
      control->SetTop(place.top);
      control->SetWidth(place.width);
      control->SetHeight(place.height);
    }
  }
}

void OnPreviewResized(forms::Form& preview) { LayOutCover(preview); }

void OnPreviewDestroyed(forms::Form& preview) { g_openPreviews.erase(&preview); }

// The article could not be shown in the window: the set's picture, what
// became of the article and the link to open it again, in this order above
// one another.
void OnArticleNotice(forms::Form& preview, forms::Control&, const forms::BrowserNotice& notice) {
  forms::Control* label = preview.Control(kPreviewNoticeName);
  if (!label) return;
  const char* words = notice.kind == forms::BrowserNoticeKind::kOpenedInDefaultBrowser
                          ? "已在默认浏览器中打开：\n"
                          : "无法打开这篇文章：\n";
  label->SetText((win32::Utf8ToAnsi(words) + notice.address).c_str());
  LayOutCover(preview);
  // Given once the box has its size: a picture is shrunk for the box.
  const OpenPreview* open = PreviewOf(preview);
  forms::Control* picture = preview.Control(kPreviewPictureName);
  if (picture && open && open->card) picture->SetPicture(open->card->thumbnail);
  // Shown bottom up: each lies above the ones shown before it.
  for (const char* name :
       {kPreviewCoverName, kPreviewPictureName, kPreviewNoticeName, kPreviewReopenLinkName}) {
    if (forms::Control* control = preview.Control(name)) control->SetVisible(true);
  }
}

// The link opens the article again in the default browser (a web address
// only, as everywhere in the program).
void OnReopenPressed(forms::Form& preview, forms::Control&, int, int, WPARAM) {
  const OpenPreview* open = PreviewOf(preview);
  if (open && open->card) forms::OpenAddress(CatalogueAddress(open->card->articlePath).c_str());
}

forms::FontDescription NoticeFont(int height) {
  forms::FontDescription font;
  font.face = win32::Utf8ToAnsi("宋体");
  font.height = height;
  font.charset = kGb2312Charset;
  return font;
}

}  // namespace

forms::FormDescription PreviewWindowForm() {
  forms::FormDescription form;
  form.caption = win32::Utf8ToAnsi("杀敌图标预览");
  form.left = kLeft;
  form.top = kTop;
  form.width = kPreviewWidth;
  form.height = kDesignHeight;
  form.icon = &assets::kPreviewWindowIcon;
  form.resized = OnPreviewResized;
  form.destroyed = OnPreviewDestroyed;

  forms::ControlDescription browser;
  browser.kind = forms::ControlKind::kWebBrowserBox;
  browser.name = kPreviewBrowserName;
  browser.left = kDesignBrowserLeft;
  browser.top = kDesignBrowserTop;
  browser.width = kPreviewBrowserWidth;
  browser.height = kPreviewBrowserHeight;
  browser.address = CatalogueAddress(kDesignArticlePath);
  browser.notice = OnArticleNotice;
  form.controls.push_back(browser);

  // After the browser box, so that they lie above it; placed by
  // LayOutCover.
  forms::ControlDescription cover;
  cover.kind = forms::ControlKind::kLabel;
  cover.name = kPreviewCoverName;
  cover.visible = false;
  form.controls.push_back(cover);

  forms::ControlDescription picture;
  picture.kind = forms::ControlKind::kPictureBox;
  picture.name = kPreviewPictureName;
  picture.visible = false;
  form.controls.push_back(picture);

  forms::ControlDescription notice;
  notice.kind = forms::ControlKind::kLabel;
  notice.name = kPreviewNoticeName;
  notice.visible = false;
  notice.font = NoticeFont(kNoticeFontHeight);
  form.controls.push_back(notice);

  forms::ControlDescription reopen;
  reopen.kind = forms::ControlKind::kHyperlinkLabel;
  reopen.name = kPreviewReopenLinkName;
  reopen.visible = false;
  reopen.text = win32::Utf8ToAnsi("再次打开这篇文章");
  reopen.font = NoticeFont(kLinkFontHeight);
  reopen.pressed = OnReopenPressed;
  form.controls.push_back(reopen);

  form.closesOnEscape = true;
  return form;
}

forms::Form& ShowPreview(const CatalogueCard& card) {
  if (forms::Form* open = OpenPreviewOfCard(card)) {
    const HWND window = open->Window();
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
    return *open;
  }
  forms::Form& preview = forms::LoadForm(PreviewWindowForm());
  g_openPreviews[&preview] = {&card};
  preview.SetCaption(win32::Utf8ToAnsi(card.title).c_str());
  if (forms::Control* browser = preview.Control(kPreviewBrowserName)) {
    browser->SetAddress(CatalogueAddress(card.articlePath).c_str());
    browser->SetLeft(card.previewLeft);
    browser->SetTop(card.previewTop);
    browser->SetWidth(kPreviewBrowserWidth);
    browser->SetHeight(kPreviewBrowserHeight);
  }
  // The window's outer size, frame included.
  preview.SetWidth(kPreviewWidth);
  preview.SetHeight(card.previewHeight);
  return preview;
}
