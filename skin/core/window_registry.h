// The registry of attached windows: one record per window, each owning the
// items drawn in the window's banner and status bar.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "win32/scoped_handle.h"

namespace skin {

// A callback without arguments, run when a button or tab is clicked. Held
// at full pointer size, in window properties too.
using EventRoutine = void (*)();

enum ItemType : std::int32_t {
  kStatusTextItem = 0,
  kCaptionButtonItem = 1,
  kTabItem = 2,
};

// nId of caption buttons; 6 has a sprite cell but no button uses it.
enum CaptionButtonId : std::int32_t {
  kCloseButton = 1,
  kRestoreButton = 2,
  kMaximizeButton = 3,
  kMinimizeButton = 4,
  kMainMenuButton = 5,
  kUnusedButton = 6,
  kHelpButton = 7,
};

// Positions every attached window's items keep: close is always the first
// item; with a maximise box, maximise and restore are the next two.
inline constexpr std::int32_t kCloseItem = 1;
inline constexpr std::int32_t kMaximizeItem = 2;
inline constexpr std::int32_t kRestoreItem = 3;

// One element of the banner or the status bar.
struct SkinItem {
  std::int32_t nLeft = 0;
  std::int32_t nTop = 0;
  std::int32_t nWidth = 0;
  std::int32_t nHeight = 0;
  std::int32_t nType = 0;
  std::int32_t nId = 0;
  std::int32_t nIndex = 0;            // the position the item got when it was added
  std::optional<std::string> szText;  // absent counts as the empty text
  HICON hIcon = nullptr;              // not owned
  std::unique_ptr<RECT> rcItem;       // hit rectangle
  std::int32_t bHot = 0;
  std::int32_t bDown = 0;
  std::int32_t bSelected = 0;
  std::int32_t bVisible = 1;
  HWND hWndPage = nullptr;
  EventRoutine pfnOnClick = nullptr;
  // Unique for the whole run: an item is found again by it after code that
  // may have removed or added items ran (positions and addresses both get
  // reused).
  std::uint64_t nSerial = 0;
};

// Everything the engine keeps about one attached window besides its
// window properties. Positions of items are 1-based; -1 means no item.
struct WindowRecord {
  HWND hWnd = nullptr;
  // The thread that made the record, the window's own: only that thread
  // forgets the record when the window seems gone (to another thread every
  // window of the first seems so).
  DWORD threadId = GetCurrentThreadId();
  std::int32_t nItemCount = 0;
  std::int32_t nHotItem = -1;
  std::int32_t nDownItem = -1;
  std::int32_t nNextTabLeft = 5;
  std::int32_t nTabCount = 0;
  std::int32_t nStatusItem = 0;
  std::vector<std::unique_ptr<SkinItem>> Items;
  // The page shown in the client panel ("Quelt_hWndChild" names it too).
  HWND hWndShownPage = nullptr;
  // Where a press in the banner of a maximised window began: moving on from
  // there restores the window under the mouse and drags it.
  std::optional<POINT> ptDragFrom;
  // Whether the client leave notification is armed ("Quelt_bTracking" says
  // so for readers; it is never read back, as any program can write it).
  bool bTrackingLeave = false;
  // Whether a non-client leave notification is armed (the mouse over a
  // caption button that answers a system hit code).
  bool bTrackingNonClient = false;
  // Whether the window is shown inactive: title and glyphs dimmer.
  bool bInactive = false;
  // The window's tooltip control and the tools it holds (item serials).
  win32::ScopedWindow tooltip;
  std::vector<UINT_PTR> tooltipTools;

  // The item at a 1-based position; the caller checks the range.
  SkinItem& Item(std::int32_t position) const { return *Items[static_cast<size_t>(position - 1)]; }

  // The position of the item with that serial number, or 0 when it is gone.
  std::int32_t PositionOf(std::uint64_t serial) const;
};

// The attached windows in the order of attachment; positions are 1-based.
struct WindowRegistry {
  std::vector<std::unique_ptr<WindowRecord>> records;
};

// The program's one registry, made by CreateSkinObjects.
extern WindowRegistry* g_windowRegistry;

// A newly made rectangle owned by the caller.
std::unique_ptr<RECT> MakeRect(LONG left, LONG top, LONG right, LONG bottom);

// The record of an attached window: the one registered for this window
// handle, while the window exists and belongs to this thread; null for any
// other window. ("Quelt_DUIIndex" names the record's position for readers;
// it is never trusted, as any program can write it.)
WindowRecord* FindRecord(HWND window);

// Whether the window exists and belongs to the calling thread, the one
// thread the engine runs on.
bool IsWindowOfThisThread(HWND window);

// Whether the record holds the maximise and restore buttons at their fixed
// positions (a window attached with a maximise button).
bool HasMaximizeButtons(const WindowRecord& record);

// Removes the window's record, if it has one, and renumbers the others'
// "Quelt_DUIIndex"; the window's own index becomes 0.
void RemoveRecord(HWND window);

// Forgets the records and states of windows that no longer exist (or were
// destroyed without the engine seeing it). Records made on other threads
// are left alone.
void ForgetDeadWindows();

// A page window is going: no tab keeps it, no window shows it any more.
void ForgetPage(HWND page);

// Appends an item (with a copy of the text, which may be null) and returns
// its 1-based position. Nothing is drawn.
std::int32_t AddItem(WindowRecord& record, std::int32_t type, std::int32_t id, std::int32_t left,
                     std::int32_t top, std::int32_t width, std::int32_t height, const char* text,
                     std::optional<HICON> icon);

// Clears, then sets style bits; false, with nothing written, when the style
// stays the same. Frame flags, when given, go to SetWindowPos afterwards.
bool SetStyleBits(HWND window, LONG clearBits, LONG setBits = 0, UINT frameFlags = 0);

// Forwards a message to the procedure the window had before the engine
// subclassed it: the engine's own copy, which "Pallidrex_WndProc" also
// names. A window the engine never subclassed gets DefWindowProc.
LRESULT CallPreviousProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The window rectangle, and its width and height when asked for.
RECT GetWindowSize(HWND window, int* width = nullptr, int* height = nullptr);

// The most of a window's text the engine reads: more than any banner or
// button shows.
inline constexpr int kMaxWindowTextLength = 4096;

// A copy of the window's text (system code page), at most
// kMaxWindowTextLength bytes, whatever length the window claims.
std::string GetWindowTextCopy(HWND window);

}  // namespace skin
