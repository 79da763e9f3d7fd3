// The program's start window.
#pragma once

#include <string>

#include "forms/form.h"

// Position (50, 50), 623x462, a fully transparent icon, no caption of its own.
inline constexpr int kMainWindowLeft = 50;
inline constexpr int kMainWindowTop = 50;
inline constexpr int kMainWindowWidth = 623;
inline constexpr int kMainWindowHeight = 462;

// The caption of the catalogue tab (UTF-8).
inline constexpr char kCatalogueTabCaption[] = "击杀图标";

forms::FormDescription MainWindowForm();

// An address the toolkit refused to open is named in the main window's
// status bar ("已拒绝打开：" and the address, cut after this many characters)
// for this long (a timer of the main window); then the community notice
// comes back.
inline constexpr int kLongestShownAddress = 60;
inline constexpr UINT kRefusedAddressShownMilliseconds = 4000;

// The main window's status bar, texts in the system code page, in two
// layers. Underneath is the lasting text (the downloads' progress), or the
// community notice while there is none: ShowStatus sets it, an empty text
// brings the notice back. Over it, a passing text (something that just
// happened) takes the line for the time given, or a held one until it is
// replaced by another passing or held text. A passing one gives way to the
// lasting text when its time is over or at the user's next action in the
// catalogue (EndPassingStatus). A lasting
// text set meanwhile waits underneath: it never overwrites a passing or
// held one. Nothing happens while there is no main window.
void ShowStatus(const std::string& text);
void ShowPassingStatus(const std::string& text, UINT milliseconds);
void HoldStatus(const std::string& text);
void EndPassingStatus();
// Ends a held text: the lasting text shows.
void EndHeldStatus();

// The main window, the owner of the boxes its actions bring; null while
// there is none.
HWND MainWindowHandle();
