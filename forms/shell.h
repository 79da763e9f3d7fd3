// The toolkit's two ways of talking to the user outside a form: a message
// box and opening an address in the default browser.
#pragma once

#include <string>

namespace forms {

// A task-modal box with the text (system code page), one OK button and the
// caption "信息："; returns when it is closed.
void ShowMessage(const char* text);

// Opens the address in the default browser (verb "open", normal window) and
// returns at once.
void OpenAddress(const char* address);

}  // namespace forms
