// A window's DPI as the system reports it, stood in for by a test: a Wine
// session has one DPI, so a test that moves a window to a display of
// another scale also makes the system's report (GetDpiForWindow) say so.
#pragma once

#include <windows.h>

#include "tests/support/import_patch.h"

namespace test {

// For the length of a scope, GetDpiForWindow as the program looks it up
// (GetProcAddress) reports `dpi` for the window; other windows get the
// system's answer. One at a time.
class ReportedDpi {
 public:
  ReportedDpi(HWND window, int dpi);
  ~ReportedDpi();
  ReportedDpi(const ReportedDpi&) = delete;
  ReportedDpi& operator=(const ReportedDpi&) = delete;

  // Whether the program's lookups go through the stand-in.
  bool installed() const { return patch_.patched(); }

 private:
  ImportPatch patch_;
};

}  // namespace test
