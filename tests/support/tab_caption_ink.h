// Where a tab's caption puts its ink: what the frame of an attached window
// shows in the tab's box with the caption and without it, compared.
#pragma once

#include <windows.h>

#include <algorithm>
#include <optional>

#include "skin/core/skin_manager.h"
#include "skin/core/window_registry.h"
#include "tests/support/attached_window.h"
#include "tests/support/test_windows.h"

namespace test {

// The room between the caption's ink (its halo included) and the edges of
// the tab's box, in pixels; no ink at all leaves every field -1.
struct CaptionRoom {
  int left = -1, right = -1, bottom = -1;
  int inkWidth = 0;
  int tabWidth = 0;
};

inline const skin::SkinItem* FirstTab(HWND window) {
  const skin::WindowRecord* record = skin::FindRecord(window);
  if (!record) return nullptr;
  for (const auto& item : record->Items) {
    if (item->nType == skin::kTabItem) return item.get();
  }
  return nullptr;
}

// Two windows of the window's size at the session's DPI, one with a tab
// of that caption and one with a tab of none; the tab's box in both caches.
inline CaptionRoom CaptionRoomOf(const char* caption, int width, int height) {
  AttachedWindow with(100, 100, width, height), without(100, 100, width, height);
  if (!with.Attach() || !without.Attach()) return {};
  skin::Skin().AddTab(with.get(), caption, nullptr, 0, std::nullopt, std::nullopt);
  skin::Skin().AddTab(without.get(), "", nullptr, 0, std::nullopt, std::nullopt);
  const skin::SkinItem* tab = FirstTab(with.get());
  if (!tab) return {};
  const Pixels shown = ReadPixels(with.cache(), tab->nLeft, tab->nTop, tab->nWidth, tab->nHeight);
  const Pixels bare = ReadPixels(without.cache(), tab->nLeft, tab->nTop, tab->nWidth, tab->nHeight);
  CaptionRoom room;
  room.tabWidth = tab->nWidth;
  int first = -1, last = -1, lowest = -1;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      if (shown.at(x, y) == bare.at(x, y)) continue;
      first = first < 0 ? x : std::min(first, x);
      last = std::max(last, x);
      lowest = std::max(lowest, y);
    }
  }
  if (first < 0) return room;
  room.left = first;
  room.right = shown.width - 1 - last;
  room.bottom = shown.height - 1 - lowest;
  room.inkWidth = last - first + 1;
  return room;
}

}  // namespace test
