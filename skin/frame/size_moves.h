// A kept frame brought to a new size without drawing: what is anchored to
// the right or bottom edge moved with BitBlt, and what the size gains
// filled with copies of a column or row that is alike all along.
#pragma once

#include <windows.h>

namespace skin {

// In rows [top, bottom) of dc: the last `right` columns of oldWidth go to
// the last `right` columns of newWidth; what the width gains is filled with
// copies of column oldWidth - right - 1.
void MoveColumns(HDC dc, int top, int bottom, int oldWidth, int newWidth, int right);

// In columns [0, width) of dc: the last `bottom` rows of oldHeight go to the
// last `bottom` rows of newHeight; with `fill`, what the height gains is
// filled with copies of row oldHeight - bottom - 1.
void MoveRows(HDC dc, int width, int oldHeight, int newHeight, int bottom, bool fill);

}  // namespace skin
