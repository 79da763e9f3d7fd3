// The flat GDI+ interface (GdiPlus.dll's exported functions) and its handle
// types, as the engine uses them. Only the flat API is called: no GDI+ C++
// wrapper classes.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

using Gdiplus::ARGB;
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
using namespace Gdiplus::DllExports;
