// The main window: its form and its created handler.
#include "app/main_window.h"

#include "assets/embedded_assets.h"

namespace {

void OnMainWindowCreated(forms::Form&) {}

}  // namespace

forms::FormDescription MainWindowForm() {
  forms::FormDescription form;
  form.left = kMainWindowLeft;
  form.top = kMainWindowTop;
  form.width = kMainWindowWidth;
  form.height = kMainWindowHeight;
  form.icon = &assets::kMainWindowIcon;
  form.created = OnMainWindowCreated;
  return form;
}
