// The controls of forms: their window classes, creation and properties.
#include "forms/controls.h"

#include <commctrl.h>
#include <objidl.h>
#include <shlwapi.h>
#include "win32/gdiplus_flat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "forms/form.h"
#include "forms/picture_scaling.h"
#include "forms/web_browser.h"
#include "win32/dib_section.h"
#include "win32/scoped_gdi.h"
#include "win32/window_class.h"

namespace forms {
namespace {

constexpr char kShapeBoxClass[] = "KillIconCatalogueShapeBox";
constexpr char kPictureBoxClass[] = "KillIconCataloguePictureBox";
constexpr char kHyperlinkClass[] = "KillIconCatalogueHyperlink";
constexpr char kLabelClass[] = "KillIconCatalogueLabel";
// Links and labels keep the font they are given here (WM_SETFONT).
constexpr char kFontProperty[] = "Font";

constexpr COLORREF kLinkColor = RGB(0, 0, 255);
constexpr COLORREF kLinkHoverColor = RGB(0xD4, 0x10, 0x10);
constexpr COLORREF kLabelTextColor = RGB(0x40, 0x40, 0x40);
constexpr int kLabelMargin = 24;
constexpr int kLongestControlText = 1024;
// Bit 30 of a key message's lParam: the key was down before, a repeat.
constexpr LPARAM kKeyWasDown = 1 << 30;
constexpr COLORREF kFrameColor = RGB(0xA0, 0xA0, 0xA0);
// A link's focus rectangle lies this far inside its box (96 DPI).
constexpr int kFocusInset = 1;
// The tab header is kept low, so the controls placed right below its top
// edge are not covered by it.
constexpr int kTabHeaderWidth = 120;
constexpr int kTabHeaderHeight = 13;

Control* ControlOf(HWND window) {
  return reinterpret_cast<Control*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

void AttachControl(HWND window, LPARAM createParams) {
  auto* create = reinterpret_cast<CREATESTRUCTA*>(createParams);
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
}

// A shape box: a thin grey frame round its client area.
LRESULT CALLBACK ShapeBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT r;
    GetClientRect(window, &r);
    const win32::ScopedGdiBrush frame(CreateSolidBrush(kFrameColor));
    FrameRect(dc, &r, frame.get());
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// A picture box keeps its picture scaled once, at creation, to the size it
// is shown at, and the control it belongs to (for its press handler).
struct Picture {
  win32::ScopedBitmap bitmap;
  int width = 0;
  int height = 0;
  Control* owner = nullptr;
};

Picture* PictureOf(HWND window) {
  return reinterpret_cast<Picture*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// A picture larger than the box is made smaller, keeping its proportions;
// a smaller one keeps its size.
SIZE FitIn(UINT imageWidth, UINT imageHeight, int boxWidth, int boxHeight) {
  const double scale =
      std::min({1.0, double(boxWidth) / imageWidth, double(boxHeight) / imageHeight});
  return SIZE{std::max(1L, std::lround(imageWidth * scale)),
              std::max(1L, std::lround(imageHeight * scale))};
}

// The shrinking is ours: GDI+'s high-quality interpolation is slow on some
// platforms (several milliseconds for a thumbnail), and an area average is
// what it would give for a picture made smaller.
HBITMAP ShrunkBitmap(Gdiplus::GpBitmap* image, UINT imageWidth, UINT imageHeight, SIZE size) {
  Gdiplus::BitmapData locked = {};
  const Gdiplus::Rect whole(0, 0, INT(imageWidth), INT(imageHeight));
  if (gdip::GdipBitmapLockBits(image, &whole, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB,
                               &locked) != Gdiplus::Ok) {
    return nullptr;
  }
  const std::vector<std::uint32_t> pixels = ShrinkOverBlack(
      static_cast<const std::uint32_t*>(locked.Scan0), INT(imageWidth), INT(imageHeight),
      locked.Stride / INT(sizeof(std::uint32_t)), size.cx, size.cy);
  gdip::GdipBitmapUnlockBits(image, &locked);
  if (pixels.empty()) return nullptr;

  const BITMAPINFO info = win32::TopDownInfo(size.cx, size.cy);
  const win32::ScopedWindowDC screen(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen.get(), size.cx, size.cy);
  if (bitmap)
    SetDIBits(screen.get(), bitmap, 0, UINT(size.cy), pixels.data(), &info, DIB_RGB_COLORS);
  return bitmap;
}

// The box's picture, shrunk for its size; without a picture file, or one
// that does not decode, an empty one.
Picture* MakePicture(const EmbeddedFile* file, int boxWidth, int boxHeight, Control* owner) {
  auto* picture = new Picture;
  picture->owner = owner;
  IStream* stream = file ? SHCreateMemStream(file->data, static_cast<UINT>(file->size)) : nullptr;
  if (!stream) return picture;
  Gdiplus::GpBitmap* image = nullptr;
  gdip::GdipCreateBitmapFromStream(stream, &image);
  stream->Release();
  if (!image) return picture;
  UINT imageWidth = 0, imageHeight = 0;
  gdip::GdipGetImageWidth(image, &imageWidth);
  gdip::GdipGetImageHeight(image, &imageHeight);
  if (imageWidth && imageHeight) {
    const SIZE size = FitIn(imageWidth, imageHeight, boxWidth, boxHeight);
    picture->bitmap.reset(ShrunkBitmap(image, imageWidth, imageHeight, size));
    if (picture->bitmap) {
      picture->width = size.cx;
      picture->height = size.cy;
    }
  }
  gdip::GdipDisposeImage(image);
  return picture;
}

void PaintPicture(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (const Picture* picture = PictureOf(window); picture && picture->bitmap) {
    RECT r;
    GetClientRect(window, &r);
    const win32::ScopedMemoryDC source(dc);
    const win32::ScopedSelection selected(source.get(), picture->bitmap.get());
    BitBlt(dc, (r.right - picture->width) / 2, (r.bottom - picture->height) / 2, picture->width,
           picture->height, source.get(), 0, 0, SRCCOPY);
  }
  EndPaint(window, &paint);
}

Control* PressableOwnerOf(HWND window) {
  const Picture* picture = PictureOf(window);
  return picture && picture->owner && picture->owner->PressHandler() ? picture->owner : nullptr;
}

LRESULT OnPicturePressed(HWND window, WPARAM keys, LPARAM position) {
  if (Control* owner = PressableOwnerOf(window)) {
    owner->PressHandler()(owner->OwnerForm(), *owner, static_cast<short>(LOWORD(position)),
                          static_cast<short>(HIWORD(position)), keys);
  }
  return 0;
}

// A picture that does something when pressed shows the hand, as a link.
LRESULT OnPictureSetCursor(HWND window, WPARAM wParam, LPARAM lParam) {
  if (LOWORD(lParam) == HTCLIENT && PressableOwnerOf(window)) {
    SetCursor(LoadCursorA(nullptr, IDC_HAND));
    return TRUE;
  }
  return DefWindowProcA(window, WM_SETCURSOR, wParam, lParam);
}

LRESULT CALLBACK PictureBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: AttachControl(window, lParam); break;
    case WM_PAINT: PaintPicture(window); return 0;
    case WM_LBUTTONDOWN: return OnPicturePressed(window, wParam, lParam);
    case WM_SETCURSOR: return OnPictureSetCursor(window, wParam, lParam);
    case WM_NCDESTROY:
      if (Picture* picture = PictureOf(window)) {
        delete picture;
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      }
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

std::wstring TextOf(HWND window) {
  // The ANSI text functions would read the bytes in the code page of the
  // font's character set (GB2312 for the links), not in the system code
  // page the text was given in; the window keeps it as UTF-16 already.
  wchar_t text[kLongestControlText] = {};
  GetWindowTextW(window, text, kLongestControlText);
  return text;
}

HFONT FontOf(HWND window) { return static_cast<HFONT>(GetPropA(window, kFontProperty)); }

LRESULT OnSetFont(HWND window, WPARAM font, LPARAM redraw) {
  SetPropA(window, kFontProperty, reinterpret_cast<HANDLE>(font));
  if (LOWORD(redraw)) InvalidateRect(window, nullptr, TRUE);
  return 0;
}

// The focus rectangle shows only while the window's UI state allows it: the
// system hides it until the keyboard is used, where the user asked for that.
bool ShowsFocus(HWND window) {
  return GetFocus() == window && !(SendMessageA(window, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
}

void PaintLink(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT r;
  GetClientRect(window, &r);
  const std::wstring text = TextOf(window);
  const Control* link = ControlOf(window);
  HGDIOBJ old = SelectObject(dc, FontOf(window));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, link && link->Hovered() ? kLinkHoverColor : kLinkColor);
  DrawTextW(dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
  SelectObject(dc, old);
  if (ShowsFocus(window)) {
    // Inset, so that it keeps clear of what lies beside the link (a
    // picture above it, the frame of a box round it).
    const int inset = link ? link->OwnerForm().Scale(kFocusInset) : kFocusInset;
    InflateRect(&r, -inset, -inset);
    DrawFocusRect(dc, &r);
  }
  EndPaint(window, &paint);
}

void ActivateLink(HWND window, int x, int y, WPARAM keys) {
  if (Control* link = ControlOf(window); link && link->PressHandler()) {
    link->PressHandler()(link->OwnerForm(), *link, x, y, keys);
  }
}

bool IsArrowKey(WPARAM key) {
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

// Enter would otherwise be the dialog manager's (IDOK to the form), and so
// would the arrows of a link that handles them; Space and every other key
// come as they are.
LRESULT LinkDialogCode(HWND window, LPARAM lParam) {
  const auto* message = reinterpret_cast<const MSG*>(lParam);
  const Control* link = ControlOf(window);
  const LRESULT arrows = link && link->ArrowHandler() ? DLGC_WANTARROWS : 0;
  if (message && message->message == WM_KEYDOWN && message->wParam == VK_RETURN) {
    return DLGC_WANTMESSAGE | arrows;
  }
  return arrows;
}

LRESULT OnLinkKeyDown(HWND window, WPARAM key, LPARAM lParam) {
  // A key held down activates the link once.
  if ((key == VK_RETURN || key == VK_SPACE) && !(lParam & kKeyWasDown)) {
    ActivateLink(window, 0, 0, 0);
  }
  if (Control* link = ControlOf(window); link && link->ArrowHandler() && IsArrowKey(key)) {
    link->ArrowHandler()(link->OwnerForm(), *link, key);
  }
  return 0;
}

LRESULT OnLinkMouseMove(HWND window) {
  Control* link = ControlOf(window);
  if (!link || link->Hovered()) return 0;
  // The system says when the mouse leaves, once per request.
  TRACKMOUSEEVENT track = {};
  track.cbSize = sizeof track;
  track.dwFlags = TME_LEAVE;
  track.hwndTrack = window;
  if (TrackMouseEvent(&track)) link->SetHovered(true);
  return 0;
}

LRESULT OnLinkMouseLeave(HWND window) {
  if (Control* link = ControlOf(window)) link->SetHovered(false);
  return 0;
}

LRESULT CALLBACK HyperlinkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: AttachControl(window, lParam); break;
    case WM_PAINT: PaintLink(window); return 0;
    case WM_SETFONT: return OnSetFont(window, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(FontOf(window));
    // A link acts on the press, not on the release.
    case WM_LBUTTONDOWN:
      ActivateLink(window, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)),
                   wParam);
      return 0;
    case WM_GETDLGCODE: return LinkDialogCode(window, lParam);
    case WM_KEYDOWN: return OnLinkKeyDown(window, wParam, lParam);
    case WM_MOUSEMOVE: return OnLinkMouseMove(window);
    case WM_MOUSELEAVE: return OnLinkMouseLeave(window);
    // The focus rectangle comes and goes with the focus and the UI state.
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(window, nullptr, TRUE); return 0;
    case WM_UPDATEUISTATE: {
      const LRESULT result = DefWindowProcA(window, message, wParam, lParam);
      InvalidateRect(window, nullptr, TRUE);
      return result;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void PaintLabel(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT r;
  GetClientRect(window, &r);
  const Control* label = ControlOf(window);
  const int margin = label ? label->OwnerForm().Scale(kLabelMargin) : kLabelMargin;
  InflateRect(&r, -margin, -margin);
  const std::wstring text = TextOf(window);
  HGDIOBJ old = SelectObject(dc, FontOf(window));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kLabelTextColor);
  // An address has no blanks to break at: it breaks anywhere.
  DrawTextW(dc, text.c_str(), -1, &r, DT_CENTER | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
  SelectObject(dc, old);
  EndPaint(window, &paint);
}

LRESULT CALLBACK LabelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: AttachControl(window, lParam); break;
    case WM_PAINT: PaintLabel(window); return 0;
    case WM_SETFONT: return OnSetFont(window, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(FontOf(window));
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcA(window, message, wParam, lParam);
      InvalidateRect(window, nullptr, TRUE);
      return result;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

void RegisterControlClasses() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  win32::RegisterWindowClass(kShapeBoxClass, ShapeBoxProc, IDC_ARROW, COLOR_WINDOW);
  win32::RegisterWindowClass(kPictureBoxClass, PictureBoxProc, IDC_ARROW, COLOR_WINDOW);
  // Links and labels centre their texts: a new size paints them whole.
  win32::RegisterWindowClass(kHyperlinkClass, HyperlinkProc, IDC_HAND, COLOR_WINDOW,
                             CS_HREDRAW | CS_VREDRAW);
  win32::RegisterWindowClass(kLabelClass, LabelProc, IDC_ARROW, COLOR_WINDOW,
                             CS_HREDRAW | CS_VREDRAW);
}

Control::Control(Form& form, const ControlDescription& description)
    : form_(form),
      kind_(description.kind),
      name_(description.name),
      description_(description),
      pressed_(description.pressed),
      bounds_{description.left, description.top, description.left + description.width,
              description.top + description.height} {}

RECT Control::ScaledBounds() const {
  return {form_.Scale(bounds_.left), form_.Scale(bounds_.top), form_.Scale(bounds_.right),
          form_.Scale(bounds_.bottom)};
}

void Control::Create(HWND parent, HFONT font) {
  // Made at the form's DPI.
  ControlDescription d = description_;
  const RECT scaled = ScaledBounds();
  d.left = scaled.left;
  d.top = scaled.top;
  d.width = scaled.right - scaled.left;
  d.height = scaled.bottom - scaled.top;
  const DWORD child = WS_CHILD | WS_CLIPSIBLINGS | (d.visible ? WS_VISIBLE : 0);
  HINSTANCE instance = GetModuleHandleA(nullptr);
  // Containers let the dialog manager's Tab reach the links inside them.
  const DWORD container = WS_EX_CONTROLPARENT;
  switch (kind_) {
    case ControlKind::kTabControl:
      window_ =
          CreateWindowExA(container, WC_TABCONTROLA, "", child | WS_CLIPCHILDREN | TCS_FIXEDWIDTH,
                          d.left, d.top, d.width, d.height, parent, nullptr, instance, nullptr);
      SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      SendMessageA(window_, TCM_SETITEMSIZE, 0,
                   MAKELPARAM(form_.Scale(kTabHeaderWidth), form_.Scale(kTabHeaderHeight)));
      if (!d.text.empty()) {
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(d.text.c_str());
        SendMessageA(window_, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
      }
      break;
    case ControlKind::kShapeBox:
      window_ = CreateWindowExA(container, kShapeBoxClass, "", child | WS_CLIPCHILDREN, d.left,
                                d.top, d.width, d.height, parent, nullptr, instance, this);
      break;
    case ControlKind::kPictureBox:
      window_ =
          CreateWindowExA(0, kPictureBoxClass, "", child, d.left, d.top, d.width, d.height, parent,
                          nullptr, instance, MakePicture(d.picture, d.width, d.height, this));
      break;
    case ControlKind::kHyperlinkLabel:
      window_ = CreateWindowExA(0, kHyperlinkClass, d.text.c_str(), child | WS_TABSTOP, d.left,
                                d.top, d.width, d.height, parent, nullptr, instance, this);
      SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      break;
    case ControlKind::kLabel:
      window_ = CreateWindowExA(0, kLabelClass, d.text.c_str(), child, d.left, d.top, d.width,
                                d.height, parent, nullptr, instance, this);
      SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      break;
    case ControlKind::kWebBrowserBox:
      browser_ = WebBrowserBox::Create(parent, d.left, d.top, d.width, d.height);
      window_ = browser_ ? browser_->Window() : nullptr;
      if (browser_ && d.download) {
        const BoxDownloadHandler handler = d.download;
        browser_->SetDownloadHandler(
            [this, handler](const char* address) { handler(form_, *this, address); });
      }
      if (browser_ && d.notice) {
        const BoxNoticeHandler handler = d.notice;
        browser_->SetNoticeHandler(
            [this, handler](const BrowserNotice& notice) { handler(form_, *this, notice); });
      }
      // The address of the description is visited once loading is over, so
      // that an address the loading code sets at once is the only one.
      pendingAddress_ = d.address;
      break;
  }
}

void Control::ApplyDpi(HFONT font) {
  if (!IsWindow(window_)) return;
  Move(ScaledBounds());
  switch (kind_) {
    case ControlKind::kTabControl:
      SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      SendMessageA(window_, TCM_SETITEMSIZE, 0,
                   MAKELPARAM(form_.Scale(kTabHeaderWidth), form_.Scale(kTabHeaderHeight)));
      break;
    case ControlKind::kHyperlinkLabel:
    case ControlKind::kLabel:
      SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
      break;
    case ControlKind::kPictureBox:
      // Shrunk again from the embedded picture, never enlarged from the
      // picture shrunk for the old size.
      if (description_.picture) RemakePicture();
      break;
    default: break;
  }
}

void Control::RemakePicture() {
  const RECT r = ScaledBounds();
  delete PictureOf(window_);
  // The window's user data owns the picture: WM_NCDESTROY or the next
  // change of scale deletes it, which the analyser cannot follow.
  // NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
  SetWindowLongPtrA(window_, GWLP_USERDATA,
                    reinterpret_cast<LONG_PTR>(MakePicture(description_.picture, r.right - r.left,
                                                           r.bottom - r.top, this)));
  InvalidateRect(window_, nullptr, TRUE);
  // NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)
}

void Control::SetPicture(const EmbeddedFile* picture) {
  if (kind_ != ControlKind::kPictureBox || !IsWindow(window_)) return;
  description_.picture = picture;
  RemakePicture();
}

void Control::Move(const RECT& r) {
  // The box goes with its host window: use it only while that lives.
  if (browser_ && IsWindow(window_)) {
    browser_->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
  } else {
    MoveWindow(window_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  }
}

void Control::SetLeft(int left) {
  OffsetRect(&bounds_, left - bounds_.left, 0);
  Move(ScaledBounds());
}

void Control::SetTop(int top) {
  OffsetRect(&bounds_, 0, top - bounds_.top);
  Move(ScaledBounds());
}

void Control::SetWidth(int width) {
  bounds_.right = bounds_.left + width;
  Move(ScaledBounds());
}

void Control::SetHeight(int height) {
  bounds_.bottom = bounds_.top + height;
  Move(ScaledBounds());
}

void Control::SetText(const char* text) { SetWindowTextA(window_, text ? text : ""); }

void Control::SetVisible(bool visible) {
  if (visible) {
    SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  } else {
    ShowWindow(window_, SW_HIDE);
  }
}

void Control::SetHovered(bool hovered) {
  if (hovered_ == hovered) return;
  hovered_ = hovered;
  InvalidateRect(window_, nullptr, TRUE);
}

void Control::SetAddress(const char* address) {
  pendingAddress_.clear();
  if (browser_ && IsWindow(window_)) browser_->Navigate(address);
}

void Control::VisitPendingAddress() {
  if (pendingAddress_.empty()) return;
  const std::string address = pendingAddress_;
  SetAddress(address.c_str());
}

}  // namespace forms
