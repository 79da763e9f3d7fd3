// The flat GDI+ interface (GdiPlus.dll's exported functions) and its handle
// types. Only the flat API is called, as gdip::GdipDrawString(...); no GDI+
// C++ wrapper classes.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

namespace gdip = Gdiplus::DllExports;

// The handle types, by their flat names.
using Gdiplus::ARGB;
using Gdiplus::GpBitmap;
using Gdiplus::GpBrush;
using Gdiplus::GpFont;
using Gdiplus::GpFontFamily;
using Gdiplus::GpGraphics;
using Gdiplus::GpImage;
using Gdiplus::GpLineGradient;
using Gdiplus::GpPen;
using Gdiplus::GpSolidFill;
using Gdiplus::GpStatus;
using Gdiplus::GpStringFormat;
