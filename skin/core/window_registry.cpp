// Records of attached windows and their items.
#include "skin/core/window_registry.h"

std::unique_ptr<RECT> MakeRect(LONG left, LONG top, LONG right, LONG bottom) {
  return std::make_unique<RECT>(RECT{left, top, right, bottom});
}
