// The stand-in for the system's report of a window's DPI.
#include "tests/support/reported_dpi.h"

#include <cstdint>
#include <cstring>

namespace test {
namespace {

using GetProcAddressFunction = FARPROC(WINAPI*)(HMODULE, LPCSTR);
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

HWND g_window = nullptr;
UINT g_dpi = 0;
GetProcAddressFunction g_getProcAddress = nullptr;

// Goes through the saved original lookup, because the patched one would give back this very
// function. A system without GetDpiForWindow gives 0.
UINT WINAPI StandInGetDpiForWindow(HWND window) {
  if (window == g_window) return g_dpi;
  const auto system = reinterpret_cast<GetDpiForWindowFunction>(
      reinterpret_cast<void*>(g_getProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
  return system ? system(window) : 0;
}

FARPROC WINAPI StandInGetProcAddress(HMODULE module, LPCSTR name) {
  // A name whose high bits are clear is an ordinal.
  const bool byName = (reinterpret_cast<std::uintptr_t>(name) >> 16) != 0;
  // An ordinal is not a pointer to text, so strcmp must not be reached for one.
  if (byName && std::strcmp(name, "GetDpiForWindow") == 0) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&StandInGetDpiForWindow));
  }
  return g_getProcAddress(module, name);
}

}  // namespace

ReportedDpi::ReportedDpi(HWND window, int dpi)
    : patch_("kernel32.dll", "GetProcAddress",
             reinterpret_cast<const void*>(&StandInGetProcAddress)) {
  g_getProcAddress = patch_.original<GetProcAddressFunction>();
  g_window = window;
  g_dpi = static_cast<UINT>(dpi);
}

ReportedDpi::~ReportedDpi() { g_window = nullptr; }

}  // namespace test
