// Finding the items of an attached window: caption buttons by id, the
// centres of their hit rectangles, in window and in screen coordinates.
#pragma once

#include <windows.h>

#include <cstdint>

#include "skin/core/window_registry.h"

namespace test {

// The 1-based position of the caption button with the id, or -1.
inline std::int32_t PositionOfButton(HWND window, std::int32_t id) {
  const skin::WindowRecord& record = *skin::FindRecord(window);
  for (std::int32_t position = 1; position <= record.nItemCount; ++position) {
    const skin::SkinItem& item = record.Item(position);
    if (item.nType == skin::kCaptionButtonItem && item.nId == id) return position;
  }
  return -1;
}

// The centre of the item's hit rectangle, window coordinates (which are
// client coordinates too: the whole window is client area).
inline POINT CentreOf(const skin::SkinItem& item) {
  return {item.rcItem->left + item.nWidth / 2, item.rcItem->top + item.nHeight / 2};
}

inline POINT CentreOfButton(HWND window, std::int32_t id) {
  return CentreOf(skin::FindRecord(window)->Item(PositionOfButton(window, id)));
}

// A point of the window in screen coordinates, as non-client messages and
// WM_NCHITTEST carry it.
inline POINT ScreenPoint(HWND window, POINT point) {
  RECT r;
  GetWindowRect(window, &r);
  return {r.left + point.x, r.top + point.y};
}

// Screen coordinates packed as WM_NCHITTEST and the non-client mouse
// messages have them: signed 16-bit halves.
inline LPARAM ScreenLParam(POINT screen) {
  return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(screen.x)),
                    static_cast<WORD>(static_cast<SHORT>(screen.y)));
}

}  // namespace test
