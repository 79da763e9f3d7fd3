// The toolkit's ways of talking to the user outside a form: message boxes,
// opening an address in the default browser and opening a file.
#pragma once

#include <windows.h>

#include <string>

namespace forms {

// Message boxes with the text (system code page) and the caption "信息：";
// each returns when the box is closed. A box with an owner is modal to it
// (the owner is disabled meanwhile) and centred on it; with no owner it is
// task-modal (every window of the thread is disabled).

// One OK button.
void ShowMessage(HWND owner, const char* text);

// A failure: the error icon and one OK button.
void ShowError(HWND owner, const char* text);

// A failure the user may try again: the error icon, Retry (the default) and
// Cancel; true when Retry was chosen.
bool AskRetry(HWND owner, const char* text);

// A question: the question icon, Yes and No, No the default button (Enter
// alone never says Yes); true when Yes was chosen.
bool AskYesNo(HWND owner, const char* text);

// The box open over the owner now (its last active popup), brought to the
// front; false when none is open.
bool BringBoxForward(HWND owner);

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
