// Conversions between UTF-8, the system code page and UTF-16.
#include "win32/text_conversion.h"

#include <windows.h>

#include <vector>

namespace win32 {
namespace {

std::wstring ToWide(UINT codePage, const char* text) {
  if (!text) text = "";
  // Both calls take the whole input with its terminator, so the count
  // includes the terminating zero.
  const int count = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
  if (count <= 0) return std::wstring();
  std::vector<wchar_t> buffer(static_cast<size_t>(count));
  MultiByteToWideChar(codePage, 0, text, -1, buffer.data(), count);
  // Building from the pointer stops at the first zero, so the counted terminator stays out: "ab"
  // gives a count of 3 and a string of length 2.
  return std::wstring(buffer.data());
}

std::string FromWide(UINT codePage, const wchar_t* text) {
  if (!text) text = L"";
  const int count = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (count <= 0) return std::string();
  std::vector<char> buffer(static_cast<size_t>(count));
  WideCharToMultiByte(codePage, 0, text, -1, buffer.data(), count, nullptr, nullptr);
  return std::string(buffer.data());
}

}  // namespace

std::wstring AnsiToWide(const char* text) { return ToWide(CP_ACP, text); }

std::string WideToAnsi(const wchar_t* text) { return FromWide(CP_ACP, text); }

std::wstring Utf8BytesToWide(const std::string& bytes) {
  if (bytes.empty()) return std::wstring();
  const int length = static_cast<int>(bytes.size());
  // An explicit length instead of -1 carries zeros inside the bytes through and keeps the
  // terminator out of the count.
  const int count = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), length, nullptr, 0);
  if (count <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), length, &text[0], count);
  return text;
}

void CutToLength(std::wstring& text, int length) {
  // Cast to size_t, a negative length would become huge and nothing would be cut.
  if (length < 0) length = 0;
  if (text.size() <= static_cast<size_t>(length)) return;
  size_t end = static_cast<size_t>(length);
  // With length 3 and a pair at indices 2 and 3, text[2] is the high half, so end drops to 2 and
  // the whole pair goes.
  if (end > 0 && IS_HIGH_SURROGATE(text[end - 1])) --end;
  text.resize(end);
}

std::string Utf8ToAnsi(const char* text) {
  if (!text) return std::string();
  if (GetACP() == CP_UTF8) return std::string(text);
  // The temporary wide string lives until the full expression ends, so its c_str() stays valid
  // throughout FromWide.
  return FromWide(CP_ACP, ToWide(CP_UTF8, text).c_str());
}

}  // namespace win32
