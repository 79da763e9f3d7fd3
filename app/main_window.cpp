// The main window: a skinned window with help, minimise and close buttons,
// the community notice in its status bar and one tab, the catalogue; the
// notice of an address the toolkit refused to open, and the other texts
// that pass through the status bar.
#include "app/main_window.h"

#include "app/catalogue_page.h"
#include "app/downloads.h"
#include "app/settings.h"
#include "assets/embedded_assets.h"
#include "forms/shell.h"
#include "skin/core/skin_manager.h"
#include "win32/text_conversion.h"

namespace {

// The main window, for the notice of a refused address; set when it is made.
HWND g_mainWindow = nullptr;

// Our own window timer with a callback: the engine's frame timer on the same
// window has an id of its own, and a timer with a callback goes to the
// callback, not through the window's procedure.
constexpr UINT_PTR kPassingTextTimerId = 0x4B49;  // "KI"

// What covers the lasting text: nothing, a passing text (its timer runs)
// or a held one.
enum class Cover { kNone, kPassing, kHeld };
Cover g_cover = Cover::kNone;
// The lasting text; empty: the notice.
std::string g_lasting;

std::string NoticeText() { return win32::Utf8ToAnsi(settings::kCommunityNotice); }

void ShowLasting() {
  skin::Skin().SetStatusText(g_mainWindow,
                             g_lasting.empty() ? NoticeText().c_str() : g_lasting.c_str());
}

void EndCover() {
  if (g_cover == Cover::kPassing) KillTimer(g_mainWindow, kPassingTextTimerId);
  g_cover = Cover::kNone;
}

void CALLBACK EndPassingText(HWND window, UINT, UINT_PTR timer, DWORD) {
  KillTimer(window, timer);
  g_cover = Cover::kNone;
  if (window == g_mainWindow) ShowLasting();
}

// The refused address, cut to a length the status bar shows, after the
// words "refused to open". Its control characters show as "?": the notice
// stays one line, whatever the address holds.
std::string RefusedAddressNotice(const char* address) {
  std::wstring shown = win32::AnsiToWide(address);
  for (wchar_t& c : shown) {
    if (c < L' ' || c == 0x7F) c = L'?';
  }
  if (shown.size() > static_cast<size_t>(kLongestShownAddress)) {
    win32::CutToLength(shown, kLongestShownAddress);
    shown += L"\u2026";  // an ellipsis
  }
  return win32::Utf8ToAnsi("已拒绝打开：") + win32::WideToAnsi(shown.c_str());
}

bool HasMainWindow() { return g_mainWindow && IsWindow(g_mainWindow); }

void ShowRefusedAddress(const char* address) {
  ShowPassingStatus(RefusedAddressNotice(address), kRefusedAddressShownMilliseconds);
}

void OnMainMenuClicked() {
  forms::ShowMessage(g_mainWindow, win32::Utf8ToAnsi("菜单按钮被点击").c_str());
}

void OnHelpClicked() { forms::OpenAddress(settings::kHelpPageAddress); }

// F1 does what the help button does.
void OnHelpRequested(forms::Form&) { OnHelpClicked(); }

// During a download the user is asked first.
bool OnMainWindowClosing(forms::Form&) { return MayCloseDuringDownloads(); }

// The process may be ended right after this: the partial files go now.
void OnSessionEnding(forms::Form&) { CancelInstallerDownloads(); }

// Closing the window ends the downloads: nothing is left half written.
void OnMainWindowDestroyed(forms::Form&) {
  CancelInstallerDownloads();
  g_mainWindow = nullptr;
  g_cover = Cover::kNone;
  g_lasting.clear();
}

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
  skin::Skin().SetStatusText(window, NoticeText().c_str());
  g_mainWindow = window;
  forms::SetRefusedAddressHandler(ShowRefusedAddress);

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
  form.help = OnHelpRequested;
  form.destroyed = OnMainWindowDestroyed;
  form.closing = OnMainWindowClosing;
  form.sessionEnding = OnSessionEnding;
  return form;
}

void ShowStatus(const std::string& text) {
  g_lasting = text;
  if (HasMainWindow() && g_cover == Cover::kNone) ShowLasting();
}

void ShowPassingStatus(const std::string& text, UINT milliseconds) {
  if (!HasMainWindow()) return;
  skin::Skin().SetStatusText(g_mainWindow, text.c_str());
  // A later text starts the wait again.
  g_cover = SetTimer(g_mainWindow, kPassingTextTimerId, milliseconds, EndPassingText) != 0
                ? Cover::kPassing
                : Cover::kNone;
}

void HoldStatus(const std::string& text) {
  if (!HasMainWindow()) return;
  EndCover();
  skin::Skin().SetStatusText(g_mainWindow, text.c_str());
  g_cover = Cover::kHeld;
}

void EndPassingStatus() {
  if (g_cover != Cover::kPassing || !HasMainWindow()) return;
  EndCover();
  ShowLasting();
}

void EndHeldStatus() {
  if (g_cover != Cover::kHeld || !HasMainWindow()) return;
  g_cover = Cover::kNone;
  ShowLasting();
}

HWND MainWindowHandle() { return HasMainWindow() ? g_mainWindow : nullptr; }
