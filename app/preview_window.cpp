// The preview window and how a card's preview fills it.
#include "app/preview_window.h"

#include <algorithm>
#include <string>

#include "app/catalogue_page.h"
#include "assets/embedded_assets.h"
#include "forms/web_browser.h"
#include "win32/text_conversion.h"

namespace {

constexpr int kLeft = 50, kTop = 50, kDesignHeight = 389;
constexpr int kDesignBrowserLeft = -504, kDesignBrowserTop = -1144;
constexpr char kDesignArticlePath[] = "/201308/1150759.shtml";

// The notice in the catalogue's face, a little larger: 宋体 10.5 pt.
constexpr int kNoticeFontHeight = -14;
constexpr BYTE kGb2312Charset = 134;

// The notice is as large as the tallest preview window is outside: it
// covers the whole viewport of every one.
int TallestPreview() {
  int tallest = kDesignHeight;
  for (const CatalogueCard& card : CatalogueCards()) {
    tallest = std::max(tallest, card.previewHeight);
  }
  return tallest;
}

void OnArticleNotice(forms::Form& preview, forms::Control&, const forms::BrowserNotice& notice) {
  forms::Control* label = preview.Control(kPreviewNoticeName);
  if (!label) return;
  const char* words = notice.kind == forms::BrowserNoticeKind::kOpenedInDefaultBrowser
                          ? "已在默认浏览器中打开：\n"
                          : "无法打开这篇文章：\n";
  label->SetText((win32::Utf8ToAnsi(words) + notice.address).c_str());
  label->SetVisible(true);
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

  // After the browser box, so that it lies above it.
  forms::ControlDescription notice;
  notice.kind = forms::ControlKind::kLabel;
  notice.name = kPreviewNoticeName;
  notice.width = kPreviewWidth;
  notice.height = TallestPreview();
  notice.visible = false;
  notice.font.face = win32::Utf8ToAnsi("宋体");
  notice.font.height = kNoticeFontHeight;
  notice.font.charset = kGb2312Charset;
  form.controls.push_back(notice);
  form.closesOnEscape = true;
  return form;
}

forms::Form& ShowPreview(const CatalogueCard& card) {
  forms::Form& preview = forms::LoadForm(PreviewWindowForm());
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
