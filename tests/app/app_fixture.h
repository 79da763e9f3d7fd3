// The application's main window loaded in the test process, as start-up
// loads it.
#pragma once

#include <ole2.h>

#include "app/main_window.h"
#include "forms/form.h"
#include "skin/core/window_properties.h"
#include "tests/support/test_windows.h"

namespace test {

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

}  // namespace test
