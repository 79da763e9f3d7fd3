// The program's one skin object; the engine fills its table in
// (skin/engine/skin_operations).
#include "skin/core/skin_manager.h"

namespace skin {

SkinManager* g_skinManager = nullptr;

}  // namespace skin
