// The controls of forms: their window classes, creation and properties.
#include "forms/controls.h"

#include <commctrl.h>
#include <objidl.h>
#include <shlwapi.h>
#include "win32/gdiplus_flat.h"

#include <algorithm>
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

constexpr COLORREF kLinkColor = RGB(0, 0, 255);
constexpr COLORREF kFrameColor = RGB(0xA0, 0xA0, 0xA0);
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
// is shown at.
struct Picture {
  win32::ScopedBitmap bitmap;
  int width = 0;
  int height = 0;
};

Picture* PictureOf(HWND window) {
  return reinterpret_cast<Picture*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// A picture larger than the box is made smaller, keeping its proportions;
// a smaller one keeps its size.
SIZE FitIn(UINT imageWidth, UINT imageHeight, int boxWidth, int boxHeight) {
  const double scale = std::min({1.0, double(boxWidth) / imageWidth, double(boxHeight) / imageHeight});
  return SIZE{std::max(1L, LONG(imageWidth * scale + 0.5)), std::max(1L, LONG(imageHeight * scale + 0.5))};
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
  const std::vector<std::uint32_t> pixels =
      ShrinkOverBlack(static_cast<const std::uint32_t*>(locked.Scan0), INT(imageWidth),
                      INT(imageHeight), locked.Stride / INT(sizeof(std::uint32_t)), size.cx, size.cy);
  gdip::GdipBitmapUnlockBits(image, &locked);
  if (pixels.empty()) return nullptr;

  const BITMAPINFO info = win32::TopDownInfo(size.cx, size.cy);
  const win32::ScopedWindowDC screen(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen.get(), size.cx, size.cy);
  if (bitmap)
    SetDIBits(screen.get(), bitmap, 0, UINT(size.cy), pixels.data(), &info, DIB_RGB_COLORS);
  return bitmap;
}

Picture* MakePicture(const EmbeddedFile& file, int boxWidth, int boxHeight) {
  IStream* stream = SHCreateMemStream(file.data, static_cast<UINT>(file.size));
  if (!stream) return nullptr;
  Gdiplus::GpBitmap* image = nullptr;
  gdip::GdipCreateBitmapFromStream(stream, &image);
  stream->Release();
  if (!image) return nullptr;
  UINT imageWidth = 0, imageHeight = 0;
  gdip::GdipGetImageWidth(image, &imageWidth);
  gdip::GdipGetImageHeight(image, &imageHeight);
  auto* picture = new Picture;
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

LRESULT CALLBACK PictureBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: AttachControl(window, lParam); break;
    case WM_PAINT: PaintPicture(window); return 0;
    case WM_NCDESTROY:
      if (Picture* picture = PictureOf(window)) {
        delete picture;
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      }
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void PaintLink(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT r;
  GetClientRect(window, &r);
  // The ANSI text functions would read the bytes in the code page of the
  // font's character set (GB2312 for the links), not in the system code
  // page the text was given in; the window keeps it as UTF-16 already.
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kLinkColor);
  DrawTextW(dc, text, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
  SelectObject(dc, old);
  EndPaint(window, &paint);
}

LRESULT CALLBACK HyperlinkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: AttachControl(window, lParam); break;
    case WM_PAINT: PaintLink(window); return 0;
    case WM_SETFONT:
      SetPropA(window, "Font", reinterpret_cast<HANDLE>(wParam));
      if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(GetPropA(window, "Font"));
    // A link acts on the press, not on the release.
    case WM_LBUTTONDOWN:
      if (Control* link = ControlOf(window); link && link->PressHandler()) {
        link->PressHandler()(link->OwnerForm(), *link, static_cast<short>(LOWORD(lParam)),
                             static_cast<short>(HIWORD(lParam)), wParam);
      }
      return 0;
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
  win32::RegisterWindowClass(kHyperlinkClass, HyperlinkProc, IDC_HAND, COLOR_WINDOW);
}

Control::Control(Form& form, const ControlDescription& description)
    : form_(form),
      kind_(description.kind),
      name_(description.name),
      description_(description),
      pressed_(description.pressed) {}

void Control::Create(HWND parent, HFONT font) {
  const ControlDescription& d = description_;
  const DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  switch (kind_) {
    case ControlKind::kTabControl:
      window_ = CreateWindowExA(0, WC_TABCONTROLA, "", child | WS_CLIPCHILDREN | TCS_FIXEDWIDTH,
                                d.left, d.top, d.width, d.height, parent, nullptr, instance, nullptr);
      SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      SendMessageA(window_, TCM_SETITEMSIZE, 0, MAKELPARAM(kTabHeaderWidth, kTabHeaderHeight));
      if (!d.text.empty()) {
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(d.text.c_str());
        SendMessageA(window_, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
      }
      break;
    case ControlKind::kShapeBox:
      window_ = CreateWindowExA(0, kShapeBoxClass, "", child | WS_CLIPCHILDREN, d.left, d.top,
                                d.width, d.height, parent, nullptr, instance, this);
      break;
    case ControlKind::kPictureBox:
      window_ = CreateWindowExA(0, kPictureBoxClass, "", child, d.left, d.top, d.width, d.height,
                                parent, nullptr, instance,
                                d.picture ? MakePicture(*d.picture, d.width, d.height) : nullptr);
      break;
    case ControlKind::kHyperlinkLabel:
      window_ = CreateWindowExA(0, kHyperlinkClass, d.text.c_str(), child, d.left, d.top, d.width,
                                d.height, parent, nullptr, instance, this);
      SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      break;
    case ControlKind::kWebBrowserBox:
      browser_ = WebBrowserBox::Create(parent, d.left, d.top, d.width, d.height);
      window_ = browser_ ? browser_->Window() : nullptr;
      // The address of the description is visited once loading is over, so
      // that an address the loading code sets at once is the only one.
      pendingAddress_ = d.address;
      break;
  }
}

RECT Control::Bounds() const {
  RECT r = {};
  GetWindowRect(window_, &r);
  MapWindowPoints(nullptr, GetParent(window_), reinterpret_cast<POINT*>(&r), 2);
  return r;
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
  RECT r = Bounds();
  OffsetRect(&r, left - r.left, 0);
  Move(r);
}

void Control::SetTop(int top) {
  RECT r = Bounds();
  OffsetRect(&r, 0, top - r.top);
  Move(r);
}

void Control::SetWidth(int width) {
  RECT r = Bounds();
  r.right = r.left + width;
  Move(r);
}

void Control::SetHeight(int height) {
  RECT r = Bounds();
  r.bottom = r.top + height;
  Move(r);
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
