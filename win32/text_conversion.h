// Texts between the three encodings the program meets: UTF-8 (its sources),
// the system code page (every ANSI Win32 call) and UTF-16 (GDI+, COM, the
// wide Win32 calls).
#pragma once

#include <string>

namespace win32 {

// The text in the system code page converted to UTF-16. A null text counts
// as empty; the result of an empty text is the single terminating zero.
std::wstring AnsiToWide(const char* text);

// A UTF-16 text in the system code page; characters the code page lacks
// come out as the system's default character. Null counts as empty.
std::string WideToAnsi(const wchar_t* text);

// A UTF-8 text in the system code page, for handing the program's own texts
// to the ANSI functions. The identity when the code page is UTF-8 (the
// program's manifest asks for that on Windows 10 1903 and later); on older
// systems the Chinese code page GBK, say.
std::string Utf8ToAnsi(const char* text);

// UTF-8 bytes, zeros among them, as UTF-16; what is no well-formed UTF-8
// comes out as U+FFFD (the replacement character), as MultiByteToWideChar
// gives it.
std::wstring Utf8BytesToWide(const std::string& bytes);

// Cuts the text to at most `length` UTF-16 units, never between the two
// halves of a surrogate pair.
void CutToLength(std::wstring& text, int length);

}  // namespace win32
