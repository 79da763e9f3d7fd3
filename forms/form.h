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
using FormHandler = void (*)(Form& form);
using CreatedHandler = FormHandler;
// Whether the form may close now (WM_CLOSE); false keeps it open.
using ClosingHandler = bool (*)(Form& form);

// A form as data. Texts are in the system code page. Every length (the
// form's, its controls', its fonts') is given at 96 DPI: the form scales
// them with the DPI of its window, and again when that changes.
struct FormDescription {
  std::string caption;
  int left = 0;
  int top = 0;
  int width = 0;  // outer size, frame included
  int height = 0;
  bool framed = true;   // the system's caption and sizing frame; false: a bare popup (a page)
  bool visible = true;  // shown once loaded; a page that another window adopts stays hidden
  const EmbeddedFile* icon = nullptr;        // an ICO file, shown in the caption and task bar
  FontDescription font;                      // the font of controls that name none
  std::vector<ControlDescription> controls;  // parents before their children
  CreatedHandler created = nullptr;          // runs inside LoadForm, before the window is shown
  FormHandler help = nullptr;                // F1 in the window (WM_HELP)
  FormHandler destroyed = nullptr;           // the window is being destroyed (WM_DESTROY)
  // Asked before the window closes (its close button, Alt+F4, a WM_CLOSE);
  // never at the end of the user's session, which does not wait for a
  // question: sessionEnding runs then instead (WM_ENDSESSION), and the
  // process may be ended right after it.
  ClosingHandler closing = nullptr;
  FormHandler sessionEnding = nullptr;
  FormHandler resized = nullptr;  // the client area took a new size (WM_SIZE, not minimised)
  bool closesOnEscape = false;    // Escape closes the window
};

// A loaded form. The toolkit owns it; it lives until its window is destroyed.
class Form {
 public:
  HWND Window() const { return window_; }

  // Properties, taking effect at once; lengths at 96 DPI.
  void SetCaption(const char* text);
  void SetWidth(int width);
  void SetHeight(int height);

  // The DPI the form is laid out at, and a 96-DPI length at it.
  int Dpi() const { return dpi_; }
  int Scale(int length) const;
  // Lays the form out at a new DPI: its controls, their fonts and pictures,
  // its icons. The window's own size is the caller's.
  void ApplyDpi(int dpi);

  // The control of that name, or null.
  forms::Control* Control(const std::string& name) const;

  bool ClosesOnEscape() const { return closesOnEscape_; }
  // What the description's closing handler says (true when it has none),
  // and its sessionEnding handler run.
  bool MayClose();
  void EndSession();

  Form() = default;
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

 private:
  friend Form& LoadForm(const FormDescription& description);
  friend LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);
  void CreateControls(const FormDescription& description);
  void VisitPendingAddresses();
  HFONT FontFor(const FontDescription& wanted, bool underline);

  HWND window_ = nullptr;
  int dpi_ = 96;
  const EmbeddedFile* icon_ = nullptr;
  FormHandler help_ = nullptr;
  FormHandler destroyed_ = nullptr;
  ClosingHandler closing_ = nullptr;
  FormHandler sessionEnding_ = nullptr;
  FormHandler resized_ = nullptr;
  bool closesOnEscape_ = false;
  std::vector<std::unique_ptr<forms::Control>> controls_;
  std::vector<win32::ScopedFont> fonts_;
  FontDescription defaultFont_;
};

// Creates the form's window with no parent, runs its created handler and
// shows it (unless the description says it is not visible). The first form
// loaded is the start form: the message loop runs until it is closed.
// Forms and the containers among their controls are control parents: the
// dialog manager's Tab walks the links inside them, in the order they were
// made.
Form& LoadForm(const FormDescription& description);

// Whether the start form has been loaded and its window still exists.
bool IsStartFormOpen();

// Whether the window is the window of a loaded form.
bool IsFormWindow(HWND window);

}  // namespace forms
