// The controls a form is made of, described as data, and their run-time
// side: moving them and, for web-browser boxes, giving them an address.
#pragma once

#include <windows.h>

#include <string>

#include "assets/embedded_assets.h"

namespace forms {

class Form;
class Control;
class WebBrowserBox;

enum class ControlKind {
  kTabControl,      // the system's tab control with one tab; parent of other controls
  kShapeBox,        // a framed container
  kPictureBox,      // shows its embedded picture, scaled down to fit and centred
  kHyperlinkLabel,  // link-coloured text with a hand cursor; raises its event on the press
  kWebBrowserBox,   // the system's web-browser control
};

// A GDI font; an empty face means the form's default font.
struct FontDescription {
  std::string face;  // system code page
  int height = 0;    // logical units: negative is the character height
  int weight = FW_NORMAL;
  BYTE charset = DEFAULT_CHARSET;
};

// The left-button press on a hyperlink label, with the mouse position in the
// label and the key state of the message.
using LinkPressHandler = void (*)(Form& form, Control& link, int x, int y, WPARAM keys);

struct ControlDescription {
  ControlKind kind = ControlKind::kShapeBox;
  std::string name;
  std::string parent;  // name of the parent control; empty for the form itself
  int left = 0;        // relative to the parent's client area
  int top = 0;
  int width = 0;
  int height = 0;
  std::string text;    // label text, tab caption (system code page)
  FontDescription font;
  const EmbeddedFile* picture = nullptr;  // picture boxes: a JPEG, PNG, ...
  LinkPressHandler pressed = nullptr;     // hyperlink labels
  std::string address;                    // web-browser boxes: the address at load
};

// A control of a loaded form; the form owns it.
class Control {
 public:
  Control(Form& form, const ControlDescription& description);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  ControlKind Kind() const { return kind_; }
  Form& OwnerForm() const { return form_; }
  // The control's window; child controls are made in it.
  HWND Window() const { return window_; }
  LinkPressHandler PressHandler() const { return pressed_; }

  // Position and size relative to the parent, taking effect at once.
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);

  // Web-browser boxes: navigates to the address (system code page).
  void SetAddress(const char* address);

  // Web-browser boxes: visits the address of the description, unless an
  // address has been set since the control was made. The form calls this
  // when the code that loaded it has run.
  void VisitPendingAddress();

  // Makes the control's window in parent; called by LoadForm.
  void Create(HWND parent, HFONT font);

 private:
  RECT Bounds() const;
  void Move(const RECT& bounds);

  Form& form_;
  ControlKind kind_;
  std::string name_;
  ControlDescription description_;
  LinkPressHandler pressed_;
  HWND window_ = nullptr;
  WebBrowserBox* browser_ = nullptr;  // owned by its host window
  std::string pendingAddress_;
};

// Registers the window classes of the controls; called once by LoadForm.
void RegisterControlClasses();

}  // namespace forms
