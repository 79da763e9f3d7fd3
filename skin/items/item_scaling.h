// A window's items at a new display scale.
#pragma once

#include <windows.h>

#include "skin/core/window_registry.h"

namespace skin {

// Gives the caption buttons and the tabs their boxes at `dpi`, lays the
// tabs out again in their order, and swaps the default tab icon of
// `oldDpi` for the one of `dpi`. Draws nothing: the render that follows
// does. (The status item takes its box from every render.)
void ScaleItems(WindowRecord& record, int oldDpi, int dpi);

}  // namespace skin
