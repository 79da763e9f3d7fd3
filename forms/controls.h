// The controls a form is made of, described as data, and their run-time
// side: moving them, showing and hiding them, their texts and, for
// web-browser boxes, giving them an address.
#pragma once

#include <windows.h>

#include <string>

#include "assets/embedded_assets.h"

namespace forms {

class Form;
class Control;
class WebBrowserBox;
struct BrowserNotice;

enum class ControlKind {
  kTabControl,      // the system's tab control with one tab; parent of other controls
  kShapeBox,        // a framed container
  kPictureBox,      // shows its embedded picture, scaled down to fit and centred; with a
                    // press handler, raises it on the left-button press (a hand cursor)
  kHyperlinkLabel,  // link-coloured text with a hand cursor; raises its event on the press,
                    // or on Enter and Space when it has the focus (a tab stop)
  kWebBrowserBox,   // the system's web-browser control
  kLabel,           // a text on the window colour, centred, broken into lines
};

// A GDI font; an empty face means the form's default font.
struct FontDescription {
  std::string face;  // system code page
  int height = 0;    // logical units: negative is the character height
  int weight = FW_NORMAL;
  BYTE charset = DEFAULT_CHARSET;
};

// The left-button press on a hyperlink label, with the mouse position in the
// label and the key state of the message; a key that activates the link
// passes 0, 0, 0.
using LinkPressHandler = void (*)(Form& form, Control& link, int x, int y, WPARAM keys);

// An arrow key (VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN) on the focused hyperlink
// label: a link with this handler takes the arrow keys from the dialog
// manager, which would otherwise move the focus itself.
using LinkArrowHandler = void (*)(Form& form, Control& link, WPARAM key);

// Web-browser boxes: the address of a file for the owner to download
// (WebBrowserBox::SetDownloadHandler), and what became of an address the
// box could not show (WebBrowserBox::SetNoticeHandler).
using BoxDownloadHandler = void (*)(Form& form, Control& box, const char* address);
using BoxNoticeHandler = void (*)(Form& form, Control& box, const BrowserNotice& notice);

struct ControlDescription {
  ControlKind kind = ControlKind::kShapeBox;
  std::string name;
  std::string parent;  // name of the parent control; empty for the form itself
  int left = 0;        // relative to the parent's client area
  int top = 0;
  int width = 0;
  int height = 0;
  std::string text;  // label text, tab caption (system code page)
  bool visible = true;
  FontDescription font;
  const EmbeddedFile* picture = nullptr;  // picture boxes: a JPEG, PNG, ...
  LinkPressHandler pressed = nullptr;     // hyperlink labels and picture boxes
  LinkArrowHandler arrowed = nullptr;     // hyperlink labels
  std::string address;                    // web-browser boxes: the address at load
  BoxDownloadHandler download = nullptr;  // web-browser boxes
  BoxNoticeHandler notice = nullptr;      // web-browser boxes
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
  LinkArrowHandler ArrowHandler() const { return description_.arrowed; }

  // Position and size relative to the parent at 96 DPI, taking effect at
  // once (scaled with the form's DPI).
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);

  // Labels and links: the text (system code page), shown at once.
  void SetText(const char* text);
  // Picture boxes: shows another embedded picture (null: none), shrunk to
  // fit the box.
  void SetPicture(const EmbeddedFile* picture);

  // Shown or hidden; shown, it lies above its siblings.
  void SetVisible(bool visible);

  // Hyperlink labels: whether the mouse is over the link, which then shows
  // in the hover colour.
  bool Hovered() const { return hovered_; }
  void SetHovered(bool hovered);

  // Web-browser boxes: navigates to the address (system code page).
  void SetAddress(const char* address);

  // Web-browser boxes: visits the address of the description, unless an
  // address has been set since the control was made. The form calls this
  // when the code that loaded it has run.
  void VisitPendingAddress();

  // Makes the control's window in parent; called by LoadForm.
  void Create(HWND parent, HFONT font);

  // The form's DPI changed: the control takes its bounds at it, the font
  // made for it and, a picture box, its picture shrunk anew for its size.
  void ApplyDpi(HFONT font);

  // The control's font, as described (an empty face: the form's).
  const FontDescription& Font() const { return description_.font; }

 private:
  void Move(const RECT& r);
  // Picture boxes: the picture of the description shrunk anew for the
  // box's bounds at the form's DPI.
  void RemakePicture();
  // The bounds at the form's DPI.
  RECT ScaledBounds() const;

  Form& form_;
  ControlKind kind_;
  std::string name_;
  ControlDescription description_;
  LinkPressHandler pressed_;
  HWND window_ = nullptr;
  WebBrowserBox* browser_ = nullptr;  // owned by its host window
  std::string pendingAddress_;
  bool hovered_ = false;
  RECT bounds_ = {};  // at 96 DPI
};

// Registers the window classes of the controls; called once by LoadForm.
void RegisterControlClasses();

}  // namespace forms
