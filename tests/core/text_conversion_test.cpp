// Texts between UTF-8, the system code page and UTF-16.
#include <gtest/gtest.h>

#include "tests/support/test_windows.h"
#include "win32/text_conversion.h"

using namespace skin;

namespace {

TEST(AnsiToWide, EmptyAndNullTextsGiveTheTerminatorAlone) {
  for (const char* text : {"", static_cast<const char*>(nullptr)}) {
    const std::wstring wide = win32::AnsiToWide(text);
    EXPECT_EQ(wide.size(), 0u);
    EXPECT_EQ(wide.c_str()[0], L'\0');
  }
}

// The program's manifest sets the code page to UTF-8, so the Chinese texts
// of the sources pass the ANSI functions unchanged.
TEST(TextConversion, ChineseTextSurvivesTheAnsiWindowFunctions) {
  EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
  const char* utf8 = "糖果屋灵狐者杀敌图标";
  EXPECT_EQ(win32::Utf8ToAnsi(utf8), utf8);

  test::TestWindow window(0, 0, 200, 100);
  ASSERT_TRUE(IsWindow(window.get()));
  SetWindowTextA(window.get(), win32::Utf8ToAnsi(utf8).c_str());
  wchar_t read[64] = {};
  GetWindowTextW(window.get(), read, 64);
  EXPECT_EQ(std::wstring(read), std::wstring(L"糖果屋灵狐者杀敌图标"));
  EXPECT_EQ(win32::AnsiToWide(utf8), std::wstring(L"糖果屋灵狐者杀敌图标"));
}

}  // namespace
