// The name a downloaded file is saved under: a plain, safe file name taken
// from the address, and the first variant of it that no file in the folder
// has yet.
#pragma once

#include <string>

namespace forms {

// The name used when the address gives nothing usable.
inline constexpr wchar_t kFallbackFileName[] = L"download.exe";
// Names are cut to this many UTF-16 units, the extension kept.
inline constexpr int kLongestFileName = 100;
// The suffix of the file a download writes into until it is complete.
inline constexpr wchar_t kPartialFileSuffix[] = L".part";

// The last segment of the address's path (the query and the fragment left
// out), percent-decoded as UTF-8, made into a plain file name of the
// folder it is saved in: no path separators or other characters Windows
// refuses in a name, no control or direction-changing characters, no dots
// or blanks at either end (so never "." or ".."), not a device name (CON,
// NUL, COM1, ... get a "_" in front), at most kLongestFileName units.
// kFallbackFileName when nothing remains. The address is in the system
// code page.
std::wstring SafeFileName(const char* address);

// Whether the address names a Windows program: the last segment of its
// path, read as SafeFileName reads it, ends in ".exe" (in any case).
bool NamesProgram(const char* address);

// The name itself if neither "name" nor "name.part" exists in the folder,
// else the first of "stem (2).ext", "stem (3).ext", ... that is free that
// way. Empty when a few thousand are all taken.
std::wstring UnusedFileName(const std::wstring& folder, const std::wstring& name);

}  // namespace forms
