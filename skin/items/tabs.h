// The status text, the tabs with their page windows, and the routines of the
// help and main-menu buttons.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "skin/core/window_registry.h"

namespace skin {

void SetStatusText(HWND window, const char* text);

// Adds a tab (60 x 52 at the next place of the row, y 27) with the caption,
// an icon from the icon data (4 bytes: an icon handle; otherwise an ICO file
// whose first image is taken; neither: the default item icon), a page window
// and a routine run on a click. The first tab is drawn selected but its page
// stays hidden until the tab is selected. 0 when the window is not attached.
std::int32_t AddTab(HWND window, const char* caption, const void* iconData, std::size_t iconSize,
                    std::optional<HWND> page, std::optional<EventRoutine> routine);

// Selects every tab bearing the caption and shows its page; 0 when none does.
std::int32_t SelectTab(HWND window, const char* caption);

// Removes the first tab bearing the caption; 0 when none does.
std::int32_t RemoveTab(HWND window, const char* caption);

// These work on any window of the calling thread, attached or not.
void SetHelpClickHandler(HWND window, EventRoutine routine);
void SetMainMenuClickHandler(HWND window, EventRoutine routine);

// Hides the other tabs' pages and shows the page of the tab at position.
void SwitchPage(HWND window, std::int32_t position);

// The tab at position becomes the selected one: drawn selected, its page
// shown; every other tab that was selected is drawn plain. Selecting by
// caption and by a click both come here.
void SelectTabAt(HWND window, WindowRecord& record, std::int32_t position);

// Fits the page shown into the client panel between banner and status bar.
void PlacePageWindow(HWND window);

}  // namespace skin
