// Records of attached windows, their items, and the small window helpers
// every part of the engine shares.
#include "skin/core/window_registry.h"

#include <vector>

#include "skin/core/window_properties.h"

namespace skin {

WindowRegistry* g_windowRegistry = nullptr;

std::unique_ptr<RECT> MakeRect(LONG left, LONG top, LONG right, LONG bottom) {
  return std::make_unique<RECT>(RECT{left, top, right, bottom});
}

WindowRecord* FindRecord(HWND window) {
  const std::intptr_t index = ReadProp(window, prop::kRegistryIndex);
  if (!g_windowRegistry || index < 1 ||
      index > static_cast<std::intptr_t>(g_windowRegistry->records.size())) {
    return nullptr;
  }
  return g_windowRegistry->records[static_cast<size_t>(index - 1)].get();
}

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
  item->rcItem = MakeRect(left, top, left + width, top + height);
  static std::uint64_t lastSerial = 0;
  item->nSerial = ++lastSerial;
  item->nIndex = ++record.nItemCount;
  record.Items.resize(static_cast<size_t>(record.nItemCount));
  record.Items.back() = std::move(item);
  return record.nItemCount;
}

bool SetStyleBits(HWND window, LONG clearBits, LONG setBits, UINT frameFlags) {
  const LONG style = GetWindowLongA(window, GWL_STYLE);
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
  return CallWindowProcA(ReadPropAs<WNDPROC>(window, prop::kPreviousProc), window, message, wParam,
                         lParam);
}

RECT GetWindowSize(HWND window, int* width, int* height) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  if (width) *width = rect.right - rect.left;
  if (height) *height = rect.bottom - rect.top;
  return rect;
}

std::string GetWindowTextCopy(HWND window) {
  const int length = GetWindowTextLengthA(window);
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  GetWindowTextA(window, buffer.data(), length + 1);
  return std::string(buffer.data());
}

}  // namespace skin
