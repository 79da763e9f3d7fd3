// The web-browser control and its container: the host window, the client
// site, the in-place site and the in-place frame, and the sink for the
// control's events.
#include "forms/web_browser.h"

#include <exdisp.h>
#include <exdispid.h>
#include <ocidl.h>
#include <ole2.h>
#include <oleidl.h>

#include <atomic>
#include <cstring>
#include <string>
#include <utility>

#include "forms/download_naming.h"
#include "forms/shell.h"
#include "win32/com_object.h"
#include "win32/text_conversion.h"
#include "win32/window_class.h"

namespace forms {

namespace {

constexpr char kHostClassName[] = "FormsWebBrowserHost";

const CLSID* g_classForTests = nullptr;

// Whether a control of this process has said it cannot handle content. It
// is a property of the machine, so it holds for every box from then on.
std::atomic<bool> g_controlCannotShow{false};

// An argument of an event: the variant itself, or the one it refers to.
const VARIANT& Argument(const DISPPARAMS& parameters, UINT fromFirst) {
  // DISPPARAMS holds the arguments last first.
  const VARIANT& argument = parameters.rgvarg[parameters.cArgs - 1 - fromFirst];
  if (argument.vt == (VT_VARIANT | VT_BYREF) && argument.pvarVal) return *argument.pvarVal;
  return argument;
}

bool SameObject(IUnknown* a, IUnknown* b) {
  if (!a || !b) return false;
  Microsoft::WRL::ComPtr<IUnknown> identityA, identityB;
  return SUCCEEDED(a->QueryInterface(IID_PPV_ARGS(&identityA))) &&
         SUCCEEDED(b->QueryInterface(IID_PPV_ARGS(&identityB))) && identityA == identityB;
}

// A string argument, or null.
const wchar_t* StringOf(const VARIANT& argument) {
  if (argument.vt == VT_BSTR) return argument.bstrVal;
  if (argument.vt == (VT_BSTR | VT_BYREF) && argument.pbstrVal) return *argument.pbstrVal;
  return nullptr;
}

// The Cancel argument of an event, or null.
VARIANT_BOOL* CancelOf(const VARIANT& argument) {
  return argument.vt == (VT_BOOL | VT_BYREF) ? argument.pboolVal : nullptr;
}

}  // namespace

// The sink for the control's DWebBrowserEvents2. A COM object of its own,
// not a part of the site: the control asks the site's IDispatch for ambient
// properties, which are not events. Like the site it outlives the box for
// as long as the control holds it; Detach cuts it off.
class BrowserEvents final : public win32::DispatchObject<IDispatch> {
 public:
  explicit BrowserEvents(WebBrowserBox* box) : box_(box) {}

  void Detach() { box_ = nullptr; }

  // IDispatch: events come by their DISPIDs only.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* parameters,
                                   VARIANT*, EXCEPINFO*, UINT*) override {
    HRESULT (BrowserEvents::*handler)(const DISPPARAMS&) = nullptr;
    switch (member) {
      case DISPID_BEFORENAVIGATE2: handler = &BrowserEvents::OnBeforeNavigate; break;
      case DISPID_NAVIGATEERROR: handler = &BrowserEvents::OnNavigateError; break;
      case DISPID_FILEDOWNLOAD: handler = &BrowserEvents::OnFileDownload; break;
      // NewWindow2 names no address; the control follows it with
      // NewWindow3, which does.
      case DISPID_NEWWINDOW3: handler = &BrowserEvents::OnNewWindow; break;
      default: return DISP_E_MEMBERNOTFOUND;
    }
    if (!box_ || !parameters || !parameters->rgvarg) return S_OK;
    return (this->*handler)(*parameters);
  }

 private:
  void* Find(REFIID iid) override {
    if (iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2)
      return static_cast<IDispatch*>(this);
    return nullptr;
  }

  // pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel.
  HRESULT OnBeforeNavigate(const DISPPARAMS& parameters) {
    if (parameters.cArgs != 7) return S_OK;
    box_->OnBeforeNavigate(StringOf(Argument(parameters, 1)), CancelOf(Argument(parameters, 6)));
    return S_OK;
  }

  // pDisp, URL, TargetFrameName, StatusCode, Cancel.
  HRESULT OnNavigateError(const DISPPARAMS& parameters) {
    if (parameters.cArgs != 5) return S_OK;
    const VARIANT& frame = Argument(parameters, 0);
    const VARIANT& status = Argument(parameters, 3);
    HRESULT code = S_OK;
    if (status.vt == VT_I4) {
      code = status.lVal;
    } else if (status.vt == (VT_I4 | VT_BYREF) && status.plVal) {
      code = *status.plVal;
    }
    box_->OnNavigateError(frame.vt == VT_DISPATCH ? frame.pdispVal : nullptr,
                          StringOf(Argument(parameters, 1)), code,
                          CancelOf(Argument(parameters, 4)));
    return S_OK;
  }

  // ActiveDocument, Cancel.
  HRESULT OnFileDownload(const DISPPARAMS& parameters) {
    if (parameters.cArgs != 2) return S_OK;
    const VARIANT& activeDocument = Argument(parameters, 0);
    box_->OnFileDownload(activeDocument.vt == VT_BOOL && activeDocument.boolVal != VARIANT_FALSE,
                         CancelOf(Argument(parameters, 1)));
    return S_OK;
  }

  // ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl.
  HRESULT OnNewWindow(const DISPPARAMS& parameters) {
    if (parameters.cArgs != 5) return S_OK;
    box_->OnNewWindow(StringOf(Argument(parameters, 4)), CancelOf(Argument(parameters, 1)));
    return S_OK;
  }

  WebBrowserBox* box_;
};

// The container side of the control, one COM object for the client site,
// the in-place site and the in-place frame. It counts its own references
// rather than living in the box, because the control may keep it a little
// longer than the box lives; Detach cuts it off from the box, after which
// it only answers that there is no window.
class BrowserSite final
    : public win32::ComObject<IOleClientSite, IOleInPlaceSite, IOleInPlaceFrame> {
 public:
  explicit BrowserSite(WebBrowserBox* box) : box_(box) {}

  void Detach() {
    box_ = nullptr;
    active_ = false;
  }
  bool active() const { return active_; }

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
    static_cast<IOleInPlaceFrame*>(this)->AddRef();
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
  // The control's object for keys, while it is UI-active.
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) override {
    if (box_) box_->SetActiveObject(object);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

 private:
  void* Find(REFIID iid) override {
    if (iid == IID_IOleClientSite) return static_cast<IOleClientSite*>(this);
    if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite)
      return static_cast<IOleInPlaceSite*>(this);
    if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame) {
      return static_cast<IOleInPlaceFrame*>(this);
    }
    return nullptr;
  }

  WebBrowserBox* box_;
  bool active_ = false;
};

namespace {

void RegisterHostClass(WNDPROC procedure) {
  static bool registered = false;
  // The background is seen only when there is no control to cover it.
  if (!registered) {
    registered = win32::RegisterWindowClass(kHostClassName, procedure, IDC_ARROW, COLOR_WINDOW);
  }
}

}  // namespace

WebBrowserBox::WebBrowserBox(HWND host) : host_(host) {}

WebBrowserBox::~WebBrowserBox() = default;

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
  // The box made at WM_NCCREATE is owned by the window's user data and
  // deleted at WM_NCDESTROY, which the analyser cannot follow.
  // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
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
  if (FAILED(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object_)))) {
    object_.Reset();
    return;
  }
  site_.Attach(new BrowserSite(this));
  IOleClientSite* clientSite = static_cast<IOleClientSite*>(site_.Get());
  RECT area;
  GetClientRect(host_, &area);
  if (FAILED(object_->SetClientSite(clientSite)) ||
      FAILED(object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, clientSite, 0, host_, &area)) ||
      !site_->active() || FAILED(object_.As(&inPlace_)) || FAILED(object_.As(&browser_))) {
    ReleaseControl();
    return;
  }
  // No script-error or other message boxes from pages.
  browser_->put_Silent(VARIANT_TRUE);
  FitControl();
  ListenToControl();
}

// Without the events the control still works; the box only cannot tell
// when it fails to show anything.
void WebBrowserBox::ListenToControl() {
  Microsoft::WRL::ComPtr<IConnectionPointContainer> container;
  if (FAILED(browser_.As(&container))) return;
  if (FAILED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, &eventSource_)) ||
      !eventSource_) {
    eventSource_.Reset();
    return;
  }
  events_.Attach(new BrowserEvents(this));
  if (FAILED(eventSource_->Advise(static_cast<IDispatch*>(events_.Get()), &eventCookie_))) {
    eventCookie_ = 0;
    eventSource_.Reset();
    events_->Detach();
    events_.Reset();
  }
}

void WebBrowserBox::ReleaseControl() {
  // In this order: the events stop, then the control lets go of its site.
  if (eventSource_) eventSource_->Unadvise(eventCookie_);
  eventSource_.Reset();
  eventCookie_ = 0;
  if (events_) events_->Detach();
  events_.Reset();
  browser_.Reset();
  activeObject_.Reset();
  // Wine's InPlaceDeactivate does nothing; there the control only goes with
  // Close and SetClientSite(nullptr) below.
  if (inPlace_) inPlace_->InPlaceDeactivate();
  inPlace_.Reset();
  if (object_) {
    object_->Close(OLECLOSE_NOSAVE);
    // Breaks the control's references to the site, the cycle between them.
    object_->SetClientSite(nullptr);
  }
  object_.Reset();
  if (site_) site_->Detach();
  site_.Reset();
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
  // The control would open files and run other protocols' handlers too.
  if (!IsWebAddress(address)) {
    ReportRefusedAddress(address);
    return;
  }
  handedOver_ = false;
  // A program goes to the downloader before the control sees it: the
  // control would fetch it and read its body on this thread before it told
  // of a download (under Wine for as long as the body lasts), and the
  // downloader would then fetch it a second time.
  if (downloads_ && NamesProgram(address)) {
    HandOver(address);
    return;
  }
  if (!browser_ || cannotShow_ || g_controlCannotShow) {
    if (downloads_) {
      HandOver(address);
    } else {
      OpenInDefaultBrowser(address);
    }
    return;
  }
  const std::wstring wide = win32::AnsiToWide(address);
  if (wide.empty()) return;
  BSTR url = SysAllocString(wide.c_str());
  if (!url) return;
  VARIANT none;
  VariantInit(&none);
  const HRESULT result = browser_->Navigate(url, &none, &none, &none, &none);
  SysFreeString(url);
  if (FAILED(result)) {
    if (downloads_) {
      HandOver(address);
    } else {
      OpenInDefaultBrowser(address);
    }
  }
}

void WebBrowserBox::OnBeforeNavigate(const wchar_t* address, VARIANT_BOOL* cancel) {
  const std::wstring url = address ? address : L"";
  // The control's own empty page leads nowhere.
  if (url == L"about:blank") return;
  const std::string ansi = win32::WideToAnsi(url.c_str());
  if (!IsWebAddress(ansi.c_str())) {
    // A page (a link, a redirect, a script) sent the control to a file, a
    // share or another program's protocol.
    if (cancel) *cancel = VARIANT_TRUE;
    ReportRefusedAddress(ansi.c_str());
    return;
  }
  // A page led the control to a program: as in Navigate, the downloader
  // takes it before the control fetches anything.
  if (downloads_ && NamesProgram(ansi.c_str())) {
    if (cancel) *cancel = VARIANT_TRUE;
    HandOver(ansi);
    return;
  }
  navigatingTo_ = url;
}

void WebBrowserBox::OnNavigateError(IDispatch* frame, const wchar_t* address, HRESULT status,
                                    VARIANT_BOOL* cancel) {
  // Errors of frames inside a page are the page's business.
  if (frame && !SameObject(frame, browser_.Get())) return;
  const std::wstring url = address ? address : L"";
  // No handler for the content: a control without an HTML engine, which
  // can neither show a page nor offer a download, ever.
  const bool noEngine = status == REGDB_E_CLASSNOTREG;
  if (noEngine) {
    cannotShow_ = true;
    g_controlCannotShow = true;
    // Workaround: Wine's control, having failed on an address for a reason
    // of its own (a 404, say), then reports this for the error page it
    // cannot show either. The address failed already and was dealt with.
    if (!url.empty() && url == failedAddress_) {
      failedAddress_.clear();
      return;
    }
    failedAddress_.clear();
  } else {
    failedAddress_ = url;
  }
  const std::string ansi = win32::WideToAnsi(url.c_str());
  if (downloads_) {
    // The downloader fetches it again and tells the user what failed, in
    // words of the program's own.
    if (cancel) *cancel = VARIANT_TRUE;
    if (IsWebAddress(ansi.c_str())) {
      HandOver(ansi);
    } else {
      ReportRefusedAddress(ansi.c_str());
    }
    return;
  }
  if (!noEngine) {
    // The control shows its own error page (or, without an engine, none):
    // the owner may say so.
    Tell(BrowserNoticeKind::kFailed, ansi, status);
    return;
  }
  // The default browser takes it from here, if it is a web address: a page
  // may have sent the control anywhere (a file, another protocol).
  if (cancel) *cancel = VARIANT_TRUE;
  OpenInDefaultBrowser(ansi.c_str());
}

void WebBrowserBox::OnFileDownload(bool activeDocument, VARIANT_BOOL* cancel) {
  // A document the control shows itself is no download; without a handler
  // the control offers the file in its own dialogs.
  if (activeDocument || !downloads_) return;
  if (cancel) *cancel = VARIANT_TRUE;
  HandOver(win32::WideToAnsi(navigatingTo_.c_str()));
}

void WebBrowserBox::OnNewWindow(const wchar_t* address, VARIANT_BOOL* cancel) {
  const std::string ansi = win32::WideToAnsi(address ? address : L"");
  if (IsWebAddress(ansi.c_str())) return;
  if (cancel) *cancel = VARIANT_TRUE;
  ReportRefusedAddress(ansi.c_str());
}

void WebBrowserBox::OpenInDefaultBrowser(const char* address) {
  if (OpenAddress(address)) Tell(BrowserNoticeKind::kOpenedInDefaultBrowser, address, S_OK);
}

void WebBrowserBox::Tell(BrowserNoticeKind kind, const std::string& address, HRESULT status) {
  if (!notices_) return;
  BrowserNotice notice;
  notice.kind = kind;
  notice.address = address;
  notice.status = status;
  // A copy: the handler may replace the box's handlers, or end the box.
  const BrowserNoticeHandler handler = notices_;
  handler(notice);
}

void WebBrowserBox::HandOver(const std::string& address) {
  if (handedOver_ || !downloads_ || !IsWebAddress(address.c_str())) return;
  handedOver_ = true;
  const DownloadHandler handler = downloads_;
  handler(address.c_str());
}

bool WebBrowserBox::TranslateKey(MSG& message) {
  Microsoft::WRL::ComPtr<IOleInPlaceActiveObject> object = activeObject_;
  if (!object && browser_) browser_.As(&object);
  return object && object->TranslateAccelerator(&message) == S_OK;
}

bool WebBrowserBox::TranslateAccelerator(MSG& message) {
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
  for (HWND window = message.hwnd; window; window = GetParent(window)) {
    char name[sizeof kHostClassName + 1] = {};
    GetClassNameA(window, name, static_cast<int>(sizeof name));
    if (std::strcmp(name, kHostClassName) != 0) continue;
    auto* box = reinterpret_cast<WebBrowserBox*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    return box && box->TranslateKey(message);
  }
  return false;
}

void WebBrowserBox::SetDownloadHandler(DownloadHandler handler) {
  downloads_ = std::move(handler);
  if (browser_) browser_->put_Silent(downloads_ ? VARIANT_FALSE : VARIANT_TRUE);
}

void WebBrowserBox::SetBounds(int x, int y, int width, int height) {
  // WM_SIZE fits the control when the size changes; its rectangles are
  // relative to the host, so a move alone leaves them as they are.
  MoveWindow(host_, x, y, width, height, TRUE);
}

void SetWebBrowserClassForTests(const CLSID* classId) { g_classForTests = classId; }

void ForgetControlCannotShowForTests() { g_controlCannotShow = false; }

}  // namespace forms
