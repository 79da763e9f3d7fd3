// Tooltips over the caption buttons and tabs: one tooltip control per
// attached window, its tools kept in step with the items' boxes at every
// render ("最小化", "最大化" or "还原" by the window's state, a tab's
// caption, ...).
#pragma once

#include <windows.h>

#include <string>

#include "skin/core/window_registry.h"

namespace skin {

// The tooltip text of an item, or an empty text for items without one (the
// status text).
std::wstring TooltipTextOf(const SkinItem& item);

// Gives the window's tooltip control, once it has one, one tool per visible
// caption button and tab, at the item's box.
void SyncTooltips(HWND window, WindowRecord& record);

// Hands a mouse message (window coordinates) to the window's tooltip
// control, which shows and hides the tips from them. The control is made
// when the mouse first comes: a window that is never pointed at pays for
// none, and start-up makes no extra window.
void RelayToTooltip(HWND window, WindowRecord& record, UINT message, int x, int y);

}  // namespace skin
