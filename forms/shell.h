// The toolkit's ways of talking to the user outside a form: message boxes,
// opening an address in the default browser and opening a file.
#pragma once

#include <string>

namespace forms {

// A task-modal box with the text (system code page), one OK button and the
// caption "信息："; returns when it is closed.
void ShowMessage(const char* text);

// A task-modal box with the text (system code page), the buttons Yes and
// No and the caption "信息："; true when Yes was chosen.
bool AskYesNo(const char* text);

// Opens a local file with the shell's verb "open" (a program runs), from
// its own folder; false when the shell could not.
bool OpenFile(const std::wstring& path);

// Whether the address (system code page) is an absolute web address: the
// scheme http or https, "//" and a host, and no blank, control character or
// quotation mark anywhere. Anything else (file: addresses, local and UNC
// paths, other protocols, relative or malformed addresses) is not.
bool IsWebAddress(const char* address);

// Told of every address the toolkit refused to hand to the system, in the
// system code page; the text lives for the call only.
using RefusedAddressHandler = void (*)(const char* address);

// The one handler (nullptr: none); a later registration replaces an earlier
// one.
void SetRefusedAddressHandler(RefusedAddressHandler handler);

// Opens a web address in the default browser (verb "open", normal window)
// and returns at once, true. Any other address is refused: nothing is
// started, the refused-address handler is told, and the result is false.
bool OpenAddress(const char* address);

// Tells the refused-address handler, if one is registered.
void ReportRefusedAddress(const char* address);

}  // namespace forms
