// The main window: a skinned window with help, minimise and close buttons,
// the community notice in its status bar and one tab, the catalogue.
#include "app/main_window.h"

#include "app/catalogue_page.h"
#include "app/settings.h"
#include "assets/embedded_assets.h"
#include "forms/shell.h"
#include "skin/core/skin_manager.h"
#include "win32/text_conversion.h"

namespace {

void OnMainMenuClicked() { forms::ShowMessage(win32::Utf8ToAnsi("菜单按钮被点击").c_str()); }

void OnHelpClicked() { forms::OpenAddress(settings::kHelpPageAddress); }

void OnMainWindowCreated(forms::Form& form) {
  const HWND window = form.Window();
  // Banner, status bar and minimum size keep their defaults; the frame is
  // not sizable.
  skin::Skin().AttachWindow(window, std::nullopt, std::nullopt, /*minimizeBox=*/true,
                            /*maximizeBox=*/false, /*helpButton=*/true, /*mainMenuButton=*/false,
                            /*sizable=*/false, std::nullopt, std::nullopt);
  skin::Skin().SkinChildControls();
  skin::Skin().SetMainMenuClickHandler(window, OnMainMenuClicked);
  skin::Skin().SetHelpClickHandler(window, OnHelpClicked);
  skin::Skin().SetStatusText(window, win32::Utf8ToAnsi(settings::kCommunityNotice).c_str());

  forms::Form& page = forms::LoadForm(CataloguePageForm());
  const std::string caption = win32::Utf8ToAnsi(kCatalogueTabCaption);
  skin::Skin().AddTab(window, caption.c_str(), assets::kCatalogueTabIcon.data,
                      assets::kCatalogueTabIcon.size, page.Window(), std::nullopt);
  skin::Skin().SelectTab(window, caption.c_str());
  skin::Skin().SetBackgroundImageFromBytes(assets::kBackgroundPicture.data,
                                           assets::kBackgroundPicture.size);
}

}  // namespace

forms::FormDescription MainWindowForm() {
  forms::FormDescription form;
  // The banner draws it, and the task bar and a minimised window show it.
  form.caption = win32::Utf8ToAnsi("穿越火线杀敌图标");
  form.left = kMainWindowLeft;
  form.top = kMainWindowTop;
  form.width = kMainWindowWidth;
  form.height = kMainWindowHeight;
  form.icon = &assets::kMainWindowIcon;
  form.created = OnMainWindowCreated;
  return form;
}
