// Records of attached windows, their items, and the small window helpers
// every part of the engine shares.
#include "skin/core/window_registry.h"

#include <algorithm>
#include <vector>

#include "skin/core/window_properties.h"
#include "skin/core/window_state.h"

namespace skin {

// Keeps one record per attached window in a vector, found by window handle, and offers the helpers
// that work on records, styles and window text. AddItem fills a record and hands out the 1-based
// positions and serials by which items are found later. RemoveRecord drops a record and renumbers
// the ones behind it, and ForgetDeadWindows runs it for each window that is gone. Message
// forwarding goes through the separate per-window state, so it does not depend on a record.
WindowRegistry* g_windowRegistry = nullptr;

std::unique_ptr<RECT> MakeRect(LONG left, LONG top, LONG right, LONG bottom) {
  return std::make_unique<RECT>(RECT{left, top, right, bottom});
}

bool IsWindowOfThisThread(HWND window) {
  return IsWindow(window) && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

// A matching handle is not enough: handles get reused, so a record whose window is gone or belongs
// to another thread gives null. The pointer is good only until the record is removed.
WindowRecord* FindRecord(HWND window) {
  if (!g_windowRegistry || !window) return nullptr;
  for (const auto& record : g_windowRegistry->records) {
    if (record->hWnd == window) return IsWindowOfThisThread(window) ? record.get() : nullptr;
  }
  return nullptr;
}

bool HasMaximizeButtons(const WindowRecord& record) {
  auto isButton = [&record](std::int32_t position, std::int32_t id) {
    const SkinItem& item = record.Item(position);
    return item.nType == kCaptionButtonItem && item.nId == id;
  };
  // The count is tested first because Item does no range check: with fewer than three items,
  // position 3 would read past the vector.
  return record.nItemCount >= kRestoreItem && isButton(kMaximizeItem, kMaximizeButton) &&
         isButton(kRestoreItem, kRestoreButton);
}

void RemoveRecord(HWND window) {
  if (!g_windowRegistry) return;
  auto& records = g_windowRegistry->records;
  const auto found =
      std::find_if(records.begin(), records.end(),
                   [window](const std::unique_ptr<WindowRecord>& r) { return r->hWnd == window; });
  if (found != records.end()) records.erase(found);
  // Its old position would name another window's record now.
  if (IsWindow(window)) WriteProp(window, prop::kRegistryIndex, 0);
  // Removing the second of three records moves the third to slot 1, so its property goes from 3 to
  // 2.
  for (size_t i = 0; i < records.size(); ++i) {
    WriteProp(records[i]->hWnd, prop::kRegistryIndex, static_cast<std::intptr_t>(i + 1));
  }
}

void ForgetDeadWindows() {
  if (g_windowRegistry) {
    std::vector<HWND> dead;
    for (const auto& record : g_windowRegistry->records) {
      const bool ours = record->threadId == GetCurrentThreadId();
      if (ours && !IsWindowOfThisThread(record->hWnd)) dead.push_back(record->hWnd);
    }
    for (HWND window : dead) RemoveRecord(window);
  }
  ForgetStatesOfDeadWindows();
}

void ForgetPage(HWND page) {
  if (!g_windowRegistry || !page) return;
  for (const auto& record : g_windowRegistry->records) {
    for (const auto& item : record->Items) {
      if (item->hWndPage == page) item->hWndPage = nullptr;
    }
    if (record->hWndShownPage == page) {
      record->hWndShownPage = nullptr;
      if (IsWindow(record->hWnd)) WritePropAs<HWND>(record->hWnd, prop::kPageWindow, nullptr);
    }
  }
}

// A linear search; serials start at 1, so 0 matches no item made by AddItem.
std::int32_t WindowRecord::PositionOf(std::uint64_t serial) const {
  for (size_t i = 0; i < Items.size(); ++i) {
    if (Items[i]->nSerial == serial) return static_cast<std::int32_t>(i + 1);
  }
  return 0;
}

std::int32_t AddItem(WindowRecord& record, std::int32_t type, std::int32_t id, std::int32_t left,
                     std::int32_t top, std::int32_t width, std::int32_t height, const char* text,
                     std::optional<HICON> icon) {
  auto item = std::make_unique<SkinItem>();
  item->nLeft = left;
  item->nTop = top;
  item->nWidth = width;
  item->nHeight = height;
  item->nType = type;
  item->nId = id;
  if (text) item->szText = std::string(text);
  item->hIcon = icon.value_or(nullptr);
  // Right and bottom are exclusive edges: left 10 with width 20 gives right 30.
  item->rcItem = MakeRect(left, top, left + width, top + height);
  // One counter serves all records, so a serial is not reused when an item or its window goes.
  static std::uint64_t lastSerial = 0;
  item->nSerial = ++lastSerial;
  item->nIndex = ++record.nItemCount;
  // The count was raised just before, so this adds one empty slot at the back, which the next line
  // fills; count and vector size must stay equal.
  record.Items.resize(static_cast<size_t>(record.nItemCount));
  record.Items.back() = std::move(item);
  return record.nItemCount;
}

bool SetStyleBits(HWND window, LONG clearBits, LONG setBits, UINT frameFlags) {
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  // Clearing comes first, so a bit named in both masks ends up set.
  const LONG changed = (style & ~clearBits) | setBits;
  if (changed == style) return false;
  SetWindowLongA(window, GWL_STYLE, changed);
  if (frameFlags) {
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | frameFlags);
  }
  return true;
}

LRESULT CallPreviousProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const WindowState* state = FindWindowState(window);
  if (!state || !state->previousProc) return DefWindowProcA(window, message, wParam, lParam);
  return CallWindowProcA(state->previousProc, window, message, wParam, lParam);
}

RECT GetWindowSize(HWND window, int* width, int* height) {
  // Zeroed so that a failed call yields an empty rectangle and zero sizes.
  RECT rect = {};
  GetWindowRect(window, &rect);
  if (width) *width = rect.right - rect.left;
  if (height) *height = rect.bottom - rect.top;
  return rect;
}

std::string GetWindowTextCopy(HWND window) {
  // The count the copy returns, never the length the window claims: a
  // window's own procedure answers both, and may lie.
  char buffer[kMaxWindowTextLength + 1];
  // The size passed includes the terminating null, the count returned does not.
  const int copied = GetWindowTextA(window, buffer, kMaxWindowTextLength + 1);
  if (copied <= 0) return std::string();
  return std::string(buffer, static_cast<size_t>(std::min(copied, kMaxWindowTextLength)));
}

}  // namespace skin
