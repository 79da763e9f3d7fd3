// Message boxes, the default browser and opening files.
#include "forms/shell.h"

#include <windows.h>
#include <shellapi.h>
#include <wininet.h>

#include <algorithm>
#include <cstring>

#include "win32/scoped_handle.h"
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

// A box with an owner is centred on it by a CBT hook while MessageBox
// runs: MessageBox itself puts every box at the middle of the screen,
// whatever its owner. Only the box's first activation moves it; the user
// may move it afterwards. One per thread, and a box shown from inside
// another's modal loop keeps its own.
struct Centring {
  HWND owner = nullptr;
  win32::ScopedHook hook;
};
thread_local Centring* t_centring = nullptr;

constexpr wchar_t kDialogClass[] = L"#32770";
constexpr int kLongestClassName = 16;

bool IsBoxOf(HWND window, HWND owner) {
  wchar_t name[kLongestClassName] = {};
  GetClassNameW(window, name, kLongestClassName);
  return lstrcmpW(name, kDialogClass) == 0 && GetWindow(window, GW_OWNER) == owner;
}

// Over the owner's middle, kept inside the work area of the owner's
// monitor: a box half off the screen cannot be read.
void CentreOn(HWND box, HWND owner) {
  RECT boxRect = {}, ownerRect = {};
  if (IsIconic(owner) || !GetWindowRect(box, &boxRect) || !GetWindowRect(owner, &ownerRect)) {
    return;
  }
  const LONG width = boxRect.right - boxRect.left;
  const LONG height = boxRect.bottom - boxRect.top;
  LONG x = ownerRect.left + (ownerRect.right - ownerRect.left - width) / 2;
  LONG y = ownerRect.top + (ownerRect.bottom - ownerRect.top - height) / 2;
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) {
    const RECT& work = monitor.rcWork;
    x = std::max(work.left, std::min(x, work.right - width));
    y = std::max(work.top, std::min(y, work.bottom - height));
  }
  SetWindowPos(box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK CentringHook(int code, WPARAM wParam, LPARAM lParam) {
  Centring* centring = t_centring;
  if (code == HCBT_ACTIVATE && centring && centring->owner) {
    const auto box = reinterpret_cast<HWND>(wParam);
    if (IsBoxOf(box, centring->owner)) {
      CentreOn(box, centring->owner);
      centring->owner = nullptr;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The focus goes back where it was: a box gives it to no window, or to
// the owner itself, when it closes, and a keyboard user would have to start
// again from the first link. The caption is the toolkit's own text, so it
// goes in as UTF-16 whatever the system code page is.
int ShowBox(HWND owner, const char* text, UINT style) {
  const HWND focus = GetFocus();
  const HWND topLevel = owner && IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : nullptr;
  Centring centring;
  Centring* const outer = t_centring;
  if (topLevel) {
    centring.owner = topLevel;
    centring.hook.reset(SetWindowsHookExW(WH_CBT, CentringHook, nullptr, GetCurrentThreadId()));
    t_centring = &centring;
  }
  const int answer = MessageBoxW(topLevel, win32::AnsiToWide(text ? text : "").c_str(),
                                 kMessageCaption, style | (topLevel ? MB_APPLMODAL : MB_TASKMODAL));
  t_centring = outer;
  if (focus && IsWindow(focus) && GetFocus() != focus) SetFocus(focus);
  return answer;
}

}  // namespace

void ShowMessage(HWND owner, const char* text) { ShowBox(owner, text, MB_OK); }

void ShowError(HWND owner, const char* text) { ShowBox(owner, text, MB_OK | MB_ICONERROR); }

bool AskRetry(HWND owner, const char* text) {
  return ShowBox(owner, text, MB_RETRYCANCEL | MB_ICONERROR) == IDRETRY;
}

bool AskYesNo(HWND owner, const char* text) {
  return ShowBox(owner, text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

bool BringBoxForward(HWND owner) {
  if (!owner || !IsWindow(owner)) return false;
  const HWND popup = GetLastActivePopup(owner);
  if (!popup || popup == owner || !IsWindowVisible(popup)) return false;
  // Under another program's window the system may refuse the foreground:
  // the box then flashes instead.
  if (!SetForegroundWindow(popup)) FlashWindow(popup, TRUE);
  return true;
}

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
