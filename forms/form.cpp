// Loading forms and their window procedure.
#include "forms/form.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "assets/ico_directory.h"
#include "forms/run_time.h"

namespace forms {

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

constexpr char kFormClassName[] = "KillIconCatalogueForm";
constexpr DWORD kIconFormatVersion = 0x30000;

std::vector<std::unique_ptr<Form>> g_forms;
const Form* g_startForm = nullptr;

void RegisterFormClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = FormProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kFormClassName;
  registered = RegisterClassExA(&windowClass) != 0;
}

HICON IconOfSize(const EmbeddedFile& file, int size) {
  IcoImage image;
  if (!FindIcoImage(file.data, file.size, 0, &image)) return nullptr;
  return CreateIconFromResourceEx(const_cast<PBYTE>(image.bytes), image.size, TRUE,
                                  kIconFormatVersion, size, size, LR_DEFAULTCOLOR);
}

void SetFormIcon(HWND window, const EmbeddedFile& file) {
  const int big = GetSystemMetrics(SM_CXICON);
  const int small = GetSystemMetrics(SM_CXSMICON);
  SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(IconOfSize(file, big)));
  SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(IconOfSize(file, small)));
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
    case WM_DESTROY:
      if (reinterpret_cast<const Form*>(GetWindowLongPtrA(window, GWLP_USERDATA)) == g_startForm) {
        EndMessageLoop();
      }
      break;
    case WM_NCDESTROY:
      ForgetForm(reinterpret_cast<const Form*>(GetWindowLongPtrA(window, GWLP_USERDATA)));
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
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

  CreateWindowExA(0, kFormClassName, description.caption.c_str(), WS_OVERLAPPEDWINDOW,
                  description.left, description.top, description.width, description.height,
                  nullptr, nullptr, GetModuleHandleA(nullptr), &form);
  if (form.Window() && description.icon) SetFormIcon(form.Window(), *description.icon);
  if (description.created) description.created(form);
  if (form.Window()) {
    ShowWindow(form.Window(), SW_SHOW);
    UpdateWindow(form.Window());
  }
  return form;
}

bool IsStartFormOpen() { return g_startForm && IsWindow(g_startForm->Window()); }

}  // namespace forms
