// The engine's properties are the window's own, under their names: what the
// engine writes, anyone reads by name, and the other way round.
#include <gtest/gtest.h>

#include <string>

#include "skin/core/window_properties.h"

using namespace skin;

namespace {

class WindowProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override { DestroyWindow(window_); }
  HWND window_ = nullptr;
};

TEST_F(WindowProperties, AreSharedWithReadersAndWritersByName) {
  const char* names[] = {prop::kCacheDC, prop::kRegistryIndex, prop::kBannerHeight, "Font"};
  std::intptr_t value = 0x1000;
  for (const char* name : names) {
    WriteProp(window_, name, ++value);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(GetPropA(window_, name)), value) << name;
    // A name built at run time, not the engine's own constant.
    const std::string copy = name;
    SetPropA(window_, copy.c_str(), reinterpret_cast<HANDLE>(value + 0x100));
    EXPECT_EQ(ReadProp(window_, name), value + 0x100) << name;
    EXPECT_EQ(ReadPropAs<HANDLE>(window_, copy.c_str()), reinterpret_cast<HANDLE>(value + 0x100));
    DeleteProp(window_, name);
    EXPECT_EQ(GetPropA(window_, name), nullptr) << name;
    EXPECT_EQ(ReadProp(window_, name), 0) << "absent reads 0";
  }
}

}  // namespace
