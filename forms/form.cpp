// Loading forms and their window procedure.
#include "forms/form.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "forms/run_time.h"
#include "win32/dpi.h"
#include "win32/icon_resource.h"
#include "win32/window_class.h"

namespace forms {

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

constexpr char kFormClassName[] = "KillIconCatalogueForm";
// Posted by LoadForm: the loading code has run, the browser boxes may visit
// the addresses of the description.
constexpr UINT kVisitDesignAddresses = WM_APP + 1;

std::vector<std::unique_ptr<Form>> g_forms;
const Form* g_startForm = nullptr;

void RegisterFormClass() {
  static bool registered = false;
  if (!registered) {
    registered =
        win32::RegisterWindowClass(kFormClassName, FormProc, IDC_ARROW, COLOR_BTNFACE, CS_DBLCLKS);
  }
}

// The file's image that suits the size best (the first one at 96 DPI, as
// ever), made that size.
HICON IconOfSize(const EmbeddedFile& file, int size, int dpi) {
  const int index = dpi == win32::kBaseDpi ? 0 : win32::BestIcoIndexFor(file.data, file.size, size);
  return win32::IconFromIcoEntry(file.data, file.size, index, size);
}

// The icons SetFormIcon made belong to the form: a window does not destroy
// the icons it was given.
void DestroyFormIcons(HWND window) {
  for (WPARAM which : {ICON_BIG, ICON_SMALL}) {
    HICON icon = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, which, 0));
    if (icon) DestroyIcon(icon);
  }
}

// Icons of the sizes the system shows at the DPI; the ones they replace
// are destroyed.
void SetFormIcon(HWND window, const EmbeddedFile& file, int dpi) {
  const int big = win32::SystemMetricAt(SM_CXICON, dpi);
  const int small = win32::SystemMetricAt(SM_CXSMICON, dpi);
  const HICON icons[] = {IconOfSize(file, big, dpi), IconOfSize(file, small, dpi)};
  const WPARAM which[] = {ICON_BIG, ICON_SMALL};
  for (int i = 0; i < 2; ++i) {
    const auto old = reinterpret_cast<HICON>(
        SendMessageA(window, WM_SETICON, which[i], reinterpret_cast<LPARAM>(icons[i])));
    if (old) DestroyIcon(old);
  }
}

void ForgetForm(const Form* form) {
  if (form == g_startForm) g_startForm = nullptr;
  g_forms.erase(std::remove_if(g_forms.begin(), g_forms.end(),
                               [form](const std::unique_ptr<Form>& f) { return f.get() == form; }),
                g_forms.end());
}

Form* FormOf(HWND window) {
  return reinterpret_cast<Form*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// The window moved to a display of another scale: the form and the forms
// inside it (a page another window adopted) lay themselves out again, and
// the window takes the rectangle the system suggests (if it can be read).
// A DPI the system does not report for the window is another program's.
LRESULT OnDpiChanged(HWND window, WPARAM wParam, LPARAM lParam) {
  const int dpi = LOWORD(wParam);
  if (!win32::IsReportedDpiOfWindow(window, dpi)) return 0;
  for (const auto& form : g_forms) {
    const HWND other = form->Window();
    if (other == window || IsChild(window, other)) form->ApplyDpi(dpi);
  }
  win32::TakeSuggestedRect(window, lParam);
  return 0;
}

bool MayClose(HWND window) {
  Form* form = FormOf(window);
  return !form || form->MayClose();
}

// wParam is false when the end of the session was called off.
LRESULT OnEndSession(HWND window, WPARAM ending) {
  if (Form* form = FormOf(window); form && ending) form->EndSession();
  return 0;
}

// Closing is posted: the key is still being handled.
LRESULT OnEscape(HWND window) {
  if (const Form* form = FormOf(window); form && form->ClosesOnEscape()) {
    PostMessageA(window, WM_CLOSE, 0, 0);
  }
  return 0;
}

}  // namespace

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      auto* form = static_cast<Form*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
      form->window_ = window;
      SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
      break;
    }
    case kVisitDesignAddresses:
      if (Form* form = FormOf(window)) form->VisitPendingAddresses();
      return 0;
    // The dialog manager turns Escape into IDCANCEL for the form; a form
    // with the focus itself gets the key.
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) return OnEscape(window);
      break;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) return OnEscape(window);
      break;
    // F1 anywhere in the form (the system sends it up from the focus).
    case WM_HELP:
      if (Form* form = FormOf(window); form && form->help_) {
        form->help_(*form);
        return TRUE;
      }
      break;
    case WM_DPICHANGED: return OnDpiChanged(window, wParam, lParam);
    case WM_CLOSE:
      if (!MayClose(window)) return 0;
      break;
    // WM_QUERYENDSESSION goes to DefWindowProc, which lets the session end:
    // no question is asked then.
    case WM_ENDSESSION: return OnEndSession(window, wParam);
    // Sent from inside CreateWindowEx too, before the controls exist: the
    // handler finds what is there.
    case WM_SIZE:
      if (Form* form = FormOf(window); form && form->resized_ && wParam != SIZE_MINIMIZED) {
        form->resized_(*form);
      }
      break;
    case WM_DESTROY:
      if (Form* form = FormOf(window)) {
        if (form->destroyed_) form->destroyed_(*form);
        if (form == g_startForm) EndMessageLoop();
      }
      break;
    case WM_NCDESTROY:
      DestroyFormIcons(window);
      ForgetForm(reinterpret_cast<const Form*>(GetWindowLongPtrA(window, GWLP_USERDATA)));
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

Form::~Form() = default;

bool Form::MayClose() { return !closing_ || closing_(*this); }

void Form::EndSession() {
  if (sessionEnding_) sessionEnding_(*this);
}

forms::Control* Form::Control(const std::string& name) const {
  for (const auto& control : controls_) {
    if (control->Name() == name) return control.get();
  }
  return nullptr;
}

int Form::Scale(int length) const { return win32::Scale(length, dpi_); }

HFONT Form::FontFor(const FontDescription& wanted, bool underline) {
  const FontDescription& font = wanted.face.empty() ? defaultFont_ : wanted;
  if (font.face.empty()) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  LOGFONTA description = {};
  description.lfHeight = Scale(font.height);
  description.lfWeight = font.weight;
  description.lfCharSet = font.charset;
  description.lfQuality = DEFAULT_QUALITY;
  description.lfUnderline = underline ? TRUE : FALSE;
  lstrcpynA(description.lfFaceName, font.face.c_str(), LF_FACESIZE);
  fonts_.emplace_back(CreateFontIndirectA(&description));
  return fonts_.back().get();
}

void Form::CreateControls(const FormDescription& description) {
  RegisterControlClasses();
  defaultFont_ = description.font;
  for (const ControlDescription& d : description.controls) {
    controls_.push_back(std::make_unique<forms::Control>(*this, d));
    const forms::Control* parent = d.parent.empty() ? nullptr : Control(d.parent);
    // Hyperlink labels underline their font, as links do.
    const bool underline = d.kind == ControlKind::kHyperlinkLabel;
    controls_.back()->Create(parent ? parent->Window() : window_, FontFor(d.font, underline));
  }
}

void Form::ApplyDpi(int dpi) {
  if (dpi == dpi_) return;
  dpi_ = dpi;
  // The fonts of the old scale go once every control has its new one.
  std::vector<win32::ScopedFont> old;
  old.swap(fonts_);
  for (const auto& control : controls_) {
    const bool underline = control->Kind() == ControlKind::kHyperlinkLabel;
    control->ApplyDpi(FontFor(control->Font(), underline));
  }
  if (icon_) SetFormIcon(window_, *icon_, dpi_);
}

void Form::VisitPendingAddresses() {
  for (const auto& control : controls_) control->VisitPendingAddress();
}

void Form::SetCaption(const char* text) { SetWindowTextA(window_, text); }

void Form::SetWidth(int width) {
  RECT r;
  GetWindowRect(window_, &r);
  SetWindowPos(window_, nullptr, 0, 0, Scale(width), r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetHeight(int height) {
  RECT r;
  GetWindowRect(window_, &r);
  SetWindowPos(window_, nullptr, 0, 0, r.right - r.left, Scale(height),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Form& LoadForm(const FormDescription& description) {
  RegisterFormClass();
  g_forms.push_back(std::make_unique<Form>());
  Form& form = *g_forms.back();
  if (!g_startForm) g_startForm = &form;

  form.help_ = description.help;
  form.destroyed_ = description.destroyed;
  form.closing_ = description.closing;
  form.sessionEnding_ = description.sessionEnding;
  form.resized_ = description.resized;
  form.closesOnEscape_ = description.closesOnEscape;
  form.icon_ = description.icon;

  // Made at the primary display's scale; a window that comes up on a
  // display of another scale is laid out again for it before it shows.
  form.dpi_ = win32::SystemDpi();
  const DWORD style = (description.framed ? WS_OVERLAPPEDWINDOW : WS_POPUP) | WS_CLIPCHILDREN;
  CreateWindowExA(WS_EX_CONTROLPARENT, kFormClassName, description.caption.c_str(), style,
                  form.Scale(description.left), form.Scale(description.top),
                  form.Scale(description.width), form.Scale(description.height), nullptr, nullptr,
                  GetModuleHandleA(nullptr), &form);
  if (form.Window() && description.icon) {
    SetFormIcon(form.Window(), *description.icon, form.dpi_);
  }
  if (form.Window()) {
    form.CreateControls(description);
    const int windowDpi = win32::DpiOfWindow(form.Window());
    if (windowDpi != form.dpi_ && win32::IsDisplayDpi(windowDpi)) {
      form.ApplyDpi(windowDpi);
      SetWindowPos(form.Window(), nullptr, 0, 0, form.Scale(description.width),
                   form.Scale(description.height), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Focus rectangles start hidden or shown as the user's setting says, as
    // in a dialog; the first Tab shows them (RunMessageLoop).
    SendMessageA(form.Window(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, 0), 0);
  }
  if (description.created) description.created(form);
  if (form.Window()) PostMessageA(form.Window(), kVisitDesignAddresses, 0, 0);
  if (form.Window() && description.visible) {
    ShowWindow(form.Window(), SW_SHOW);
    UpdateWindow(form.Window());
  }
  return form;
}

bool IsStartFormOpen() { return g_startForm && IsWindow(g_startForm->Window()); }

bool IsFormWindow(HWND window) {
  if (!window) return false;
  return std::any_of(g_forms.begin(), g_forms.end(), [window](const std::unique_ptr<Form>& form) {
    return form->Window() == window;
  });
}

}  // namespace forms
