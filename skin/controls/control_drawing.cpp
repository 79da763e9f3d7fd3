// Composing skinned buttons off-screen and copying them to the button.
#include "skin/controls/control_drawing.h"

#include <string>

#include "skin/controls/control_discovery.h"
#include "skin/core/dpi.h"
#include "skin/core/drawing_resources.h"
#include "skin/core/scaled_resources.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "win32/failure_trace.h"
#include "win32/scoped_gdi.h"

namespace skin {

namespace {

// The sprite's cells at 96 DPI; a sprite drawn for another scale has them
// at scaled places (ScaleCell).
// Push-button faces: one row of four cells (normal, hot, pressed, disabled).
constexpr int kPushWidth = 40;
constexpr int kPushHeight = 23;
constexpr int kPushMargin = 5;

// Check boxes and radio buttons: rows of eight 15 x 15 cells, the four
// states unchecked and then checked; magenta shows the face through.
constexpr int kToggleSize = 15;
constexpr int kCheckBoxRow = 25;
constexpr int kRadioButtonRow = 40;
constexpr int kCheckedOffset = 4 * kToggleSize;
constexpr int kToggleTextGap = 1;
constexpr COLORREF kTransparent = RGB(255, 0, 255);

// Which cell of a row the button's state picks; disabled wins over the draw
// state.
int StateIndex(HWND button) {
  if (!IsWindowEnabled(button)) return 3;
  switch (ReadProp(button, prop::kDrawState)) {
    case 1: return 1;
    case 2: return 2;
    default: return 0;
  }
}

// The sprite and the scale a button is drawn at: its top-level window's.
struct Sprite {
  HDC dc;
  int dpi;
};

Sprite SpriteFor(HWND button) {
  const HWND root = GetAncestor(button, GA_ROOT);
  const ScaledResources& scaled = ScaledResourcesAt(DpiOf(root ? root : button));
  return {scaled.controlSprite, scaled.dpi};
}

void DrawPushFace(HDC dc, const Sprite& sprite, HWND button, int width, int height,
                  const std::string& text) {
  const int x = StateIndex(button) * kPushWidth;
  const RECT cell = ScaleCell(x, 0, kPushWidth, kPushHeight, sprite.dpi);
  const RECT inner = ScaleCell(x + kPushMargin, kPushMargin, kPushWidth - 2 * kPushMargin,
                               kPushHeight - 2 * kPushMargin, sprite.dpi);
  const RECT all = {0, 0, width, height};
  DrawNineSlice(dc, sprite.dc, all, cell, inner);
  if (!text.empty()) {
    RECT box = all;
    DrawTextA(dc, text.c_str(), -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
  }
}

void DrawToggle(HDC dc, const Sprite& sprite, HWND button, int row, int width, int height,
                const std::string& text) {
  int x = StateIndex(button) * kToggleSize;
  if (ReadProp(button, prop::kChecked) == 1) x += kCheckedOffset;
  const RECT cell = ScaleCell(x, row, kToggleSize, kToggleSize, sprite.dpi);
  const int size = Scale(kToggleSize, sprite.dpi);
  TransparentBlt(dc, 0, 0, size, size, sprite.dc, cell.left, cell.top, cell.right - cell.left,
                 cell.bottom - cell.top, kTransparent);
  if (!text.empty()) {
    RECT box = {size + Scale(kToggleTextGap, sprite.dpi), 0, width, height};
    DrawTextA(dc, text.c_str(), -1, &box, DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_END_ELLIPSIS);
  }
}

// One part of the nine; BitBlt when the sizes agree, as they do for corners.
void CopyPart(HDC dc, HDC sprite, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
  // A negative size would mirror the part over its neighbours.
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  if (dw == sw && dh == sh) {
    BitBlt(dc, dx, dy, dw, dh, sprite, sx, sy, SRCCOPY);
  } else {
    StretchBlt(dc, dx, dy, dw, dh, sprite, sx, sy, sw, sh, SRCCOPY);
  }
}

}  // namespace

void DrawNineSlice(HDC dc, HDC sprite, const RECT& dest, const RECT& sourceCell,
                   const RECT& inner) {
  const int left = inner.left - sourceCell.left;
  const int top = inner.top - sourceCell.top;
  const int right = sourceCell.right - inner.right;
  const int bottom = sourceCell.bottom - inner.bottom;
  const int middleWidth = inner.right - inner.left;
  const int middleHeight = inner.bottom - inner.top;
  const int destWidth = dest.right - dest.left - left - right;
  const int destHeight = dest.bottom - dest.top - top - bottom;

  const int dx[3] = {dest.left, dest.left + left, dest.right - right};
  const int dy[3] = {dest.top, dest.top + top, dest.bottom - bottom};
  const int dw[3] = {left, destWidth, right};
  const int dh[3] = {top, destHeight, bottom};
  const int sx[3] = {sourceCell.left, inner.left, inner.right};
  const int sy[3] = {sourceCell.top, inner.top, inner.bottom};
  const int sw[3] = {left, middleWidth, right};
  const int sh[3] = {top, middleHeight, bottom};

  // Row by row, left to right.
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      CopyPart(dc, sprite, dx[column], dy[row], dw[column], dh[row], sx[column], sy[row],
               sw[column], sh[row]);
    }
  }
}

void DrawSkinnedButton(HWND button, HDC dc) {
  int width = 0;
  int height = 0;
  GetWindowSize(button, &width, &height);
  const DrawingResources& r = Resources();
  const Sprite sprite = SpriteFor(button);

  // Composed off-screen so the button reaches the screen in one copy.
  win32::ScopedMemoryDC memory(r.SpriteDC);
  win32::ScopedBitmap bitmap(win32::Traced(CreateCompatibleBitmap(r.SpriteDC, width, height),
                                           "CreateCompatibleBitmap (button)"));
  win32::ScopedSelection bitmapSelection(memory.get(), bitmap.get());

  const std::string text = GetWindowTextCopy(button);
  SetBkMode(memory.get(), TRANSPARENT);
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(button, WM_GETFONT, 0, 0));
  win32::ScopedSelection fontSelection(memory.get(), font ? font : r.FallbackFont);

  const RECT all = {0, 0, width, height};
  FillRect(memory.get(), &all, r.FaceBrush.get());
  switch (ReadProp(button, prop::kControlKind)) {
    case kPushButtonKind: DrawPushFace(memory.get(), sprite, button, width, height, text); break;
    case kCheckBoxKind:
      DrawToggle(memory.get(), sprite, button, kCheckBoxRow, width, height, text);
      break;
    case kRadioButtonKind:
      DrawToggle(memory.get(), sprite, button, kRadioButtonRow, width, height, text);
      break;
    default: break;
  }

  if (dc) {
    BitBlt(dc, 0, 0, width, height, memory.get(), 0, 0, SRCCOPY);
  } else {
    win32::ScopedWindowDC own(button);
    BitBlt(own.get(), 0, 0, width, height, memory.get(), 0, 0, SRCCOPY);
  }
}

LRESULT HandleDrawItem(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (item && item->CtlType == ODT_BUTTON && ReadProp(item->hwndItem, prop::kControlKind) != 0) {
    // The item state is not looked at: the look comes from the button's
    // properties, and no focus rectangle is drawn.
    DrawSkinnedButton(item->hwndItem, item->hDC);
    return 1;
  }
  return CallPreviousProc(window, message, wParam, lParam);
}

}  // namespace skin
