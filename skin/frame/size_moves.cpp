// Moving the parts of a kept frame to a new size.
#include "skin/frame/size_moves.h"

namespace skin {
namespace {

// Copies of one column or row, stretched without blending: nearest
// neighbour repeats its pixels exactly (the cache DC stretches with
// HALFTONE otherwise).
void Repeat(HDC dc, int x, int y, int width, int height, int sx, int sy, int sw, int sh) {
  if (width <= 0 || height <= 0) return;
  const int mode = SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, x, y, width, height, dc, sx, sy, sw, sh, SRCCOPY);
  SetStretchBltMode(dc, mode);
}

}  // namespace

void MoveColumns(HDC dc, int top, int bottom, int oldWidth, int newWidth, int right) {
  const int rows = bottom - top;
  if (rows <= 0 || oldWidth == newWidth) return;
  // Source and destination may overlap: BitBlt within one DC copies as if
  // through a buffer.
  BitBlt(dc, newWidth - right, top, right, rows, dc, oldWidth - right, top, SRCCOPY);
  Repeat(dc, oldWidth - right, top, newWidth - oldWidth, rows, oldWidth - right - 1, top, 1, rows);
}

void MoveRows(HDC dc, int width, int oldHeight, int newHeight, int bottom, bool fill) {
  if (width <= 0 || oldHeight == newHeight) return;
  BitBlt(dc, 0, newHeight - bottom, width, bottom, dc, 0, oldHeight - bottom, SRCCOPY);
  if (fill) {
    Repeat(dc, 0, oldHeight - bottom, width, newHeight - oldHeight, 0, oldHeight - bottom - 1,
           width, 1);
  }
}

}  // namespace skin
