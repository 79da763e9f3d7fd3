// The tooltip control of an attached window.
#include "skin/frame/tooltips.h"

#include <commctrl.h>

#include "win32/failure_trace.h"
#include "win32/text_conversion.h"

namespace skin {
namespace {

// Keeps one tooltip control per window record and registers a tool in it for the items that have a
// tip text. RelayToTooltip makes the control on the first mouse message and fills it through
// SyncTooltips, which returns at once while there is no control. SyncTooltips compares the ids
// that should be registered with record.tooltipTools, the ids that are, and then either moves
// boxes or deletes and adds the tools anew. A tool is identified by window and item serial number,
// so it can be deleted even after its item has left the record.
HWND MakeTooltipControl(HWND window) {
  static const bool registered = [] {
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_BAR_CLASSES};
    return InitCommonControlsEx(&classes) != FALSE;
  }();
  (void)registered;
  // The tooltip is a popup owned by the window, so the system destroys it with its owner.
  // TTS_NOPREFIX keeps an ampersand in a tab caption visible.
  HWND tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                 WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
  return win32::Traced(tooltip, "CreateWindowEx (tooltips)");
}

// With a text, the tool points into the caller's string, which must live until the message that
// uses the tool has returned. An item without a box keeps the empty rectangle, which no point
// hits.
TTTOOLINFOW ToolOf(HWND window, const SkinItem& item, std::wstring* text) {
  TTTOOLINFOW tool = {};
  tool.cbSize = sizeof tool;
  tool.hwnd = window;
  // Serial numbers are unique for the whole run; tool ids are UINT_PTR.
  tool.uId = static_cast<UINT_PTR>(item.nSerial);
  if (item.rcItem) tool.rect = *item.rcItem;
  if (text) tool.lpszText = text->data();
  return tool;
}

}  // namespace

std::wstring TooltipTextOf(const SkinItem& item) {
  if (item.nType == kTabItem) {
    return win32::AnsiToWide(item.szText ? item.szText->c_str() : "");
  }
  if (item.nType != kCaptionButtonItem) return std::wstring();
  switch (item.nId) {
    case kCloseButton: return L"关闭";
    case kRestoreButton: return L"还原";
    case kMaximizeButton: return L"最大化";
    case kMinimizeButton: return L"最小化";
    case kMainMenuButton: return L"主菜单";
    case kHelpButton: return L"帮助";
    default: return std::wstring();
  }
}

namespace {

bool HasTip(const SkinItem& item) { return item.bVisible && !TooltipTextOf(item).empty(); }

// The ids of the items that have a tip, in item order.
std::vector<UINT_PTR> ToolIdsOf(const WindowRecord& record) {
  std::vector<UINT_PTR> ids;
  for (const auto& item : record.Items) {
    if (HasTip(*item)) ids.push_back(ToolOf(nullptr, *item, nullptr).uId);
  }
  // The order counts too: SyncTooltips compares whole vectors, so items that only change places
  // also cause a rebuild.
  return ids;
}

}  // namespace

void SyncTooltips(HWND window, WindowRecord& record) {
  HWND tooltip = record.tooltip.get();
  if (!tooltip) return;
  // Every render comes here: while the same items have tips, only their
  // boxes may have moved.
  if (ToolIdsOf(record) == record.tooltipTools) {
    for (const auto& item : record.Items) {
      if (!HasTip(*item)) continue;
      TTTOOLINFOW tool = ToolOf(window, *item, nullptr);
      SendMessageW(tooltip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    return;
  }
  for (const UINT_PTR id : record.tooltipTools) {
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof tool;
    tool.hwnd = window;
    tool.uId = id;
    SendMessageW(tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  record.tooltipTools.clear();
  for (const auto& item : record.Items) {
    if (!item->bVisible) continue;
    std::wstring text = TooltipTextOf(*item);
    if (text.empty()) continue;
    TTTOOLINFOW tool = ToolOf(window, *item, &text);
    // Only ids the control accepted are recorded. If 5 and 7 are added but 6 fails, the list {5,
    // 7} differs from {5, 6, 7} and the next sync tries all of them again.
    if (SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) {
      record.tooltipTools.push_back(tool.uId);
    }
  }
}

void RelayToTooltip(HWND window, WindowRecord& record, UINT message, int x, int y) {
  // If the control can't be made, the handle stays null and the next mouse message tries again.
  if (!record.tooltip) {
    record.tooltip.reset(MakeTooltipControl(window));
    SyncTooltips(window, record);
  }
  if (!record.tooltip) return;
  MSG relayed = {};
  relayed.hwnd = window;
  relayed.message = message;
  relayed.lParam = MAKELPARAM(x, y);
  relayed.time = GetMessageTime();
  SendMessageW(record.tooltip.get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

}  // namespace skin
