// The preview window and how a card's preview fills it.
#include "app/preview_window.h"

#include <string>

#include "app/catalogue_page.h"
#include "assets/embedded_assets.h"
#include "win32/text_conversion.h"

namespace {

constexpr int kLeft = 50, kTop = 50, kDesignHeight = 389;
constexpr int kDesignBrowserLeft = -504, kDesignBrowserTop = -1144;
constexpr char kDesignArticlePath[] = "/201308/1150759.shtml";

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
  form.controls.push_back(browser);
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
