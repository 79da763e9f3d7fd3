// Message box and default browser.
#include "forms/shell.h"

#include <windows.h>
#include <shellapi.h>

#include "win32/text_conversion.h"

namespace forms {

void ShowMessage(const char* text) {
  // The caption is the toolkit's own text, so it goes in as UTF-16 whatever
  // the system code page is.
  MessageBoxW(nullptr, win32::AnsiToWide(text).c_str(), L"信息：", MB_OK | MB_TASKMODAL);
}

void OpenAddress(const char* address) {
  ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace forms
