// The program's start window.
#pragma once

#include "forms/form.h"

// Position (50, 50), 623x462, a fully transparent icon, no caption of its own.
inline constexpr int kMainWindowLeft = 50;
inline constexpr int kMainWindowTop = 50;
inline constexpr int kMainWindowWidth = 623;
inline constexpr int kMainWindowHeight = 462;

// The caption of the catalogue tab (UTF-8).
inline constexpr char kCatalogueTabCaption[] = "击杀图标";

forms::FormDescription MainWindowForm();
