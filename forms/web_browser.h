// The system's web-browser control, embedded in a form.
#pragma once

#include <windows.h>
#include <exdisp.h>
#include <ocidl.h>
#include <oleidl.h>
#include <wrl/client.h>

#include <functional>
#include <string>

namespace forms {

class BrowserEvents;
class BrowserSite;

// What a box tells its owner about an address it was given to show.
enum class BrowserNoticeKind {
  kOpenedInDefaultBrowser,  // the box could not show it and handed it on
  kFailed,                  // the control could not load it (status says why)
};

struct BrowserNotice {
  BrowserNoticeKind kind = BrowserNoticeKind::kFailed;
  std::string address;  // system code page
  // kFailed: an HTTP status (404) or the control's HRESULT
  // (INET_E_DOWNLOAD_FAILURE for a refused connection, say).
  HRESULT status = S_OK;
};
using BrowserNoticeHandler = std::function<void(const BrowserNotice& notice)>;

// Receives the address of a file the box does not download itself, in the
// system code page.
using DownloadHandler = std::function<void(const char* address)>;

// A web-browser control in a child window of its own (the host), which the
// toolkit moves and sizes like any other control (MoveWindow, SetWindowPos
// or SetBounds); the control always fills the host.
//
// Ownership: the host window owns the box. The box is deleted when the host
// window is destroyed, by itself or with its parent, and releases the
// control first. Never delete a box yourself.
//
// Without a usable control on the machine (no browser engine, or the
// control refuses to activate) the host window still exists, empty, and
// Navigate opens the address in the default browser instead.
//
// A control may also exist and activate but have no engine behind it: it
// fetches the address and then reports that nothing on the machine handles
// the content (REGDB_E_CLASSNOTREG), showing nothing and throwing a download
// away. The box then opens that address in the default browser (when it is
// a web address; the report comes from the control and so from whatever
// page it was on), and from then on every box of the process sends its
// addresses there straight away.
//
// Pages may lead the control elsewhere themselves (links, redirects, new
// windows): only web addresses are let through; any other is cancelled and
// reported to the refused-address handler.
//
// A box with a download handler is the entry of downloads: an address that
// names a program (NamesProgram, forms/download_naming.h) goes to the
// handler before the control fetches anything, whether it is given to
// Navigate or the control is about to go there (BeforeNavigate2, which is
// cancelled); what the control is about to download (FileDownload) or
// cannot handle at all (NavigateError for the box's own frame: no engine,
// an unreachable site, an error status) goes to the handler instead of the
// control's dialogs or the default browser; each once per address given
// to Navigate. Without a usable control, Navigate hands the address to it
// straight away.
//
// OLE must be initialised on the calling thread (OleInitialize), and the
// box is used on that thread only.
class WebBrowserBox {
 public:
  // Makes the host window as a child of parent at a position relative to
  // the parent's client area (it may lie partly or wholly outside it) and
  // the control in it. Returns nullptr only when the host window cannot be
  // made; otherwise the box lives until its host window is destroyed.
  static WebBrowserBox* Create(HWND parent, int x, int y, int width, int height);

  WebBrowserBox(const WebBrowserBox&) = delete;
  WebBrowserBox& operator=(const WebBrowserBox&) = delete;

  HWND Window() const { return host_; }
  // Whether the control was made and activated in the host.
  bool HasControl() const { return browser_.Get() != nullptr; }
  // Whether the control is in-place active now.
  bool IsInPlaceActive() const;
  // The control's own window (a child of the host), or nullptr.
  HWND ControlWindow() const;
  // The control, borrowed (not AddRef'ed), or nullptr without one.
  IWebBrowser2* Browser() const { return browser_.Get(); }

  // Shows the address, given in the system code page, in the control. When
  // there is no control, it refuses the address, or the machine's control
  // was found unable to show anything, the address goes to the download
  // handler if there is one, else to the default browser (and the notice
  // handler hears of it). Only web addresses (IsWebAddress, forms/shell.h)
  // go anywhere; any other is refused and reported to the refused-address
  // handler.
  void Navigate(const char* address);

  // Moves the host window, position relative to its parent.
  void SetBounds(int x, int y, int width, int height);

  // The owner's handlers; an empty one clears it. A box with a download
  // handler is no longer silent: the control fires FileDownload only where
  // it may show its download dialog, and the event is what hands the file
  // over (the dialog itself never opens: the event cancels it).
  void SetDownloadHandler(DownloadHandler handler);
  void SetNoticeHandler(BrowserNoticeHandler handler) { notices_ = std::move(handler); }

  // For the message loop: a key message for a window inside a box's control
  // goes to the control first (IOleInPlaceActiveObject::TranslateAccelerator),
  // so that a page gets its keys. True when the control took it: it is then
  // neither translated nor dispatched.
  static bool TranslateAccelerator(MSG& message);

 private:
  friend class BrowserEvents;
  friend class BrowserSite;
  explicit WebBrowserBox(HWND host);
  ~WebBrowserBox();
  static LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  void Embed();
  void ListenToControl();
  void ReleaseControl();
  void FitControl();
  // DWebBrowserEvents2, from the control.
  void OnBeforeNavigate(const wchar_t* address, VARIANT_BOOL* cancel);
  void OnNavigateError(IDispatch* frame, const wchar_t* address, HRESULT status,
                       VARIANT_BOOL* cancel);
  void OnFileDownload(bool activeDocument, VARIANT_BOOL* cancel);
  void OnNewWindow(const wchar_t* address, VARIANT_BOOL* cancel);
  // The site was told of the control's active object (or of none).
  void SetActiveObject(IOleInPlaceActiveObject* object) { activeObject_ = object; }
  bool TranslateKey(MSG& message);

  // The default browser takes the address, and the owner is told.
  void OpenInDefaultBrowser(const char* address);
  void Tell(BrowserNoticeKind kind, const std::string& address, HRESULT status);
  // Gives the address to the download handler, once per Navigate.
  void HandOver(const std::string& address);

  HWND host_;
  Microsoft::WRL::ComPtr<BrowserSite> site_;
  Microsoft::WRL::ComPtr<IOleObject> object_;
  Microsoft::WRL::ComPtr<IOleInPlaceObject> inPlace_;
  Microsoft::WRL::ComPtr<IWebBrowser2> browser_;
  // The control's DWebBrowserEvents2 connection and our sink on it.
  Microsoft::WRL::ComPtr<BrowserEvents> events_;
  Microsoft::WRL::ComPtr<IConnectionPoint> eventSource_;
  DWORD eventCookie_ = 0;
  // The control said it cannot handle content: addresses go elsewhere.
  bool cannotShow_ = false;
  // The last address that failed for a reason of its own (see
  // OnNavigateError).
  std::wstring failedAddress_;
  // The address of the control's latest navigation (BeforeNavigate2), which
  // FileDownload does not name.
  std::wstring navigatingTo_;
  Microsoft::WRL::ComPtr<IOleInPlaceActiveObject> activeObject_;
  DownloadHandler downloads_;
  BrowserNoticeHandler notices_;
  // The download handler has had the address of the latest Navigate.
  bool handedOver_ = false;
};

// For tests only: the class Create makes instead of CLSID_WebBrowser, to
// imitate a machine without a usable control. nullptr restores the real one.
void SetWebBrowserClassForTests(const CLSID* classId);

// For tests only: forgets that the machine's control was found unable to
// show anything, as a new process would not know it either.
void ForgetControlCannotShowForTests();

}  // namespace forms
