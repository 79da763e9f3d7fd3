// The embedded web browser: its place in the parent, real HTTP requests to
// a server of the test's own, release with the parent, the default browser
// when there is no control or it cannot show anything, and only web
// addresses ever handed on.

// winsock2.h goes first: windows.h would bring in the old winsock.h.
#include <winsock2.h>

#include <windows.h>
#include <exdisp.h>
#include <exdispid.h>
#include <ocidl.h>
#include <ole2.h>
#include <shellapi.h>
#include <shobjidl.h>
#include <urlmon.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <cstdio>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "forms/downloader.h"
#include "forms/form.h"
#include "forms/run_time.h"
#include "forms/shell.h"
#include "forms/web_browser.h"
#include "win32/text_conversion.h"
#include "tests/support/http_test_server.h"
#include "tests/support/loopback_socket.h"
#include "tests/support/shell_open_recorder.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_windows.h"

using namespace skin;

namespace {

constexpr DWORD kWaitLimit = 15000;  // ms; generous for a cold Wine

// Every request gets a short 200 answer, an .exe a program's bytes, or 404
// for paths under /missing/.
test::HttpAnswer SiteAnswer(const std::string& path) {
  test::HttpAnswer answer;
  const bool program = path.size() > 4 && path.compare(path.size() - 4, 4, ".exe") == 0;
  answer.status = path.rfind("/missing/", 0) == 0 ? 404 : 200;
  answer.contentType = program ? "application/octet-stream" : "text/html";
  answer.body = program ? "MZ" : "<html><body>test page</body></html>";
  return answer;
}

// The site on 127.0.0.1, on an ephemeral port.
class LocalHttpServer : public test::HttpTestServer {
 public:
  LocalHttpServer() : test::HttpTestServer(SiteAnswer) {}
  bool WaitForGet(const std::string& path) const {
    return test::HttpTestServer::WaitForGet(path, kWaitLimit);
  }
};

std::array<LONG, 4> Corners(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// The window's rectangle in its parent's client coordinates.
std::array<LONG, 4> PlaceInParent(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return Corners(r);
}

std::array<LONG, 4> Expected(int x, int y, int width, int height) {
  return {x, y, x + width, y + height};
}

class WebBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr))); }
  void TearDown() override {
    forms::SetWebBrowserClassForTests(nullptr);
    forms::ForgetControlCannotShowForTests();
    OleUninitialize();
  }
};

// A visible top-level window to hold the boxes.
struct ParentWindow : test::TestWindow {
  ParentWindow() : test::TestWindow(40, 40, 587, 389, WS_OVERLAPPEDWINDOW | WS_VISIBLE) {}
};

using Addresses = std::vector<std::string>;

Addresses Sorted(Addresses addresses) {
  std::sort(addresses.begin(), addresses.end());
  return addresses;
}

// Placement and activation.

struct Placement {
  const char* name;
  int x, y, width, height;
};

void PrintTo(const Placement& place, std::ostream* out) { *out << place.name; }

class WebBrowserPlacement : public WebBrowserTest,
                            public ::testing::WithParamInterface<Placement> {};

TEST_P(WebBrowserPlacement, IsActiveInItsHostExactlyWhereAsked) {
  const Placement& place = GetParam();
  ParentWindow parent;
  ASSERT_TRUE(IsWindow(parent.get()));
  forms::WebBrowserBox* box =
      forms::WebBrowserBox::Create(parent.get(), place.x, place.y, place.width, place.height);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->HasControl());
  EXPECT_TRUE(box->IsInPlaceActive());
  EXPECT_EQ(GetParent(box->Window()), parent.get());
  EXPECT_EQ(PlaceInParent(box->Window()), Expected(place.x, place.y, place.width, place.height));

  const HWND control = box->ControlWindow();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(GetParent(control), box->Window());
  EXPECT_EQ(PlaceInParent(control), Expected(0, 0, place.width, place.height))
      << "the control fills its host";

  VARIANT_BOOL silent = VARIANT_FALSE;
  EXPECT_EQ(box->Browser()->get_Silent(&silent), S_OK);
  EXPECT_EQ(silent, VARIANT_TRUE) << "pages could open message boxes";
}

INSTANTIATE_TEST_SUITE_P(
    Places, WebBrowserPlacement,
    ::testing::Values(Placement{"InsideTheParent", 12, 34, 400, 300},
                      // Far beyond the parent's corner, and far larger.
                      Placement{"FarBeyondTheParent", -504, -1144, 1912, 10000}),
    [](const ::testing::TestParamInfo<Placement>& info) { return std::string(info.param.name); });

struct Move {
  const char* name;
  void (*move)(forms::WebBrowserBox& box, int x, int y, int width, int height);
};

void MoveBySetBounds(forms::WebBrowserBox& box, int x, int y, int width, int height) {
  box.SetBounds(x, y, width, height);
}

void MoveLikeAnyControl(forms::WebBrowserBox& box, int x, int y, int width, int height) {
  SetWindowPos(box.Window(), nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void PrintTo(const Move& move, std::ostream* out) { *out << move.name; }

class WebBrowserMove : public WebBrowserTest, public ::testing::WithParamInterface<Move> {};

TEST_P(WebBrowserMove, TakesTheControlAlong) {
  ParentWindow parent;
  forms::WebBrowserBox* box = forms::WebBrowserBox::Create(parent.get(), 10, 10, 200, 100);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->HasControl());

  const Placement steps[] = {{"", -504, -1144, 1912, 10000}, {"", 30, 40, 250, 120}};
  for (const Placement& step : steps) {
    GetParam().move(*box, step.x, step.y, step.width, step.height);
    EXPECT_EQ(PlaceInParent(box->Window()), Expected(step.x, step.y, step.width, step.height));
    EXPECT_EQ(PlaceInParent(box->ControlWindow()), Expected(0, 0, step.width, step.height));
    EXPECT_TRUE(box->IsInPlaceActive());
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, WebBrowserMove,
                         ::testing::Values(Move{"SetBounds", MoveBySetBounds},
                                           Move{"SetWindowPos", MoveLikeAnyControl}),
                         [](const ::testing::TestParamInfo<Move>& info) {
                           return std::string(info.param.name);
                         });

// Navigation.

struct Fetch {
  const char* name;
  const char* path;  // as given to Navigate, in the system code page (UTF-8 here)
};

void PrintTo(const Fetch& fetch, std::ostream* out) { *out << fetch.name; }

class WebBrowserFetch : public WebBrowserTest, public ::testing::WithParamInterface<Fetch> {};

TEST_P(WebBrowserFetch, NavigateGetsTheAddressFromTheServer) {
  LocalHttpServer server;
  ASSERT_NE(server.port(), 0);
  ParentWindow parent;
  forms::WebBrowserBox* box = forms::WebBrowserBox::Create(parent.get(), -504, -1144, 1912, 10000);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->HasControl());
  // A control without an engine hands the address on afterwards.
  test::ShellOpenRecorder shell;
  ASSERT_TRUE(shell.installed());

  box->Navigate(server.Address(GetParam().path).c_str());
  EXPECT_TRUE(server.WaitForGet(GetParam().path))
      << "requests seen: " << ::testing::PrintToString(server.Requests());
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, WebBrowserFetch,
    ::testing::Values(Fetch{"Page", "/some/path.shtml"}, Fetch{"Program", "/pifu/tubiao/x.exe"},
                      // "/图标/x.exe": the code page conversion reaches the wire.
                      Fetch{"NonAsciiPath", "/\xE5\x9B\xBE\xE6\xA0\x87/x.exe"}),
    [](const ::testing::TestParamInfo<Fetch>& info) { return std::string(info.param.name); });

// A browser box of a form visits the address of its description once the
// loading code has run, and only when that code set none of its own.
forms::FormDescription FormWithBrowser(const std::string& address) {
  forms::FormDescription form;
  form.caption = "browser form";
  form.left = 60;
  form.top = 60;
  form.width = 400;
  form.height = 300;
  forms::ControlDescription browser;
  browser.kind = forms::ControlKind::kWebBrowserBox;
  browser.name = "browser";
  browser.width = 300;
  browser.height = 200;
  browser.address = address;
  form.controls.push_back(browser);
  return form;
}

TEST_F(WebBrowserTest, AFormVisitsItsDesignAddressUnlessLoadingSetsAnother) {
  LocalHttpServer server;
  ASSERT_NE(server.port(), 0);
  test::ShellOpenRecorder shell;
  ASSERT_TRUE(shell.installed());

  forms::Form& plain = forms::LoadForm(FormWithBrowser(server.Address("/design.shtml")));
  EXPECT_TRUE(server.WaitForGet("/design.shtml"));

  forms::Form& changed = forms::LoadForm(FormWithBrowser(server.Address("/design-2.shtml")));
  changed.Control("browser")->SetAddress(server.Address("/chosen.shtml").c_str());
  // The default browser may take over after the first page: either way
  // the chosen address is visited, and the design address, which would
  // have gone first, is not.
  const auto visits = [&](const char* path) {
    const std::vector<std::string> paths = server.RequestedPaths();
    const std::vector<std::string> opened = shell.WaitForAddresses(0);
    return std::count(paths.begin(), paths.end(), path) +
           std::count(opened.begin(), opened.end(), server.Address(path));
  };
  EXPECT_TRUE(test::PumpUntil([&] { return visits("/chosen.shtml") > 0; }, kWaitLimit))
      << ::testing::PrintToString(server.RequestedPaths());
  EXPECT_EQ(visits("/design-2.shtml"), 0) << ::testing::PrintToString(server.RequestedPaths());
  DestroyWindow(plain.Window());
  DestroyWindow(changed.Window());
}

// Release.

TEST_F(WebBrowserTest, DestroyingTheParentWhileNavigatingReleasesTheControl) {
  LocalHttpServer server;
  ASSERT_NE(server.port(), 0);
  // A control without an engine hands the addresses on afterwards.
  test::ShellOpenRecorder shell;
  ASSERT_TRUE(shell.installed());
  IWebBrowser2* browser = nullptr;
  {
    ParentWindow parent;
    forms::WebBrowserBox* box =
        forms::WebBrowserBox::Create(parent.get(), -504, -1144, 1912, 10000);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->HasControl());
    browser = box->Browser();
    browser->AddRef();
    box->Navigate(server.Address("/pifu/tubiao/x.exe").c_str());
  }                         // the parent goes with the navigation under way
  test::PumpMessages(300);  // whatever was queued for the control meanwhile

  IOleObject* object = nullptr;
  ASSERT_EQ(browser->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object)), S_OK);
  IOleClientSite* site = nullptr;
  object->GetClientSite(&site);
  EXPECT_EQ(site, nullptr) << "the control still holds the box's site";
  if (site) site->Release();
  object->Release();
  IConnectionPointContainer* container = nullptr;
  ASSERT_EQ(
      browser->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)),
      S_OK);
  IConnectionPoint* events = nullptr;
  ASSERT_EQ(container->FindConnectionPoint(DIID_DWebBrowserEvents2, &events), S_OK);
  container->Release();
  IEnumConnections* connections = nullptr;
  ASSERT_EQ(events->EnumConnections(&connections), S_OK);
  events->Release();
  CONNECTDATA connection = {};
  ULONG got = 0;
  const HRESULT next = connections->Next(1, &connection, &got);
  if (got == 1 && connection.pUnk) connection.pUnk->Release();
  connections->Release();
  EXPECT_TRUE(next == S_FALSE && got == 0) << "the box's event sink is still advised";
  EXPECT_EQ(browser->Release(), 0u) << "the box kept references to the control";

  // A second box works as the first did.
  ParentWindow parent;
  forms::WebBrowserBox* box = forms::WebBrowserBox::Create(parent.get(), 0, 0, 300, 200);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->HasControl());
  EXPECT_TRUE(box->IsInPlaceActive());
  box->Navigate(server.Address("/some/path.shtml").c_str());
  EXPECT_TRUE(server.WaitForGet("/some/path.shtml"));
}

// A control that cannot show anything: this Wine's, which has no HTML
// engine. It fetches the address, then reports NavigateError with
// REGDB_E_CLASSNOTREG and throws what it fetched away.

// The status codes of the control's NavigateError events, seen by a sink
// of the test's own next to the box's.
class NavigateErrors final : public IDispatch {
 public:
  explicit NavigateErrors(IWebBrowser2* browser) {
    IConnectionPointContainer* container = nullptr;
    if (FAILED(browser->QueryInterface(IID_IConnectionPointContainer,
                                       reinterpret_cast<void**>(&container)))) {
      return;
    }
    if (SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, &source_)) &&
        FAILED(source_->Advise(this, &cookie_))) {
      source_->Release();
      source_ = nullptr;
    }
    container->Release();
  }
  ~NavigateErrors() {
    if (!source_) return;
    source_->Unadvise(cookie_);
    source_->Release();
  }
  NavigateErrors(const NavigateErrors&) = delete;
  NavigateErrors& operator=(const NavigateErrors&) = delete;

  bool listening() const { return source_ != nullptr; }

  // The statuses so far, once there are at least count of them or the wait
  // limit is over.
  std::vector<HRESULT> WaitFor(size_t count) const {
    test::PumpUntil([&] { return statuses_.size() >= count; }, kWaitLimit);
    return statuses_;
  }

  // The object lives on the test's stack: references are not counted.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2) {
      *object = static_cast<IDispatch*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* parameters,
                                   VARIANT*, EXCEPINFO*, UINT*) override {
    if (member != DISPID_NAVIGATEERROR) return DISP_E_MEMBERNOTFOUND;
    // StatusCode, fourth of five, arrives second (last argument first).
    if (parameters->cArgs != 5) return S_OK;
    const VARIANT& status = parameters->rgvarg[1];
    const VARIANT& value =
        status.vt == (VT_VARIANT | VT_BYREF) && status.pvarVal ? *status.pvarVal : status;
    statuses_.push_back(value.vt == VT_I4 ? value.lVal : E_UNEXPECTED);
    return S_OK;
  }

 private:
  IConnectionPoint* source_ = nullptr;
  DWORD cookie_ = 0;
  std::vector<HRESULT> statuses_;
};

std::string Hex(const std::vector<HRESULT>& statuses) {
  std::string text;
  for (HRESULT status : statuses) {
    char number[16];
    std::snprintf(number, sizeof number, " 0x%08lX", static_cast<unsigned long>(status));
    text += number;
  }
  return text;
}

// Not contacted: the recorder only writes it down.
constexpr char kMarkerAddress[] = "http://127.0.0.1:1/marker";

TEST_F(WebBrowserTest, WithoutAnEngineAProgramGoesToTheDefaultBrowserAndSoDoesAllAfterIt) {
  LocalHttpServer server;
  ASSERT_NE(server.port(), 0);
  ParentWindow parent;
  forms::WebBrowserBox* box = forms::WebBrowserBox::Create(parent.get(), -504, -1144, 1912, 10000);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->HasControl());
  test::ShellOpenRecorder shell;
  ASSERT_TRUE(shell.installed());

  const std::string program = server.Address("/pifu/tubiao/x.exe");
  box->Navigate(program.c_str());
  ASSERT_EQ(shell.WaitForAddresses(1), Addresses{program})
      << "requests seen: " << ::testing::PrintToString(server.Requests());
  EXPECT_EQ(server.RequestedPaths(), Addresses{"/pifu/tubiao/x.exe"}) << "the control fetched it";

  // The box knows now, and so does a new one.
  const std::string next = server.Address("/pifu/tubiao/y.exe");
  box->Navigate(next.c_str());
  ASSERT_EQ(shell.WaitForAddresses(2), Sorted({program, next}));
  forms::WebBrowserBox* other = forms::WebBrowserBox::Create(parent.get(), 0, 0, 300, 200);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->HasControl());
  const std::string page = server.Address("/some/path.shtml");
  other->Navigate(page.c_str());
  EXPECT_EQ(shell.WaitForAddresses(3), Sorted({program, next, page}));
  EXPECT_EQ(server.RequestedPaths(), Addresses{"/pifu/tubiao/x.exe"})
      << "the control fetched again what it cannot show";
}

TEST_F(WebBrowserTest, ARefusedConnectionLeavesTheDefaultBrowserAndTheControlAlone) {
  LocalHttpServer server;
  ASSERT_NE(server.port(), 0);
  test::LoopbackSocket closed;  // bound, never listening
  ASSERT_NE(closed.port(), 0);
  ParentWindow parent;
  forms::WebBrowserBox* box = forms::WebBrowserBox::Create(parent.get(), -504, -1144, 1912, 10000);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->HasControl());
  test::ShellOpenRecorder shell;
  ASSERT_TRUE(shell.installed());
  NavigateErrors errors(box->Browser());
  ASSERT_TRUE(errors.listening());

  const std::string refused =
      "http://127.0.0.1:" + std::to_string(closed.port()) + "/pifu/tubiao/x.exe";
  box->Navigate(refused.c_str());
  const std::vector<HRESULT> statuses = errors.WaitFor(1);
  ASSERT_EQ(statuses.size(), 1u) << "statuses:" << Hex(statuses);
  EXPECT_NE(statuses[0], REGDB_E_CLASSNOTREG) << "statuses:" << Hex(statuses);
  // Whatever the box opened for the error was opened before the marker.
  forms::OpenAddress(kMarkerAddress);
  EXPECT_EQ(shell.WaitForAddresses(1), Addresses{kMarkerAddress});

  // The box still uses its control.
  box->Navigate(server.Address("/some/path.shtml").c_str());
  EXPECT_TRUE(server.WaitForGet("/some/path.shtml"));
}

TEST_F(WebBrowserTest, ANotFoundAddressStaysUnopenedButTeachesTheBoxThatItsControlCannotShow) {
  LocalHttpServer server;
  ASSERT_NE(server.port(), 0);
  ParentWindow parent;
  forms::WebBrowserBox* box = forms::WebBrowserBox::Create(parent.get(), -504, -1144, 1912, 10000);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->HasControl());
  test::ShellOpenRecorder shell;
  ASSERT_TRUE(shell.installed());
  NavigateErrors errors(box->Browser());
  ASSERT_TRUE(errors.listening());

  box->Navigate(server.Address("/missing/x.exe").c_str());
  // The site's 404 reaches the box. (This Wine also reports that nothing
  // handles the error page, its second report: the address is done with.)
  const std::vector<HRESULT> statuses = errors.WaitFor(2);
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), 404), statuses.end())
      << "statuses:" << Hex(statuses);
  forms::OpenAddress(kMarkerAddress);
  EXPECT_EQ(shell.WaitForAddresses(1), Addresses{kMarkerAddress});

  const std::string page = server.Address("/some/path.shtml");
  box->Navigate(page.c_str());
  EXPECT_EQ(shell.WaitForAddresses(2), Sorted({kMarkerAddress, page}));
  EXPECT_EQ(server.RequestedPaths(), Addresses{"/missing/x.exe"});
}

// The default browser, when there is no control.

// No class of that name exists.
const CLSID kUnregisteredClass = {
    0x5e1c0d3a, 0x7f42, 0x4b8e, {0x9a, 0x31, 0x6d, 0x2c, 0x88, 0x10, 0x4f, 0x73}};

// An OLE object, registered for this process only, that refuses to be
// active in place. It is its own class factory, counts the references the
// box takes, and keeps the client site it is given, as a control does.
class RefusingObject final : public IClassFactory, public IOleObject {
 public:
  explicit RefusingObject(const CLSID& classId) : classId_(classId) {}

  const CLSID& classId() const { return classId_; }
  LONG references() const { return references_; }
  bool holdsSite() const { return site_ != nullptr; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IOleObject) {
      *object = static_cast<IOleObject*>(this);
    } else if (iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references_); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references_); }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    return QueryInterface(iid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

  HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override {
    if (site) site->AddRef();
    if (site_) site_->Release();
    site_ = site;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override {
    *site = site_;
    if (site_) site_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DoVerb(LONG, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) override {
    return E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE Close(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

 private:
  const CLSID& classId_;
  LONG references_ = 0;
  IOleClientSite* site_ = nullptr;
};

const CLSID kRefusingClass = {
    0x5e1c0d3b, 0x7f42, 0x4b8e, {0x9a, 0x31, 0x6d, 0x2c, 0x88, 0x10, 0x4f, 0x73}};
RefusingObject g_refusing(kRefusingClass);

struct Missing {
  const char* name;
  const CLSID* classId;
  RefusingObject* object;  // registered for the test, or nullptr for a system class
};

const Missing kMissingControls[] = {
    {"NotRegistered", &kUnregisteredClass, nullptr},
    {"NotAControl", &CLSID_ShellLink, nullptr},  // an object, but no OLE object
    {"RefusesActivation", &kRefusingClass, &g_refusing},
};

class WebBrowserMissing : public WebBrowserTest, public ::testing::WithParamInterface<Missing> {};

void PrintTo(const Missing& missing, std::ostream* out) { *out << missing.name; }

TEST_P(WebBrowserMissing, NavigateOpensTheDefaultBrowser) {
  const Missing& missing = GetParam();
  DWORD registration = 0;
  if (missing.object) {
    ASSERT_EQ(CoRegisterClassObject(missing.object->classId(),
                                    static_cast<IClassFactory*>(missing.object),
                                    CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &registration),
              S_OK);
  }
  forms::SetWebBrowserClassForTests(missing.classId);
  ParentWindow parent;
  forms::WebBrowserBox* box = forms::WebBrowserBox::Create(parent.get(), -504, -1144, 1912, 10000);
  if (missing.object) CoRevokeClassObject(registration);
  ASSERT_NE(box, nullptr) << "the host window exists even without a control";
  EXPECT_FALSE(box->HasControl());
  EXPECT_FALSE(box->IsInPlaceActive());
  EXPECT_EQ(box->Browser(), nullptr);
  EXPECT_EQ(box->ControlWindow(), nullptr);
  EXPECT_EQ(PlaceInParent(box->Window()), Expected(-504, -1144, 1912, 10000));
  if (missing.object) {
    EXPECT_FALSE(missing.object->holdsSite()) << "the object still holds the box's site";
    EXPECT_EQ(missing.object->references(), 0) << "the box kept the object it could not use";
  }

  // Port 1 on 127.0.0.1: nothing is contacted should a real browser start.
  const std::string address = "http://127.0.0.1:1/pifu/tubiao/x.exe";
  test::ShellOpenRecorder shell;
  ASSERT_TRUE(shell.installed());
  box->Navigate(address.c_str());
  EXPECT_EQ(shell.WaitForAddresses(1), Addresses{address});
}

INSTANTIATE_TEST_SUITE_P(Controls, WebBrowserMissing, ::testing::ValuesIn(kMissingControls),
                         [](const ::testing::TestParamInfo<Missing>& info) {
                           return std::string(info.param.name);
                         });

// Only web addresses leave the program.

std::vector<std::string> g_refused;
void RecordRefused(const char* address) { g_refused.push_back(address); }

struct AddressCase {
  const char* what;
  const char* address;
  bool web;
};

const AddressCase kAddresses[] = {
    {"https", "https://icons.cf-community.example/help.html", true},
    {"http with a port", "http://127.0.0.1:1/pifu/tubiao/x.exe", true},
    {"a scheme in capitals", "HTTPS://ICONS.CF-COMMUNITY.EXAMPLE/", true},
    {"a file address", "file:///C:/windows/temp/marker.exe", false},
    {"a file address in capitals", "FILE://localhost/C:/windows/temp/marker.exe", false},
    {"a local path", "C:\\windows\\temp\\marker.exe", false},
    {"a local path with slashes", "C:/windows/temp/marker.exe", false},
    {"a UNC path", "\\\\127.0.0.1\\share\\marker.exe", false},
    {"a protocol of another program", "marker://run/now", false},
    {"a scheme that starts like http", "httpx://example.com/", false},
    {"a script", "javascript:alert(1)", false},
    {"a mail address", "mailto:someone@example.com", false},
    {"a relative path", "/pifu/tubiao/x.exe", false},
    {"no scheme", "www.example.com/x.exe", false},
    {"no host", "http:///x.exe", false},
    {"the scheme alone", "https://", false},
    {"one slash", "http:/example.com/x.exe", false},
    {"no slashes", "http:example.com", false},
    {"backslashes for slashes", "http:\\\\example.com\\x.exe", false},
    {"a blank inside", "http://example.com/a b.exe", false},
    {"a quotation mark ending the browser's argument",
     "http://example.com/\" C:\\windows\\temp\\marker.exe", false},
    {"a line end inside", "http://example.com/\nC:\\marker.exe", false},
    {"a blank first", " http://example.com/", false},
    {"empty", "", false},
};

// The box's own sink on the control's events, the only one advised.
Microsoft::WRL::ComPtr<IDispatch> EventSinkOf(IWebBrowser2* browser) {
  Microsoft::WRL::ComPtr<IDispatch> sink;
  Microsoft::WRL::ComPtr<IConnectionPointContainer> container;
  Microsoft::WRL::ComPtr<IConnectionPoint> events;
  Microsoft::WRL::ComPtr<IEnumConnections> connections;
  if (FAILED(browser->QueryInterface(IID_PPV_ARGS(&container))) ||
      FAILED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, &events)) ||
      FAILED(events->EnumConnections(&connections))) {
    return sink;
  }
  CONNECTDATA connection = {};
  ULONG got = 0;
  if (connections->Next(1, &connection, &got) == S_OK && got == 1 && connection.pUnk) {
    connection.pUnk->QueryInterface(IID_PPV_ARGS(&sink));
    connection.pUnk->Release();
  }
  return sink;
}

// Fires an event at the sink as the control does; the arguments are given
// first to last (DISPPARAMS holds them the other way round).
void Fire(IDispatch* sink, DISPID member, std::vector<VARIANT> arguments) {
  std::reverse(arguments.begin(), arguments.end());
  DISPPARAMS parameters = {arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
  sink->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters, nullptr,
               nullptr, nullptr);
}

// The variants of one event's arguments, freed with it.
class EventArguments {
 public:
  EventArguments() = default;
  EventArguments(const EventArguments&) = delete;
  EventArguments& operator=(const EventArguments&) = delete;
  ~EventArguments() {
    for (VARIANT& value : values_) VariantClear(&value);
  }
  // A string, passed by reference as the control passes it.
  VARIANT String(const char* text) {
    values_.emplace_back();
    VARIANT& value = values_.back();
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(win32::AnsiToWide(text).c_str());
    return ByReference(value);
  }
  VARIANT Number(LONG number) {
    values_.emplace_back();
    VARIANT& value = values_.back();
    value.vt = VT_I4;
    value.lVal = number;
    return ByReference(value);
  }
  static VARIANT Object(IDispatch* object) {
    VARIANT value;
    value.vt = VT_DISPATCH;
    value.pdispVal = object;
    return value;
  }
  static VARIANT Bool(bool flag) {
    VARIANT value;
    value.vt = VT_BOOL;
    value.boolVal = flag ? VARIANT_TRUE : VARIANT_FALSE;
    return value;
  }
  static VARIANT Cancel(VARIANT_BOOL* cancel) {
    VARIANT value;
    value.vt = VT_BOOL | VT_BYREF;
    value.pboolVal = cancel;
    return value;
  }

 private:
  static VARIANT ByReference(VARIANT& value) {
    VARIANT reference;
    reference.vt = VT_VARIANT | VT_BYREF;
    reference.pvarVal = &value;
    return reference;
  }
  std::deque<VARIANT> values_;  // a deque: references to it stay valid
};

// NavigateError as the control sends it for its own frame, with a status.
VARIANT_BOOL FireNavigateError(IWebBrowser2* browser, IDispatch* sink, const char* address,
                               HRESULT status) {
  EventArguments arguments;
  VARIANT_BOOL cancel = VARIANT_FALSE;
  Fire(sink, DISPID_NAVIGATEERROR,
       {EventArguments::Object(browser), arguments.String(address), arguments.String(""),
        arguments.Number(status), EventArguments::Cancel(&cancel)});
  return cancel;
}

// NavigateError with the status of a control without an engine: the page
// sent it to the address.
void FireCannotShow(IWebBrowser2* browser, IDispatch* sink, const char* address) {
  FireNavigateError(browser, sink, address, REGDB_E_CLASSNOTREG);
}

// BeforeNavigate2, as for a link of a page; gives the Cancel it left.
VARIANT_BOOL FireBeforeNavigate(IWebBrowser2* browser, IDispatch* sink, const char* address) {
  EventArguments arguments;
  VARIANT_BOOL cancel = VARIANT_FALSE;
  Fire(sink, DISPID_BEFORENAVIGATE2,
       {EventArguments::Object(browser), arguments.String(address), arguments.Number(0),
        arguments.String(""), arguments.String(""), arguments.String(""),
        EventArguments::Cancel(&cancel)});
  return cancel;
}

// NewWindow3, as for a link of a page that opens a window.
VARIANT_BOOL FireNewWindow(IDispatch* sink, const char* address) {
  EventArguments arguments;
  VARIANT_BOOL cancel = VARIANT_FALSE;
  IDispatch* window = nullptr;
  VARIANT windowArgument;
  windowArgument.vt = VT_DISPATCH | VT_BYREF;
  windowArgument.ppdispVal = &window;
  Fire(sink, DISPID_NEWWINDOW3,
       {windowArgument, EventArguments::Cancel(&cancel), arguments.Number(0),
        arguments.String("http://127.0.0.1:1/page.html"), arguments.String(address)});
  return cancel;
}

// FileDownload: the control is about to download what it navigated to.
VARIANT_BOOL FireFileDownload(IDispatch* sink, bool activeDocument) {
  VARIANT_BOOL cancel = VARIANT_FALSE;
  Fire(sink, DISPID_FILEDOWNLOAD,
       {EventArguments::Bool(activeDocument), EventArguments::Cancel(&cancel)});
  return cancel;
}

// One way an address reaches the shell; each gives it a box fit for it.
struct Route {
  const char* name;
  bool control;  // the box has the machine's control, else none at all
  void (*open)(forms::WebBrowserBox& box, IDispatch* sink, const char* address);
};

void PrintTo(const Route& route, std::ostream* out) { *out << route.name; }

const Route kRoutes[] = {
    {"OpenAddress", false,
     [](forms::WebBrowserBox&, IDispatch*, const char* address) { forms::OpenAddress(address); }},
    {"NavigateWithoutAControl", false,
     [](forms::WebBrowserBox& box, IDispatch*, const char* address) { box.Navigate(address); }},
    {"AControlThatCannotShowIt", true,
     [](forms::WebBrowserBox& box, IDispatch* sink, const char* address) {
       FireCannotShow(box.Browser(), sink, address);
     }},
};

class OnlyWebAddresses : public WebBrowserTest, public ::testing::WithParamInterface<Route> {
 protected:
  void SetUp() override {
    WebBrowserTest::SetUp();
    g_refused.clear();
    forms::SetRefusedAddressHandler(RecordRefused);
  }
  void TearDown() override {
    forms::SetRefusedAddressHandler(nullptr);
    WebBrowserTest::TearDown();
  }
};

TEST_P(OnlyWebAddresses, ReachTheShellAndEveryOtherIsRefusedAndReported) {
  const Route& route = GetParam();
  if (!route.control) forms::SetWebBrowserClassForTests(&kUnregisteredClass);
  ParentWindow parent;
  forms::WebBrowserBox* box = forms::WebBrowserBox::Create(parent.get(), -504, -1144, 1912, 10000);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->HasControl(), route.control);
  Microsoft::WRL::ComPtr<IDispatch> sink;
  if (route.control) {
    sink = EventSinkOf(box->Browser());
    ASSERT_NE(sink, nullptr);
  }
  test::ShellOpenRecorder shell;
  ASSERT_TRUE(shell.installed());

  for (const AddressCase& c : kAddresses) {
    route.open(*box, sink.Get(), c.address);
    const std::vector<std::string> opened = shell.TakeAddresses();
    if (c.web) {
      EXPECT_EQ(opened, std::vector<std::string>{c.address}) << c.what;
      EXPECT_TRUE(g_refused.empty()) << c.what;
    } else {
      EXPECT_TRUE(opened.empty()) << c.what << " was handed to the shell";
      EXPECT_EQ(g_refused, std::vector<std::string>{c.address}) << c.what << " not reported";
    }
    g_refused.clear();
  }
}

INSTANTIATE_TEST_SUITE_P(Routes, OnlyWebAddresses, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<Route>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(WebBrowserTest, AControlIsNeverGivenAnAddressOtherThanAWebAddress) {
  g_refused.clear();
  forms::SetRefusedAddressHandler(RecordRefused);
  ParentWindow parent;
  forms::WebBrowserBox* box = forms::WebBrowserBox::Create(parent.get(), 0, 0, 300, 200);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->HasControl());
  const char* local = "file:///C:/windows/temp/marker.exe";
  box->Navigate(local);
  test::PumpMessages(200);
  forms::SetRefusedAddressHandler(nullptr);
  EXPECT_EQ(g_refused, std::vector<std::string>{local});
  BSTR location = nullptr;
  box->Browser()->get_LocationURL(&location);
  EXPECT_EQ(std::wstring(location ? location : L""), L"") << "the control went there";
  SysFreeString(location);
}

// What a page may lead the control to: a link or a redirect
// (BeforeNavigate2) and a new window (NewWindow3) go on to web addresses
// only; the rest are cancelled and reported.
TEST_F(WebBrowserTest, APageLeadsTheControlOnlyToWebAddresses) {
  g_refused.clear();
  forms::SetRefusedAddressHandler(RecordRefused);
  ParentWindow parent;
  forms::WebBrowserBox* box = forms::WebBrowserBox::Create(parent.get(), 0, 0, 300, 200);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->HasControl());
  const Microsoft::WRL::ComPtr<IDispatch> sink = EventSinkOf(box->Browser());
  ASSERT_NE(sink, nullptr);
  test::ShellOpenRecorder shell;
  ASSERT_TRUE(shell.installed());
  for (const AddressCase& c : kAddresses) {
    const VARIANT_BOOL navigation = FireBeforeNavigate(box->Browser(), sink.Get(), c.address);
    const VARIANT_BOOL window = FireNewWindow(sink.Get(), c.address);
    EXPECT_EQ(navigation == VARIANT_TRUE, !c.web) << c.what << " (a link)";
    EXPECT_EQ(window == VARIANT_TRUE, !c.web) << c.what << " (a new window)";
    const std::vector<std::string> reported =
        c.web ? std::vector<std::string>{} : std::vector<std::string>{c.address, c.address};
    EXPECT_EQ(g_refused, reported) << c.what;
    g_refused.clear();
  }
  // The control's own empty page is no address from outside.
  EXPECT_EQ(FireBeforeNavigate(box->Browser(), sink.Get(), "about:blank"), VARIANT_FALSE);
  EXPECT_TRUE(g_refused.empty());
  EXPECT_TRUE(shell.opens().empty()) << "a page's link went to the default browser";
  forms::SetRefusedAddressHandler(nullptr);
}

// The hidden box of the catalogue: what its control would download, or
// cannot handle, goes to the download handler instead.
struct HandOver {
  const char* what;
  bool control;  // the machine's control, else none at all
  // What the control fires after Navigate, giving the Cancel it left;
  // nullptr: nothing (no control).
  VARIANT_BOOL (*event)(forms::WebBrowserBox& box, IDispatch* sink, const std::string& address);
};

class WebBrowserDownloads : public WebBrowserTest,
                            public ::testing::WithParamInterface<HandOver> {};

void PrintTo(const HandOver& handOver, std::ostream* out) { *out << handOver.what; }

TEST_P(WebBrowserDownloads, HandTheAddressToTheDownloadHandlerOnceAndNeverToTheDefaultBrowser) {
  const HandOver& road = GetParam();
  if (!road.control) forms::SetWebBrowserClassForTests(&kUnregisteredClass);
  ParentWindow parent;
  forms::WebBrowserBox* box = forms::WebBrowserBox::Create(parent.get(), 232, 392, 192, 32);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->HasControl(), road.control);
  Microsoft::WRL::ComPtr<IDispatch> sink;
  if (road.control) {
    sink = EventSinkOf(box->Browser());
    ASSERT_NE(sink, nullptr);
  }
  std::vector<std::string> handed;
  box->SetDownloadHandler([&handed](const char* address) { handed.push_back(address); });
  test::ShellOpenRecorder shell;
  ASSERT_TRUE(shell.installed());
  // Port 1 on 127.0.0.1: nothing is ever fetched there. Not a program's
  // address, which would go to the handler before the control had it.
  const std::string address = "http://127.0.0.1:1/pifu/tubiao/x.shtml";
  box->Navigate(address.c_str());
  const VARIANT_BOOL cancel = road.event ? road.event(*box, sink.Get(), address) : VARIANT_FALSE;
  if (road.event) {
    EXPECT_EQ(cancel, VARIANT_TRUE) << "the control still handles it";
  }
  // What the control may say of the same address afterwards.
  if (road.control) {
    FireNavigateError(box->Browser(), sink.Get(), address.c_str(), INET_E_DOWNLOAD_FAILURE);
    FireCannotShow(box->Browser(), sink.Get(), address.c_str());
  }
  test::PumpMessages(100);
  EXPECT_EQ(handed, std::vector<std::string>{address});
  EXPECT_TRUE(shell.opens().empty()) << "the default browser was given it";

  // The next address given goes there again.
  const std::string next = "http://127.0.0.1:1/pifu/tubiao/y.shtml";
  box->Navigate(next.c_str());
  if (road.event) road.event(*box, sink.Get(), next);
  test::PumpMessages(100);
  EXPECT_EQ(handed, (std::vector<std::string>{address, next}));
}

const HandOver kHandOvers[] = {
    {"NoControl", false, nullptr},
    {"FileDownload", true,
     [](forms::WebBrowserBox& box, IDispatch* sink, const std::string& address) {
       FireBeforeNavigate(box.Browser(), sink, address.c_str());
       return FireFileDownload(sink, false);
     }},
    {"NoEngine", true,
     [](forms::WebBrowserBox& box, IDispatch* sink, const std::string& address) {
       return FireNavigateError(box.Browser(), sink, address.c_str(), REGDB_E_CLASSNOTREG);
     }},
    {"NotFound", true,
     [](forms::WebBrowserBox& box, IDispatch* sink, const std::string& address) {
       return FireNavigateError(box.Browser(), sink, address.c_str(), 404);
     }},
    {"Unreachable", true,
     [](forms::WebBrowserBox& box, IDispatch* sink, const std::string& address) {
       return FireNavigateError(box.Browser(), sink, address.c_str(), INET_E_DOWNLOAD_FAILURE);
     }},
};

INSTANTIATE_TEST_SUITE_P(Roads, WebBrowserDownloads, ::testing::ValuesIn(kHandOvers),
                         [](const ::testing::TestParamInfo<HandOver>& info) {
                           return std::string(info.param.what);
                         });

TEST_F(WebBrowserTest, FileDownloadOfADocumentOrForABoxWithoutDownloadHandlerIsLeftAlone) {
  ParentWindow parent;
  forms::WebBrowserBox* box = forms::WebBrowserBox::Create(parent.get(), 0, 0, 300, 200);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->HasControl());
  const Microsoft::WRL::ComPtr<IDispatch> sink = EventSinkOf(box->Browser());
  ASSERT_NE(sink, nullptr);
  FireBeforeNavigate(box->Browser(), sink.Get(), "http://127.0.0.1:1/x.exe");
  EXPECT_EQ(FireFileDownload(sink.Get(), false), VARIANT_FALSE) << "no download handler";
  std::vector<std::string> handed;
  box->SetDownloadHandler([&handed](const char* address) { handed.push_back(address); });
  EXPECT_EQ(FireFileDownload(sink.Get(), true), VARIANT_FALSE) << "a document it shows";
  EXPECT_TRUE(handed.empty());

  // A silent control never fires FileDownload on Windows: the download box
  // is not silent, a box without the handler is again.
  VARIANT_BOOL silent = VARIANT_TRUE;
  EXPECT_EQ(box->Browser()->get_Silent(&silent), S_OK);
  EXPECT_EQ(silent, VARIANT_FALSE) << "with a download handler";
  box->SetDownloadHandler(nullptr);
  EXPECT_EQ(box->Browser()->get_Silent(&silent), S_OK);
  EXPECT_EQ(silent, VARIANT_TRUE) << "without one";
}

// The real control of this machine, which cannot show a page or the error
// page of a missing one: the downloader gets each address once.
TEST_F(WebBrowserTest, ADownloadBoxHandsOverWhatItsRealControlFetchedAndCouldNotHandle) {
  LocalHttpServer server;
  ASSERT_NE(server.port(), 0);
  test::LoopbackSocket closed;  // bound, never listening
  ASSERT_NE(closed.port(), 0);
  test::ShellOpenRecorder shell;
  ASSERT_TRUE(shell.installed());
  // Pages: a program would go to the downloader before the control saw it.
  const std::string addresses[] = {server.Address("/pifu/tubiao/x.shtml"),
                                   server.Address("/missing/x.shtml"), closed.Address("/x.shtml")};
  for (const std::string& address : addresses) {
    forms::ForgetControlCannotShowForTests();
    ParentWindow parent;
    forms::WebBrowserBox* box = forms::WebBrowserBox::Create(parent.get(), 232, 392, 192, 32);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->HasControl());
    std::vector<std::string> handed;
    box->SetDownloadHandler([&handed](const char* given) { handed.push_back(given); });
    box->Navigate(address.c_str());
    test::PumpUntil([&] { return !handed.empty(); }, kWaitLimit);
    // A second hand-over of the address would come before the marker's.
    const std::string marker = server.Address("/pifu/tubiao/marker.exe");
    box->Navigate(marker.c_str());
    test::PumpUntil([&] { return handed.size() >= 2; }, kWaitLimit);
    EXPECT_EQ(handed, (std::vector<std::string>{address, marker}));
  }
  EXPECT_TRUE(shell.opens().empty()) << "the default browser was given one";
}

// BeforeNavigate2 to a program, as when a page leads the control there: the
// handler has it and the control goes nowhere; a page it may show.
TEST_F(WebBrowserTest, ADownloadBoxTakesAProgramFromItsControlBeforeItIsFetched) {
  ParentWindow parent;
  forms::WebBrowserBox* box = forms::WebBrowserBox::Create(parent.get(), 232, 392, 192, 32);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->HasControl());
  const Microsoft::WRL::ComPtr<IDispatch> sink = EventSinkOf(box->Browser());
  ASSERT_NE(sink, nullptr);
  const char* program = "http://127.0.0.1:1/pifu/tubiao/x.exe";
  const char* page = "http://127.0.0.1:1/201209/1080748.shtml";
  EXPECT_EQ(FireBeforeNavigate(box->Browser(), sink.Get(), program), VARIANT_FALSE)
      << "a box without a download handler shows what it is sent to";
  std::vector<std::string> handed;
  box->SetDownloadHandler([&handed](const char* address) { handed.push_back(address); });
  EXPECT_EQ(FireBeforeNavigate(box->Browser(), sink.Get(), page), VARIANT_FALSE);
  EXPECT_TRUE(handed.empty());
  EXPECT_EQ(FireBeforeNavigate(box->Browser(), sink.Get(), program), VARIANT_TRUE);
  EXPECT_EQ(handed, std::vector<std::string>{program});
}

// Sends WM_NULL to the window from a thread of its own until stopped, and
// counts the answers and the sends the window did not answer in time. Made
// and stopped on the window's thread.
class AnswerWatch {
 public:
  explicit AnswerWatch(HWND window)
      : thread_([this, window] {
          while (!stop_) {
            DWORD_PTR result = 0;
            if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerLimit, &result)) {
              ++answered_;
            } else {
              ++unanswered_;
            }
            Sleep(kPingPause);
          }
          ended_ = true;
        }) {}
  ~AnswerWatch() { Stop(); }
  void Stop() {
    stop_ = true;
    // A send may be on its way: the window answers it while the thread
    // ends, or a join alone would leave it to time out.
    while (!ended_) test::PumpMessages(1);
    if (thread_.joinable()) thread_.join();
  }
  int answered() const { return answered_; }
  int unanswered() const { return unanswered_; }

 private:
  // Far longer than a window that pumps its messages ever takes; far
  // shorter than a body that never ends.
  static constexpr UINT kAnswerLimit = 5000;
  static constexpr DWORD kPingPause = 20;
  std::atomic<bool> stop_{false};
  std::atomic<int> answered_{0};
  std::atomic<int> unanswered_{0};
  std::atomic<bool> ended_{false};
  std::thread thread_;
};

// Two ways a program's address reaches the download box's real control.
struct ProgramRoad {
  const char* what;
  void (*send)(forms::WebBrowserBox& box, const std::string& address);
};

// The real control, given an installer whose body never ends: the address
// goes to the downloader before the control reads any of it, the site is
// asked for it once, and the window answers all the while.
TEST_F(WebBrowserTest, ADownloadBoxHandsOverAProgramWithoutFetchingItAndTheWindowAnswers) {
  const ProgramRoad roads[] = {
      {"given to the box", [](forms::WebBrowserBox& box,
                              const std::string& address) { box.Navigate(address.c_str()); }},
      {"the control sent there",
       [](forms::WebBrowserBox& box, const std::string& address) {
         const std::wstring wide(address.begin(), address.end());
         BSTR url = SysAllocString(wide.c_str());
         VARIANT none;
         VariantInit(&none);
         box.Browser()->Navigate(url, &none, &none, &none, &none);
         SysFreeString(url);
       }},
  };
  for (const ProgramRoad& road : roads) {
    forms::ForgetControlCannotShowForTests();
    test::HttpTestServer server([](const std::string& path) {
      test::HttpAnswer answer = SiteAnswer(path);
      answer.body = "MZ" + std::string(16 * 1024, 'i');
      answer.contentLength = test::HttpAnswer::kNoLength;
      answer.endless = true;
      answer.burstBytes = 16 * 1024;
      answer.burstPauseMilliseconds = 20;
      return answer;
    });
    ASSERT_NE(server.port(), 0);
    test::TemporaryFolder folder;
    ParentWindow parent;
    forms::WebBrowserBox* box = forms::WebBrowserBox::Create(parent.get(), 232, 392, 192, 32);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->HasControl());
    std::vector<std::string> handed;
    forms::DownloadId download = 0;
    std::uint64_t received = 0;
    box->SetDownloadHandler([&](const char* address) {
      handed.push_back(address);
      forms::DownloadRequest request;
      request.address = address;
      request.folder = folder.path();
      request.progress = [&received](const forms::DownloadProgress& p) { received = p.received; };
      download = forms::StartDownload(std::move(request));
    });
    const std::string address = server.Address("/pifu/tubiao/x.exe");
    AnswerWatch watch(parent.get());
    road.send(*box, address);
    // A good part of the body has come, and the window answered meanwhile.
    constexpr std::uint64_t kSomeOfTheBody = 256 * 1024;
    test::PumpUntil(
        [&] {
          return (received >= kSomeOfTheBody && watch.answered() >= 3) || watch.unanswered() != 0;
        },
        kWaitLimit);
    watch.Stop();
    EXPECT_GE(received, kSomeOfTheBody) << road.what << ": the download did not go on";
    EXPECT_EQ(watch.unanswered(), 0) << road.what << ": the window stopped answering";
    EXPECT_EQ(handed, std::vector<std::string>{address}) << road.what;
    EXPECT_EQ(server.RequestedPaths(), std::vector<std::string>{"/pifu/tubiao/x.exe"})
        << road.what << ": the control fetched it too";
    forms::CancelDownload(download);
    DestroyWindow(box->Window());
  }
}

// A box that shows pages tells its owner where an address went instead.
TEST_F(WebBrowserTest, TellsItsOwnerThatAnAddressWentToTheDefaultBrowserOrFailed) {
  LocalHttpServer server;
  ASSERT_NE(server.port(), 0);
  test::LoopbackSocket closed;
  ASSERT_NE(closed.port(), 0);
  test::ShellOpenRecorder shell;
  ASSERT_TRUE(shell.installed());
  struct Case {
    const char* what;
    bool control;
    std::string address;
    forms::BrowserNoticeKind kind;
  } cases[] = {
      {"no control", false, server.Address("/a.shtml"),
       forms::BrowserNoticeKind::kOpenedInDefaultBrowser},
      {"a control without an engine", true, server.Address("/b.shtml"),
       forms::BrowserNoticeKind::kOpenedInDefaultBrowser},
      {"a refused connection", true, closed.Address("/c.shtml"), forms::BrowserNoticeKind::kFailed},
  };
  for (const Case& c : cases) {
    forms::ForgetControlCannotShowForTests();
    forms::SetWebBrowserClassForTests(c.control ? nullptr : &kUnregisteredClass);
    ParentWindow parent;
    forms::WebBrowserBox* box =
        forms::WebBrowserBox::Create(parent.get(), -504, -1144, 1912, 10000);
    ASSERT_NE(box, nullptr);
    std::vector<forms::BrowserNotice> notices;
    box->SetNoticeHandler([&notices](const forms::BrowserNotice& n) { notices.push_back(n); });
    box->Navigate(c.address.c_str());
    test::PumpUntil([&] { return !notices.empty(); }, kWaitLimit);
    test::PumpMessages(300);
    ASSERT_EQ(notices.size(), 1u) << c.what;
    EXPECT_EQ(notices[0].kind, c.kind) << c.what;
    EXPECT_EQ(notices[0].address, c.address) << c.what;
    if (c.kind == forms::BrowserNoticeKind::kFailed) {
      EXPECT_NE(notices[0].status, S_OK) << c.what;
    }
    const std::vector<std::string> opened = shell.TakeAddresses();
    EXPECT_EQ(opened.size(), c.kind == forms::BrowserNoticeKind::kOpenedInDefaultBrowser ? 1u : 0u)
        << c.what;
  }
}

// An active object of the test's own, given to the box's site as the
// control gives its own when it becomes UI-active.
class KeyTaker final : public IOleInPlaceActiveObject {
 public:
  explicit KeyTaker(HRESULT answer) : answer_(answer) {}
  std::vector<UINT> taken;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IOleWindow || iid == IID_IOleInPlaceActiveObject) {
      *object = static_cast<IOleInPlaceActiveObject*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // It lives on the test's stack: references are not counted.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetWindow(HWND*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG message) override {
    taken.push_back(message->message);
    return answer_;
  }
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }

 private:
  HRESULT answer_;
};

TEST_F(WebBrowserTest, KeysForTheControlGoToItsActiveObjectBeforeAnyoneElse) {
  ParentWindow parent;
  forms::WebBrowserBox* box = forms::WebBrowserBox::Create(parent.get(), 0, 0, 300, 200);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->HasControl());
  ASSERT_NE(box->ControlWindow(), nullptr);
  Microsoft::WRL::ComPtr<IOleObject> object;
  Microsoft::WRL::ComPtr<IOleClientSite> site;
  Microsoft::WRL::ComPtr<IOleInPlaceUIWindow> frame;
  ASSERT_HRESULT_SUCCEEDED(box->Browser()->QueryInterface(IID_PPV_ARGS(&object)));
  ASSERT_HRESULT_SUCCEEDED(object->GetClientSite(&site));
  ASSERT_HRESULT_SUCCEEDED(site.As(&frame));
  for (const HRESULT answer : {S_OK, S_FALSE}) {
    KeyTaker taker(answer);
    frame->SetActiveObject(&taker, nullptr);
    MSG key = {box->ControlWindow(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    EXPECT_EQ(forms::PreTranslateMessage(key), answer == S_OK);
    MSG character = {box->ControlWindow(), WM_CHAR, 'a', 0, 0, {0, 0}};
    forms::PreTranslateMessage(character);
    MSG mouse = {box->ControlWindow(), WM_LBUTTONDOWN, 0, 0, 0, {0, 0}};
    EXPECT_FALSE(forms::PreTranslateMessage(mouse));
    MSG elsewhere = {parent.get(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    EXPECT_FALSE(forms::PreTranslateMessage(elsewhere));
    EXPECT_EQ(taker.taken, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR}));
    frame->SetActiveObject(nullptr, nullptr);
  }
}

}  // namespace
