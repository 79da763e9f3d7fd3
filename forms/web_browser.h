// The system's web-browser control, embedded in a form.
#pragma once

#include <windows.h>
#include <exdisp.h>
#include <ocidl.h>
#include <oleidl.h>
#include <wrl/client.h>

#include <string>

namespace forms {

class BrowserEvents;
class BrowserSite;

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
// away. The box then opens that address in the default browser, and from
// then on every box of the process sends its addresses there straight away.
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

  // Shows the address, given in the system code page, in the control; or
  // in the default browser when there is no control, it refuses the
  // address, or the machine's control was found unable to show anything.
  void Navigate(const char* address);

  // Moves the host window, position relative to its parent.
  void SetBounds(int x, int y, int width, int height);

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
  // DWebBrowserEvents2::NavigateError, from the control.
  void OnNavigateError(IDispatch* frame, const wchar_t* address, HRESULT status,
                       VARIANT_BOOL* cancel);
  static void OpenInDefaultBrowser(const char* address);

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
};

// For tests only: the class Create makes instead of CLSID_WebBrowser, to
// imitate a machine without a usable control. nullptr restores the real one.
void SetWebBrowserClassForTests(const CLSID* classId);

// For tests only: forgets that the machine's control was found unable to
// show anything, as a new process would not know it either.
void ForgetControlCannotShowForTests();

}  // namespace forms
