// What the program asks the shell to open, recorded instead of started
// (ShellExecuteA and ShellExecuteW).
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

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

inline HINSTANCE WINAPI RecordShellOpen(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT show) {
  g_shellOpens.push_back({verb ? verb : "", file ? file : "", show});
  constexpr UINT_PTR kDone = 33;  // above 32: success
  return reinterpret_cast<HINSTANCE>(kDone);
}

// What the program asked of ShellExecuteW, its texts in UTF-8.
inline std::vector<ShellOpen> g_wideShellOpens;

inline std::string Utf8Of(LPCWSTR text) {
  if (!text) return std::string();
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size > 0 ? size : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  out.resize(out.size() - 1);
  return out;
}

inline HINSTANCE WINAPI RecordWideShellOpen(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR,
                                            INT show) {
  g_wideShellOpens.push_back({Utf8Of(verb), Utf8Of(file), show});
  constexpr UINT_PTR kDone = 33;  // above 32: success
  return reinterpret_cast<HINSTANCE>(kDone);
}

class ShellOpenRecorder {
 public:
  ShellOpenRecorder() {
    g_shellOpens.clear();
    g_wideShellOpens.clear();
  }
  ~ShellOpenRecorder() {
    g_shellOpens.clear();
    g_wideShellOpens.clear();
  }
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
  // The addresses opened so far, sorted, once there are at least count of
  // them or the wait limit is over.
  std::vector<std::string> WaitForAddresses(size_t count) const {
    PumpUntil([count] { return g_shellOpens.size() >= count; });
    std::vector<std::string> addresses;
    for (const ShellOpen& open : g_shellOpens) addresses.push_back(open.address);
    std::sort(addresses.begin(), addresses.end());
    return addresses;
  }
  // The files and addresses given to ShellExecuteW (UTF-8).
  bool installedWide() const { return widePatch_.patched(); }
  const std::vector<ShellOpen>& wideOpens() const { return g_wideShellOpens; }

 private:
  ImportPatch patch_{"shell32.dll", "ShellExecuteA",
                     reinterpret_cast<const void*>(&RecordShellOpen)};
  ImportPatch widePatch_{"shell32.dll", "ShellExecuteW",
                         reinterpret_cast<const void*>(&RecordWideShellOpen)};
};

}  // namespace test
