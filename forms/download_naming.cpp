// Safe names for downloaded files.
#include "forms/download_naming.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <string>

#include "win32/text_conversion.h"

namespace forms {
namespace {

// What takes the place of every character a name may not hold.
constexpr wchar_t kReplacement = L'_';
// An extension longer than this is no extension worth keeping whole.
constexpr size_t kLongestExtension = 16;
// "name (2)" up to "name (9999)".
constexpr int kHighestNumber = 9999;

int HexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// %XX escapes are UTF-8 bytes; everything else stays as it is.
std::wstring PercentDecoded(const std::wstring& text) {
  std::wstring out;
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    const int high = text[i] == L'%' && i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
    if (low >= 0) {
      bytes += static_cast<char>(high * 16 + low);
      i += 2;
      continue;
    }
    out += win32::Utf8BytesToWide(bytes);
    bytes.clear();
    out += text[i];
  }
  out += win32::Utf8BytesToWide(bytes);
  return out;
}

// The last segment of the address's path, the query and fragment cut off.
// Browsers read a backslash in a web address as a slash, so it separates
// segments too.
std::wstring LastPathSegment(const std::wstring& address) {
  size_t start = address.find(L"://");
  start = start == std::wstring::npos ? 0 : start + 3;
  const size_t pathStart = address.find_first_of(L"/\\?#", start);
  if (pathStart == std::wstring::npos) return std::wstring();
  const size_t pathEnd = std::min(address.find_first_of(L"?#", pathStart), address.size());
  const std::wstring path = address.substr(pathStart, pathEnd - pathStart);
  const size_t lastSeparator = path.find_last_of(L"/\\");
  return lastSeparator == std::wstring::npos ? path : path.substr(lastSeparator + 1);
}

// Characters Windows refuses in names, control characters, and those that
// change the direction of the text around them (a name could show as
// "exe.txt" and be an .exe).
bool IsForbidden(wchar_t c) {
  constexpr wchar_t kNoUtf8 = 0xFFFD;  // what escaped bytes that were no UTF-8 became
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == kNoUtf8) return true;
  if (std::wstring(L"<>:\"/\\|?*").find(c) != std::wstring::npos) return true;
  return c == 0x061C || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF;
}

// Windows drops dots and blanks at the end of a name; at the start they
// make "." and ".." or hidden names.
void TrimDotsAndBlanks(std::wstring& name) {
  const size_t first = name.find_first_not_of(L". ");
  if (first == std::wstring::npos) {
    name.clear();
    return;
  }
  name.erase(0, first);
  name.erase(name.find_last_not_of(L". ") + 1);
}

// The position of the extension's dot, or npos for a name without one.
size_t ExtensionDot(const std::wstring& name) {
  const size_t dot = name.rfind(L'.');
  return dot == 0 ? std::wstring::npos : dot;
}

void CutToLongest(std::wstring& name) {
  if (name.size() <= static_cast<size_t>(kLongestFileName)) return;
  const size_t dot = ExtensionDot(name);
  std::wstring extension;
  if (dot != std::wstring::npos && name.size() - dot <= kLongestExtension) {
    extension = name.substr(dot);
  }
  std::wstring stem = name.substr(0, name.size() - extension.size());
  win32::CutToLength(stem, kLongestFileName - static_cast<int>(extension.size()));
  TrimDotsAndBlanks(stem);
  name = stem + extension;
}

// CON, NUL, COM1 and the rest name devices in every folder, with any
// extension and blanks after them: "nul .txt" opens the null device.
bool IsDeviceName(const std::wstring& name) {
  std::wstring base = name.substr(0, name.find(L'.'));
  base.erase(base.find_last_not_of(L' ') + 1);
  for (wchar_t& c : base) c = static_cast<wchar_t>(std::towupper(c));
  static const wchar_t* const kDevices[] = {L"CON",    L"PRN",     L"AUX",   L"NUL",
                                            L"CONIN$", L"CONOUT$", L"CLOCK$"};
  for (const wchar_t* device : kDevices) {
    if (base == device) return true;
  }
  if (base.size() != 4) return false;
  const std::wstring kind = base.substr(0, 3);
  const wchar_t digit = base[3];
  // The superscript digits count as port numbers too.
  const bool number =
      (digit >= L'1' && digit <= L'9') || digit == 0x00B9 || digit == 0x00B2 || digit == 0x00B3;
  return (kind == L"COM" || kind == L"LPT") && number;
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

std::wstring SafeFileName(const char* address) {
  std::wstring name = PercentDecoded(LastPathSegment(win32::AnsiToWide(address)));
  for (wchar_t& c : name) {
    if (IsForbidden(c)) c = kReplacement;
  }
  TrimDotsAndBlanks(name);
  CutToLongest(name);
  if (name.empty()) return kFallbackFileName;
  if (IsDeviceName(name)) {
    name.insert(name.begin(), kReplacement);
    CutToLongest(name);
  }
  return name;
}

bool NamesProgram(const char* address) {
  if (!address) return false;
  std::wstring name = PercentDecoded(LastPathSegment(win32::AnsiToWide(address)));
  TrimDotsAndBlanks(name);
  constexpr wchar_t kProgramExtension[] = L".exe";
  constexpr size_t kExtensionLength = sizeof kProgramExtension / sizeof *kProgramExtension - 1;
  if (name.size() <= kExtensionLength) return false;
  std::wstring extension = name.substr(name.size() - kExtensionLength);
  for (wchar_t& c : extension) c = static_cast<wchar_t>(std::towlower(c));
  return extension == kProgramExtension;
}

std::wstring UnusedFileName(const std::wstring& folder, const std::wstring& name) {
  const size_t dot = ExtensionDot(name);
  const std::wstring stem = name.substr(0, dot);
  const std::wstring extension = dot == std::wstring::npos ? L"" : name.substr(dot);
  for (int number = 1; number <= kHighestNumber; ++number) {
    std::wstring candidate = name;
    if (number != 1) {
      candidate = stem;
      candidate += L" (" + std::to_wstring(number) + L")";
      candidate += extension;
    }
    std::wstring path = folder;
    path += L"\\";
    path += candidate;
    if (!Exists(path) && !Exists(path + kPartialFileSuffix)) return candidate;
  }
  return std::wstring();
}

}  // namespace forms
