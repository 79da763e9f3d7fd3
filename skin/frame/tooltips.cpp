// The tooltip control of an attached window.
#include "skin/frame/tooltips.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "win32/failure_trace.h"
#include "win32/scoped_handle.h"
#include "win32/text_conversion.h"

namespace skin {
namespace {

// The tooltip messages whose lParam is an address: a tool, a text, a
// rectangle, a point, a message or a title. An address another program
// gives names nothing in this process, and the control would read or write
// through it.
bool CarriesPointer(UINT message) {
  switch (message) {
    case TTM_ADDTOOLA:
    case TTM_ADDTOOLW:
    case TTM_DELTOOLA:
    case TTM_DELTOOLW:
    case TTM_NEWTOOLRECTA:
    case TTM_NEWTOOLRECTW:
    case TTM_RELAYEVENT:
    case TTM_GETTOOLINFOA:
    case TTM_GETTOOLINFOW:
    case TTM_SETTOOLINFOA:
    case TTM_SETTOOLINFOW:
    case TTM_HITTESTA:
    case TTM_HITTESTW:
    case TTM_GETTEXTA:
    case TTM_GETTEXTW:
    case TTM_UPDATETIPTEXTA:
    case TTM_UPDATETIPTEXTW:
    case TTM_ENUMTOOLSA:
    case TTM_ENUMTOOLSW:
    case TTM_GETCURRENTTOOLA:
    case TTM_GETCURRENTTOOLW:
    case TTM_WINDOWFROMPOINT:
    case TTM_TRACKACTIVATE:
    case TTM_SETMARGIN:
    case TTM_GETMARGIN:
    case TTM_GETBUBBLESIZE:
    case TTM_ADJUSTRECT:
    case TTM_SETTITLEA:
    case TTM_SETTITLEW:
    case TTM_GETTITLE:
    case TTM_SETWINDOWTHEME: return true;
    default: return false;
  }
}

// The guarded controls that exist, with their owners and the control's own
// procedure: a control leaves the list when it is destroyed, by whoever.
struct GuardedTooltip {
  HWND tooltip;
  HWND owner;
  WNDPROC control;
};
std::vector<GuardedTooltip> g_guarded;

std::vector<GuardedTooltip>::iterator FindGuarded(HWND tooltip) {
  return std::find_if(g_guarded.begin(), g_guarded.end(),
                      [tooltip](const GuardedTooltip& g) { return g.tooltip == tooltip; });
}

// The address this thread's own tooltip code is sending right now: that
// message is ours whatever else the thread is handling (a message another
// thread sent, say, which InSendMessageEx reports for every call inside it).
const void* g_ownAddress = nullptr;

LRESULT SendToTooltip(HWND tooltip, UINT message, WPARAM wParam, const void* address) {
  const void* outer = g_ownAddress;
  g_ownAddress = address;
  const LRESULT result = SendMessageW(tooltip, message, wParam, reinterpret_cast<LPARAM>(address));
  g_ownAddress = outer;
  return result;
}

// The procedure over the program's tooltip controls: a pointer message sent
// from another thread or process is dropped before the control sees it.
// (Posted ones never reach here: DropPostedPointerMessages.) A window
// procedure of its own and not the common controls' subclass: that one
// looks its chain up in a window property for every message, twice, and
// every mouse move relayed to the control would pay for both reads (server
// round trips under Wine).
LRESULT CALLBACK TooltipGuard(HWND tooltip, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto guarded = FindGuarded(tooltip);
  if (guarded == g_guarded.end()) return DefWindowProcW(tooltip, message, wParam, lParam);
  const WNDPROC control = guarded->control;
  if (message == WM_NCDESTROY) g_guarded.erase(guarded);
  constexpr DWORD kFromAnotherThread = ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK;
  const bool own = g_ownAddress && reinterpret_cast<const void*>(lParam) == g_ownAddress;
  if (CarriesPointer(message) && !own && (InSendMessageEx(nullptr) & kFromAnotherThread) != 0) {
    return 0;
  }
  return CallWindowProcW(control, tooltip, message, wParam, lParam);
}

// Whether the window is the live tooltip control the engine made for
// `owner`: a control closed from outside leaves a handle that may name
// another window later.
bool IsTooltipOf(HWND tooltip, HWND owner) {
  const auto guarded = FindGuarded(tooltip);
  return guarded != g_guarded.end() && guarded->owner == owner && IsWindowOfThisThread(tooltip);
}

// A posted message comes through the thread's queue, from anyone: a
// pointer message posted to one of our tooltips is never ours (the engine
// only sends them), and becomes WM_NULL before any loop dispatches it.
LRESULT CALLBACK DropPostedPointerMessages(int code, WPARAM removal, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  if (code == HC_ACTION && removal == PM_REMOVE && CarriesPointer(message->message)) {
    if (FindGuarded(message->hwnd) != g_guarded.end()) message->message = WM_NULL;
  }
  return CallNextHookEx(nullptr, code, removal, lParam);
}

HWND MakeTooltipControl(HWND window) {
  static const bool registered = [] {
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_BAR_CLASSES};
    return InitCommonControlsEx(&classes) != FALSE;
  }();
  (void)registered;
  // The engine's thread is the one that makes tooltips; the hook lives as
  // long as the program.
  static const win32::ScopedHook postedFilter(
      SetWindowsHookExW(WH_GETMESSAGE, DropPostedPointerMessages, nullptr, GetCurrentThreadId()));
  if (!postedFilter) return nullptr;
  HWND tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                 WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
  if (tooltip) {
    // No window has a null procedure: 0 is a refusal. Unguarded, the
    // control would take any program's pointers.
    const auto control = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(tooltip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TooltipGuard)));
    if (control) {
      g_guarded.push_back({tooltip, window, control});
    } else {
      DestroyWindow(tooltip);
      tooltip = nullptr;
    }
  }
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

namespace {

// A control closed from outside is gone; its handle is not ours to destroy.
// The next render or hover makes a new one.
bool KeepsLiveTooltip(HWND window, WindowRecord& record) {
  if (!record.tooltip) return false;
  if (IsTooltipOf(record.tooltip.get(), window)) return true;
  record.tooltip.release();
  record.tooltipTools.clear();
  return false;
}

// Makes the window's tooltip control anew, with its tools.
void RemakeTooltip(HWND window, WindowRecord& record) {
  record.tooltip.reset(MakeTooltipControl(window));
  record.tooltipTools.clear();
  if (record.tooltip) SyncTooltips(window, record);
}

}  // namespace

void SyncTooltips(HWND window, WindowRecord& record) {
  // A window never pointed at has none; one whose control was closed from
  // outside gets a new one.
  if (!record.tooltip) return;
  if (!KeepsLiveTooltip(window, record)) {
    RemakeTooltip(window, record);
    return;
  }
  HWND tooltip = record.tooltip.get();
  // Every render comes here: while the same items have tips, only their
  // boxes may have moved.
  if (ToolIdsOf(record) == record.tooltipTools) {
    for (const auto& item : record.Items) {
      if (!HasTip(*item)) continue;
      TTTOOLINFOW tool = ToolOf(window, *item, nullptr);
      SendToTooltip(tooltip, TTM_NEWTOOLRECTW, 0, &tool);
    }
    return;
  }
  for (const UINT_PTR id : record.tooltipTools) {
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof tool;
    tool.hwnd = window;
    tool.uId = id;
    SendToTooltip(tooltip, TTM_DELTOOLW, 0, &tool);
  }
  record.tooltipTools.clear();
  for (const auto& item : record.Items) {
    if (!item->bVisible) continue;
    std::wstring text = TooltipTextOf(*item);
    if (text.empty()) continue;
    TTTOOLINFOW tool = ToolOf(window, *item, &text);
    if (SendToTooltip(tooltip, TTM_ADDTOOLW, 0, &tool)) {
      record.tooltipTools.push_back(tool.uId);
    }
  }
}

void RelayToTooltip(HWND window, WindowRecord& record, UINT message, int x, int y) {
  if (!KeepsLiveTooltip(window, record)) RemakeTooltip(window, record);
  if (!record.tooltip) return;
  MSG relayed = {};
  relayed.hwnd = window;
  relayed.message = message;
  relayed.lParam = MAKELPARAM(x, y);
  relayed.time = GetMessageTime();
  SendToTooltip(record.tooltip.get(), TTM_RELAYEVENT, 0, &relayed);
}

}  // namespace skin
