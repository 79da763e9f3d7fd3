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

// The main window's status bar, texts in the system code page. A lasting
// text stays until another replaces it (a download's progress); a passing
// one gives way to the community notice after the time given, or at the
// user's next action in the catalogue (EndPassingStatus), whichever comes
// first. Nothing happens while there is no main window.
void ShowStatus(const std::string& text);
void ShowPassingStatus(const std::string& text, UINT milliseconds);
void EndPassingStatus();
