// The application's main window loaded in the test process, as start-up
// loads it.
#pragma once

#include <ole2.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "forms/form.h"
#include "forms/web_browser.h"
#include "skin/core/window_properties.h"
#include "tests/support/import_patch.h"
#include "tests/support/test_windows.h"

namespace test {

// What the program asked the shell to open while a ShellOpenRecorder
// lived: the program's own calls of ShellExecuteA are recorded and answered
// as done, and nothing is started.
struct ShellOpen {
  std::string verb;
  std::string address;
  int show;
};

inline std::vector<ShellOpen> g_shellOpens;

inline HINSTANCE WINAPI RecordShellOpen(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR,
                                        INT show) {
  g_shellOpens.push_back({verb ? verb : "", file ? file : "", show});
  constexpr UINT_PTR kDone = 33;  // above 32: success
  return reinterpret_cast<HINSTANCE>(kDone);
}

class ShellOpenRecorder {
 public:
  ShellOpenRecorder() { g_shellOpens.clear(); }
  ~ShellOpenRecorder() { g_shellOpens.clear(); }
  ShellOpenRecorder(const ShellOpenRecorder&) = delete;
  ShellOpenRecorder& operator=(const ShellOpenRecorder&) = delete;

  bool installed() const { return patch_.patched(); }
  // The addresses opened since the last call, oldest first.
  std::vector<std::string> TakeAddresses() {
    std::vector<std::string> addresses;
    for (const ShellOpen& open : g_shellOpens) addresses.push_back(open.address);
    g_shellOpens.clear();
    return addresses;
  }
  const std::vector<ShellOpen>& opens() const { return g_shellOpens; }

 private:
  ImportPatch patch_{"shell32.dll", "ShellExecuteA",
                     reinterpret_cast<const void*>(&RecordShellOpen)};
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OleInitialize(nullptr);
    EnsureSkin();
    main_ = &forms::LoadForm(MainWindowForm());
    PumpMessages(50);
  }
  void TearDown() override {
    for (HWND window : extraWindows_) {
      if (IsWindow(window)) DestroyWindow(window);
    }
    if (IsWindow(main_->Window())) DestroyWindow(main_->Window());
    PumpMessages();
  }
  HWND main() const { return main_->Window(); }
  HWND page() const { return skin::ReadPropAs<HWND>(main(), skin::prop::kPageWindow); }

  forms::Form* main_ = nullptr;
  std::vector<HWND> extraWindows_;
};

// The main window on a machine whose web-browser control cannot be made:
// every browser box then hands its address to the default browser, where a
// ShellOpenRecorder sees it.
class MainWindowWithoutBrowserControlTest : public MainWindowTest {
 protected:
  void SetUp() override {
    forms::SetWebBrowserClassForTests(&kUnregisteredClass);
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    forms::SetWebBrowserClassForTests(nullptr);
  }

  // No class of that name exists.
  static constexpr CLSID kUnregisteredClass = {
      0x3d9a61c4, 0x2b7e, 0x4f15, {0x8c, 0x0a, 0x5e, 0x47, 0xd1, 0x93, 0x26, 0xb8}};
  ShellOpenRecorder shell_;
};

}  // namespace test
