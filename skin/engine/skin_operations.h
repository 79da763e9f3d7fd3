// The skin object's table of operations, filled with the engine's parts.
#pragma once

#include "skin/core/skin_manager.h"

namespace skin {

// A new skin object with the engine's operation table.
SkinManager* NewSkinManager();

}  // namespace skin
