// A native program of the same shape as ours on the same toolkit, the
// yardstick that isolates the drawn frame at start-up and in memory: the
// same toolkit start (GDI+, OLE, common controls), the same main window
// description and the same catalogue page with all its child windows and
// its browser control, but no skin: the system draws the frame.
#include <windows.h>

#include "app/catalogue_page.h"
#include "app/main_window.h"
#include "forms/form.h"
#include "forms/run_time.h"

namespace {

// The page becomes a plain child filling the client area, as a tab's page
// does in the drawn frame's client panel.
void AdoptCataloguePage(forms::Form& main) {
  const HWND page = forms::LoadForm(CataloguePageForm()).Window();
  SetWindowLongPtrA(page, GWL_STYLE, (GetWindowLongPtrA(page, GWL_STYLE) & ~WS_POPUP) | WS_CHILD);
  SetParent(page, main.Window());
  RECT client;
  GetClientRect(main.Window(), &client);
  MoveWindow(page, 0, 0, client.right, client.bottom, FALSE);
  ShowWindow(page, SW_SHOW);
}

int NativeMain() {
  forms::FormDescription form = MainWindowForm();
  form.created = AdoptCataloguePage;
  forms::LoadForm(form);
  forms::RunMessageLoop();
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return forms::RunProgram(NativeMain); }
