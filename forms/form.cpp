// Loading forms and their window procedure.
#include "forms/form.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "forms/run_time.h"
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

HICON IconOfSize(const EmbeddedFile& file, int size) {
  win32::IcoImage image;
  if (!win32::FindIcoImage(file.data, file.size, 0, &image)) return nullptr;
  return win32::IconFromIcoImage(image, size);
}

void SetFormIcon(HWND window, const EmbeddedFile& file) {
  const int big = GetSystemMetrics(SM_CXICON);
  const int small = GetSystemMetrics(SM_CXSMICON);
  SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(IconOfSize(file, big)));
  SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(IconOfSize(file, small)));
}

// The icons SetFormIcon made belong to the form: a window does not destroy
// the icons it was given.
void DestroyFormIcons(HWND window) {
  for (WPARAM which : {ICON_BIG, ICON_SMALL}) {
    HICON icon = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, which, 0));
    if (icon) DestroyIcon(icon);
  }
}

void ForgetForm(const Form* form) {
  if (form == g_startForm) g_startForm = nullptr;
  g_forms.erase(std::remove_if(g_forms.begin(), g_forms.end(),
                               [form](const std::unique_ptr<Form>& f) { return f.get() == form; }),
                g_forms.end());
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
      if (auto* form = reinterpret_cast<Form*>(GetWindowLongPtrA(window, GWLP_USERDATA))) {
        form->VisitPendingAddresses();
      }
      return 0;
    case WM_DESTROY:
      if (reinterpret_cast<const Form*>(GetWindowLongPtrA(window, GWLP_USERDATA)) == g_startForm) {
        EndMessageLoop();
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

forms::Control* Form::Control(const std::string& name) const {
  for (const auto& control : controls_) {
    if (control->Name() == name) return control.get();
  }
  return nullptr;
}

HFONT Form::FontFor(const FontDescription& wanted, bool underline) {
  const FontDescription& font = wanted.face.empty() ? defaultFont_ : wanted;
  if (font.face.empty()) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  LOGFONTA description = {};
  description.lfHeight = font.height;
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

void Form::VisitPendingAddresses() {
  for (const auto& control : controls_) control->VisitPendingAddress();
}

void Form::SetCaption(const char* text) { SetWindowTextA(window_, text); }

void Form::SetWidth(int width) {
  RECT r;
  GetWindowRect(window_, &r);
  SetWindowPos(window_, nullptr, 0, 0, width, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetHeight(int height) {
  RECT r;
  GetWindowRect(window_, &r);
  SetWindowPos(window_, nullptr, 0, 0, r.right - r.left, height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Form& LoadForm(const FormDescription& description) {
  RegisterFormClass();
  g_forms.push_back(std::make_unique<Form>());
  Form& form = *g_forms.back();
  if (!g_startForm) g_startForm = &form;

  const DWORD style = (description.framed ? WS_OVERLAPPEDWINDOW : WS_POPUP) | WS_CLIPCHILDREN;
  CreateWindowExA(0, kFormClassName, description.caption.c_str(), style,
                  description.left, description.top, description.width, description.height,
                  nullptr, nullptr, GetModuleHandleA(nullptr), &form);
  if (form.Window() && description.icon) SetFormIcon(form.Window(), *description.icon);
  if (form.Window()) form.CreateControls(description);
  if (description.created) description.created(form);
  if (form.Window()) PostMessageA(form.Window(), kVisitDesignAddresses, 0, 0);
  if (form.Window() && description.visible) {
    ShowWindow(form.Window(), SW_SHOW);
    UpdateWindow(form.Window());
  }
  return form;
}

bool IsStartFormOpen() { return g_startForm && IsWindow(g_startForm->Window()); }

}  // namespace forms
