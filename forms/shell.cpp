// Message boxes, the default browser and opening files.
#include "forms/shell.h"

#include <windows.h>
#include <shellapi.h>
#include <wininet.h>

#include <cstring>

#include "win32/text_conversion.h"

namespace forms {
namespace {

// Longer addresses are refused: the shell and the browsers cut them anyway.
constexpr std::size_t kLongestAddress = INTERNET_MAX_URL_LENGTH;

RefusedAddressHandler g_refusedAddressHandler = nullptr;

constexpr wchar_t kMessageCaption[] = L"信息：";
// ShellExecute's results above this are successes.
constexpr INT_PTR kLastShellError = 32;

// Blanks, control characters and quotation marks have no place in an
// address; a quotation mark would also end the "%1" of the browser's
// command line and start arguments of its own.
bool HasOnlyAddressCharacters(const char* address) {
  for (const char* c = address; *c; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (byte <= ' ' || byte == 0x7F || byte == '"') return false;
  }
  return true;
}

bool SchemeIs(const URL_COMPONENTSA& parts, const char* scheme) {
  const std::size_t length = std::strlen(scheme);
  return parts.dwSchemeLength == length && _strnicmp(parts.lpszScheme, scheme, length) == 0;
}

// A task-modal box of the thread; the caption is the toolkit's own text, so
// it goes in as UTF-16 whatever the system code page is. The focus goes
// back where it was: a box without an owner gives it to no window when it
// closes, and a keyboard user would have to start again from the first
// link.
int ShowBox(const char* text, UINT buttons) {
  const HWND focus = GetFocus();
  const int answer = MessageBoxW(nullptr, win32::AnsiToWide(text).c_str(), kMessageCaption,
                                 buttons | MB_TASKMODAL);
  if (focus && IsWindow(focus) && GetFocus() != focus) SetFocus(focus);
  return answer;
}

}  // namespace

void ShowMessage(const char* text) { ShowBox(text, MB_OK); }

bool AskYesNo(const char* text) { return ShowBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES; }

bool OpenFile(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/");
  const std::wstring folder = separator == std::wstring::npos ? L"" : path.substr(0, separator);
  const HINSTANCE result = ShellExecuteW(nullptr, L"open", path.c_str(), nullptr,
                                         folder.empty() ? nullptr : folder.c_str(), SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > kLastShellError;
}

bool IsWebAddress(const char* address) {
  if (!address || !*address || std::strlen(address) > kLongestAddress ||
      !HasOnlyAddressCharacters(address)) {
    return false;
  }
  // Lengths of 1 with no buffers: the parser points into the address.
  URL_COMPONENTSA parts = {};
  parts.dwStructSize = sizeof parts;
  parts.dwSchemeLength = 1;
  parts.dwHostNameLength = 1;
  if (!InternetCrackUrlA(address, 0, 0, &parts)) return false;
  const bool web = SchemeIs(parts, "http") || SchemeIs(parts, "https");
  if (!web || !parts.lpszHostName || parts.dwHostNameLength == 0) return false;
  // The host must follow "//": a parser may read "http:host" or
  // "http:\\host" as naming one.
  return std::strncmp(address + parts.dwSchemeLength, "://", 3) == 0;
}

void SetRefusedAddressHandler(RefusedAddressHandler handler) { g_refusedAddressHandler = handler; }

void ReportRefusedAddress(const char* address) {
  if (g_refusedAddressHandler) g_refusedAddressHandler(address ? address : "");
}

bool OpenAddress(const char* address) {
  if (!IsWebAddress(address)) {
    ReportRefusedAddress(address);
    return false;
  }
  ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
  return true;
}

}  // namespace forms
