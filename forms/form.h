// Forms: top-level windows described as data, loaded with their controls.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/embedded_assets.h"
#include "forms/controls.h"
#include "win32/scoped_gdi.h"

namespace forms {

class Form;
using CreatedHandler = void (*)(Form& form);

// A form as data. Texts are in the system code page.
struct FormDescription {
  std::string caption;
  int left = 0;
  int top = 0;
  int width = 0;   // outer size, frame included
  int height = 0;
  bool framed = true;   // the system's caption and sizing frame; false: a bare popup (a page)
  bool visible = true;  // shown once loaded; a page that another window adopts stays hidden
  const EmbeddedFile* icon = nullptr;  // an ICO file, shown in the caption and task bar
  FontDescription font;                // the font of controls that name none
  std::vector<ControlDescription> controls;  // parents before their children
  CreatedHandler created = nullptr;    // runs inside LoadForm, before the window is shown
};

// A loaded form. The toolkit owns it; it lives until its window is destroyed.
class Form {
 public:
  HWND Window() const { return window_; }

  // Properties, taking effect at once.
  void SetCaption(const char* text);
  void SetWidth(int width);
  void SetHeight(int height);

  // The control of that name, or null.
  forms::Control* Control(const std::string& name) const;

  Form() = default;
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

 private:
  friend Form& LoadForm(const FormDescription& description);
  friend LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);
  void CreateControls(const FormDescription& description);
  void VisitPendingAddresses();
  HFONT FontFor(const FontDescription& font, bool underline);

  HWND window_ = nullptr;
  std::vector<std::unique_ptr<forms::Control>> controls_;
  std::vector<win32::ScopedFont> fonts_;
  FontDescription defaultFont_;
};

// Creates the form's window with no parent, runs its created handler and
// shows it (unless the description says it is not visible). The first form loaded is the start form: the message loop runs
// until it is closed.
Form& LoadForm(const FormDescription& description);

// Whether the start form has been loaded and its window still exists.
bool IsStartFormOpen();

}  // namespace forms
