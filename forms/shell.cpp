// Message box and default browser.
#include "forms/shell.h"

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace forms {

std::wstring WideFromCodePage(const char* text) {
  if (!text) return std::wstring();
  const int count = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (count <= 0) return std::wstring();
  std::vector<wchar_t> wide(static_cast<size_t>(count));
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), count);
  return std::wstring(wide.data());
}

void ShowMessage(const char* text) {
  // The caption is the toolkit's own text, so it goes in as UTF-16 whatever
  // the system code page is.
  MessageBoxW(nullptr, WideFromCodePage(text).c_str(), L"信息：", MB_OK | MB_TASKMODAL);
}

void OpenAddress(const char* address) {
  ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace forms
