// The drawn window and the native yardstick window of the benchmark.
#include "bench/bench_windows.h"

#include "app/main_window.h"
#include "app/settings.h"
#include "assets/embedded_assets.h"
#include "skin/core/drawing_resources.h"
#include "skin/core/skin_manager.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "skin/engine/skin_objects.h"
#include "win32/icon_resource.h"
#include "win32/text_conversion.h"
#include "win32/window_class.h"

namespace bench {
namespace {

constexpr char kDrawnClass[] = "BenchDrawnWindow";
constexpr char kNativeClass[] = "BenchNativeWindow";

// The native client's colour, and its button's at rest and lit: none is the
// desktop's, so a window that has not reached the screen is told apart.
constexpr COLORREF kNativeClientColour = RGB(0x3C, 0x8D, 0x2F);
constexpr COLORREF kButtonRestColour = RGB(0x80, 0x20, 0x20);
constexpr COLORREF kButtonLitColour = RGB(0xF0, 0x60, 0x40);
// The button stands where the drawn frame's close button does: 40 x 19 at
// 45 px from the right edge, 1 px from the top.
constexpr int kButtonFromRight = 45, kButtonTop = 1, kButtonWidth = 40, kButtonHeight = 19;
constexpr int kButtonId = 1;

HICON MainWindowIcon(int size) {
  win32::IcoImage image;
  if (!win32::FindIcoImage(assets::kMainWindowIcon.data, assets::kMainWindowIcon.size, 0, &image)) {
    return nullptr;
  }
  return win32::IconFromIcoImage(image, size);
}

void ShowAt(HWND window, const Placement& p) {
  SetWindowPos(window, nullptr, p.x, p.y, p.width, p.height, SWP_NOZORDER);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
}

class DrawnWindow : public BenchWindow {
 public:
  explicit DrawnWindow(const Placement& p) {
    window_.reset(CreateWindowExA(0, kDrawnClass, win32::Utf8ToAnsi(kMainWindowCaption).c_str(),
                                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, p.x, p.y, p.width,
                                  p.height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
    TakeMainWindowLook();
    // As the main window is attached: minimise and help buttons, no
    // maximise button, not sizable by its border (the figures size it).
    skin::Skin().AttachWindow(get(), std::nullopt, std::nullopt, true, false, true, false, false,
                              std::nullopt, std::nullopt);
    skin::Skin().SetStatusText(get(), win32::Utf8ToAnsi(settings::kCommunityNotice).c_str());
    skin::Skin().AddTab(get(), win32::Utf8ToAnsi(kCatalogueTabCaption).c_str(),
                        assets::kCatalogueTabIcon.data, assets::kCatalogueTabIcon.size,
                        std::nullopt, std::nullopt);
    ShowAt(get(), p);
  }

  COLORREF OwnPixel(POINT at) const override {
    // The frame covers the whole window: window and client coordinates
    // are the same, and so are the cache's.
    return GetPixel(skin::ReadPropAs<HDC>(get(), skin::prop::kCacheDC), at.x, at.y);
  }

  RECT HoverBox() const override {
    const skin::WindowRecord* record = skin::FindRecord(get());
    if (!record) return {};
    const skin::SkinItem& close = record->Item(skin::kCloseItem);
    return {close.nLeft, close.nTop, close.nLeft + close.nWidth, close.nTop + close.nHeight};
  }
};

class NativeWindow : public BenchWindow {
 public:
  NativeWindow(const Placement& p, NativeBitmap policy, SIZE largest, bool hoverButton)
      : policy_(policy), clientBrush_(CreateSolidBrush(kNativeClientColour)) {
    window_.reset(CreateWindowExA(0, kNativeClass, win32::Utf8ToAnsi(kMainWindowCaption).c_str(),
                                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, p.x, p.y, p.width,
                                  p.height, nullptr, nullptr, GetModuleHandleA(nullptr), this));
    TakeMainWindowLook();
    {
      const win32::ScopedWindowDC screen(get());
      memory_.reset(CreateCompatibleDC(screen.get()));
    }
    // A kept bitmap is made once, as large as the window at the largest
    // size the figure uses (a little more than the client needs), and
    // filled once; a remade one is the client's size, made at every size.
    if (policy_ == NativeBitmap::kKept) {
      NewBitmap(largest.cx, largest.cy);
    } else {
      RECT client;
      GetClientRect(get(), &client);
      NewBitmap(client.right, client.bottom);
    }
    if (hoverButton) {
      RECT client;
      GetClientRect(get(), &client);
      button_ = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                client.right - kButtonFromRight, kButtonTop, kButtonWidth,
                                kButtonHeight, get(), reinterpret_cast<HMENU>(kButtonId),
                                GetModuleHandleA(nullptr), nullptr);
      SubclassButton(button_);
    }
    ShowAt(get(), p);
  }

  ~NativeWindow() override {
    // The window goes first: it paints from the DC until then.
    window_.reset();
    if (memory_) SelectObject(memory_.get(), displaced_);
  }

  COLORREF OwnPixel(POINT at) const override {
    POINT client = at;
    RECT window;
    GetWindowRect(get(), &window);
    client.x += window.left;
    client.y += window.top;
    ScreenToClient(get(), &client);
    RECT r;
    GetClientRect(get(), &r);
    if (!PtInRect(&r, client)) return CLR_INVALID;
    if (button_) {
      POINT inButton = client;
      MapWindowPoints(get(), button_, &inButton, 1);
      RECT b;
      GetClientRect(button_, &b);
      if (PtInRect(&b, inButton)) return hot_ ? kButtonLitColour : kButtonRestColour;
    }
    return GetPixel(memory_.get(), client.x, client.y);
  }

  RECT HoverBox() const override {
    if (!button_) return {};
    RECT box;
    GetWindowRect(button_, &box);
    RECT window;
    GetWindowRect(get(), &window);
    OffsetRect(&box, -window.left, -window.top);
    return box;
  }

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void NewBitmap(int width, int height) {
    if (width <= 0 || height <= 0) return;
    const win32::ScopedWindowDC screen(get());
    win32::ScopedBitmap fresh(CreateCompatibleBitmap(screen.get(), width, height));
    if (!fresh) return;
    HGDIOBJ old = SelectObject(memory_.get(), fresh.get());
    if (!bitmap_) displaced_ = old;
    bitmap_ = std::move(fresh);
    const RECT all = {0, 0, width, height};
    FillRect(memory_.get(), &all, clientBrush_.get());
  }

  void OnSize(int width, int height) {
    if (policy_ != NativeBitmap::kRemade) return;
    NewBitmap(width, height);
    InvalidateRect(get(), nullptr, FALSE);
  }

  void Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(get(), &paint);
    const RECT& r = paint.rcPaint;
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory_.get(), r.left, r.top,
           SRCCOPY);
    EndPaint(get(), &paint);
  }

  void DrawButton(const DRAWITEMSTRUCT& item) {
    win32::ScopedGdiBrush brush(CreateSolidBrush(hot_ ? kButtonLitColour : kButtonRestColour));
    FillRect(item.hDC, &item.rcItem, brush.get());
  }

  // The owner-drawn button's hot look: lit on the first mouse move over it,
  // at rest on the first move over the window's own client, each a redraw
  // of the button.
  static LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam);
  void SubclassButton(HWND button) {
    SetPropA(button, "BenchOwner", this);
    buttonProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ButtonProc)));
  }
  void SetHot(bool hot) {
    if (hot_ == hot) return;
    hot_ = hot;
    InvalidateRect(button_, nullptr, FALSE);
  }

  NativeBitmap policy_;
  win32::ScopedGdiBrush clientBrush_;
  win32::ScopedMemoryDC memory_;
  win32::ScopedBitmap bitmap_;
  HGDIOBJ displaced_ = nullptr;
  HWND button_ = nullptr;
  WNDPROC buttonProc_ = nullptr;
  bool hot_ = false;
};

NativeWindow* NativeOf(HWND window) {
  return reinterpret_cast<NativeWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

LRESULT CALLBACK NativeWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<NativeWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  NativeWindow* self = NativeOf(window);
  // Nothing of the object is used before its DC exists (creation sends
  // WM_SIZE first).
  if (self && self->memory_) {
    switch (message) {
      case WM_SIZE: self->OnSize(LOWORD(lParam), HIWORD(lParam)); return 0;
      case WM_ERASEBKGND: return 1;  // the paint covers everything
      case WM_PAINT: self->Paint(); return 0;
      case WM_DRAWITEM: self->DrawButton(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam)); return TRUE;
      case WM_MOUSEMOVE:
        if (self->button_) self->SetHot(false);
        break;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK NativeWindow::ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<NativeWindow*>(GetPropA(button, "BenchOwner"));
  if (message == WM_MOUSEMOVE) self->SetHot(true);
  if (message == WM_NCDESTROY) RemovePropA(button, "BenchOwner");
  return CallWindowProcA(self->buttonProc_, button, message, wParam, lParam);
}

void RegisterClasses() {
  static const bool registered = [] {
    win32::RegisterWindowClass(kDrawnClass, DefWindowProcA, IDC_ARROW, COLOR_BTNFACE, CS_DBLCLKS);
    win32::RegisterWindowClass(kNativeClass, NativeWindow::Proc, IDC_ARROW, COLOR_BTNFACE,
                               CS_DBLCLKS);
    return true;
  }();
  (void)registered;
}

}  // namespace

BenchWindow::~BenchWindow() = default;

void BenchWindow::TakeMainWindowLook() {
  smallIcon_.reset(MainWindowIcon(GetSystemMetrics(SM_CXSMICON)));
  bigIcon_.reset(MainWindowIcon(GetSystemMetrics(SM_CXICON)));
  SendMessageA(get(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));
  SendMessageA(get(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.get()));
}

void PrepareDrawnFrame() {
  static const bool prepared = [] {
    skin::CreateSkinObjects();
    skin::InitDrawingResources();
    skin::Skin().SetBackgroundImageFromBytes(assets::kBackgroundPicture.data,
                                             assets::kBackgroundPicture.size);
    return true;
  }();
  (void)prepared;
}

std::unique_ptr<BenchWindow> MakeDrawnWindow(const Placement& placement) {
  PrepareDrawnFrame();
  RegisterClasses();
  return std::make_unique<DrawnWindow>(placement);
}

std::unique_ptr<BenchWindow> MakeNativeWindow(const Placement& placement, NativeBitmap bitmap,
                                              SIZE largest, bool hoverButton) {
  RegisterClasses();
  return std::make_unique<NativeWindow>(placement, bitmap, largest, hoverButton);
}

Subject DrawnSubject() {
  return {"drawn", [](const Placement& p, SIZE) { return MakeDrawnWindow(p); }};
}

Subject NativeSubject(NativeBitmap bitmap) {
  return {
      bitmap == NativeBitmap::kKept ? "native-kept" : "native-remade",
      [bitmap](const Placement& p, SIZE largest) { return MakeNativeWindow(p, bitmap, largest); }};
}

}  // namespace bench
