// The web-browser control and its container: the host window, the client
// site, the in-place site and the in-place frame.
#include "forms/web_browser.h"

#include <exdisp.h>
#include <ole2.h>
#include <oleidl.h>

#include <string>

#include "forms/shell.h"

namespace forms {

namespace {

constexpr char kHostClassName[] = "FormsWebBrowserHost";

const CLSID* g_classForTests = nullptr;

}  // namespace

// The container side of the control, one COM object for the client site,
// the in-place site and the in-place frame. It counts its own references
// rather than living in the box, because the control may keep it a little
// longer than the box lives; Detach cuts it off from the box, after which
// it only answers that there is no window.
class BrowserSite final : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame {
 public:
  explicit BrowserSite(WebBrowserBox* box) : box_(box) {}
  BrowserSite(const BrowserSite&) = delete;
  BrowserSite& operator=(const BrowserSite&) = delete;

  void Detach() {
    box_ = nullptr;
    active_ = false;
  }
  bool active() const { return active_; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IOleClientSite) {
      *object = static_cast<IOleClientSite*>(this);
    } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) {
      *object = static_cast<IOleInPlaceSite*>(this);
    } else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame) {
      *object = static_cast<IOleInPlaceFrame*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&refs_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG refs = InterlockedDecrement(&refs_);
    if (refs == 0) delete this;
    return static_cast<ULONG>(refs);
  }

  // IOleClientSite: nothing is stored, there is no container to walk.
  HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    if (moniker) *moniker = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override {
    if (container) *container = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow, for the site and the frame alike: the host window.
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = box_ ? box_->host_ : nullptr;
    return box_ ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return box_ ? S_OK : S_FALSE; }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override {
    if (!box_) return E_UNEXPECTED;
    active_ = true;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame,
                                             IOleInPlaceUIWindow** document, LPRECT position,
                                             LPRECT clip,
                                             LPOLEINPLACEFRAMEINFO frameInfo) override {
    if (!frame || !document || !position || !clip || !frameInfo) return E_POINTER;
    *document = nullptr;  // the frame is the document window too
    if (!box_) {
      *frame = nullptr;
      return E_FAIL;
    }
    *frame = static_cast<IOleInPlaceFrame*>(this);
    AddRef();
    GetClientRect(box_->host_, position);
    *clip = *position;
    // The caller fills in cb; the rest is ours.
    frameInfo->fMDIApp = FALSE;
    frameInfo->hwndFrame = GetAncestor(box_->host_, GA_ROOT);
    frameInfo->haccel = nullptr;
    frameInfo->cAccelEntries = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override {
    active_ = false;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
  // The control asks for another place: it keeps filling the host.
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override {
    if (box_) box_->FitControl();
    return S_OK;
  }

  // IOleInPlaceUIWindow, IOleInPlaceFrame: no tool bars, menus or status
  // bar to share.
  HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override {
    return INPLACE_E_NOTOOLSPACE;
  }
  HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

 private:
  ~BrowserSite() = default;

  LONG refs_ = 1;
  WebBrowserBox* box_;
  bool active_ = false;
};

namespace {

void RegisterHostClass(WNDPROC procedure) {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  // Seen only when there is no control to cover it.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kHostClassName;
  registered = RegisterClassExA(&windowClass) != 0;
}

}  // namespace

LRESULT CALLBACK WebBrowserBox::HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      // The box is made with its window, so whatever CreateWindowEx does,
      // WM_NCDESTROY frees exactly what was made here.
      SetWindowLongPtrA(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(new WebBrowserBox(window)));
      break;
    case WM_SIZE: {
      auto* box = reinterpret_cast<WebBrowserBox*>(GetWindowLongPtrA(window, GWLP_USERDATA));
      if (box) box->FitControl();
      break;
    }
    case WM_DESTROY: {
      // The control's window is still alive here (children go after their
      // parent's WM_DESTROY), so it can deactivate in good order.
      auto* box = reinterpret_cast<WebBrowserBox*>(GetWindowLongPtrA(window, GWLP_USERDATA));
      if (box) box->ReleaseControl();
      break;
    }
    case WM_NCDESTROY: {
      auto* box = reinterpret_cast<WebBrowserBox*>(GetWindowLongPtrA(window, GWLP_USERDATA));
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      if (box) {
        box->ReleaseControl();
        delete box;
      }
      break;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

WebBrowserBox* WebBrowserBox::Create(HWND parent, int x, int y, int width, int height) {
  RegisterHostClass(HostProc);
  const HWND host = CreateWindowExA(
      0, kHostClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, x, y, width,
      height, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!host) return nullptr;
  auto* box = reinterpret_cast<WebBrowserBox*>(GetWindowLongPtrA(host, GWLP_USERDATA));
  box->Embed();
  return box;
}

void WebBrowserBox::Embed() {
  const CLSID& classId = g_classForTests ? *g_classForTests : CLSID_WebBrowser;
  if (FAILED(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                              reinterpret_cast<void**>(&object_)))) {
    object_ = nullptr;
    return;
  }
  site_ = new BrowserSite(this);
  IOleClientSite* clientSite = static_cast<IOleClientSite*>(site_);
  RECT area;
  GetClientRect(host_, &area);
  if (FAILED(object_->SetClientSite(clientSite)) ||
      FAILED(object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, clientSite, 0, host_, &area)) ||
      !site_->active() ||
      FAILED(object_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace_))) ||
      FAILED(object_->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser_)))) {
    ReleaseControl();
    return;
  }
  // No script-error or other message boxes from pages.
  browser_->put_Silent(VARIANT_TRUE);
  FitControl();
}

void WebBrowserBox::ReleaseControl() {
  if (browser_) {
    browser_->Release();
    browser_ = nullptr;
  }
  if (inPlace_) {
    // Wine's InPlaceDeactivate does nothing; there the control only goes
    // with Close and SetClientSite(nullptr) below.
    inPlace_->InPlaceDeactivate();
    inPlace_->Release();
    inPlace_ = nullptr;
  }
  if (object_) {
    object_->Close(OLECLOSE_NOSAVE);
    // Breaks the control's references to the site, the cycle between them.
    object_->SetClientSite(nullptr);
    object_->Release();
    object_ = nullptr;
  }
  if (site_) {
    site_->Detach();
    site_->Release();
    site_ = nullptr;
  }
}

void WebBrowserBox::FitControl() {
  if (!inPlace_) return;
  RECT area;
  GetClientRect(host_, &area);
  inPlace_->SetObjectRects(&area, &area);
}

bool WebBrowserBox::IsInPlaceActive() const { return site_ && site_->active(); }

HWND WebBrowserBox::ControlWindow() const {
  HWND window = nullptr;
  if (!inPlace_ || FAILED(inPlace_->GetWindow(&window))) return nullptr;
  return window;
}

void WebBrowserBox::Navigate(const char* address) {
  if (!address) return;
  if (!browser_) {
    OpenAddress(address);
    return;
  }
  const int length = MultiByteToWideChar(CP_ACP, 0, address, -1, nullptr, 0);
  if (length <= 0) return;
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, address, -1, &wide[0], length);
  BSTR url = SysAllocString(wide.c_str());
  if (!url) return;
  VARIANT none;
  VariantInit(&none);
  const HRESULT result = browser_->Navigate(url, &none, &none, &none, &none);
  SysFreeString(url);
  if (FAILED(result)) OpenAddress(address);
}

void WebBrowserBox::SetBounds(int x, int y, int width, int height) {
  // WM_SIZE fits the control when the size changes; its rectangles are
  // relative to the host, so a move alone leaves them as they are.
  MoveWindow(host_, x, y, width, height, TRUE);
}

void SetWebBrowserClassForTests(const CLSID* classId) { g_classForTests = classId; }

}  // namespace forms
