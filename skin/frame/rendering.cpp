// Rendering the whole frame of an attached window into its render caches.
#include "skin/frame/rendering.h"

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "skin/core/background.h"
#include "skin/core/color_and_font.h"
#include "skin/core/dpi.h"
#include "skin/core/drawing_resources.h"
#include "skin/core/frame_settings.h"
#include "skin/core/scaled_resources.h"
#include "skin/core/skin_image.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "skin/core/window_state.h"
#include "skin/frame/frame_geometry.h"
#include "skin/frame/frame_metrics.h"
#include "skin/frame/item_drawing.h"
#include "skin/frame/size_moves.h"
#include "skin/frame/sprite_cells.h"
#include "skin/frame/tooltips.h"
#include "win32/dib_section.h"
#include "win32/failure_trace.h"
#include "win32/scoped_gdi.h"
#include "win32/text_conversion.h"

namespace skin {

namespace {

using namespace frame;

// What one render works on.
struct Canvas {
  HWND window;
  HDC dc;                // the cache DC
  GpGraphics* graphics;  // on the cache DC
  int width;
  int height;
  int banner;
  int status;
  const FrameMetrics& m;     // the lengths at the window's scale
  const ScaledResources& r;  // the sheet and fonts at that scale
};

void PublishCache(HWND window, const RenderCache& cache, const char* dcName, const char* bitmapName,
                  const char* displacedName) {
  WritePropAs(window, dcName, cache.dc());
  WritePropAs(window, bitmapName, cache.bitmap());
  WritePropAs(window, displacedName, cache.displaced());
}

// The banner gloss is the same in every column: stretched once to a strip
// as wide as the widest window so far, it is then blended one to one,
// which under Wine costs a fraction of stretching the sprite cell each time
// (the same pixels: a stretched column repeats the cell's column).
void DrawGloss(const Canvas& c) {
  // One strip per scale, as wide as the widest window at it so far.
  struct Strip {
    win32::ScopedMemoryDC dc;
    win32::ScopedBitmap bitmap;
    int width = 0;
  };
  static std::map<int, Strip> strips;
  const int width = c.width;
  const int height = c.m.glossHeight;
  if (width <= 0) return;
  Strip& strip = strips[c.m.dpi];
  if (width > strip.width) {
    void* bits = nullptr;
    win32::ScopedBitmap wider(win32::Traced(
        win32::CreateTopDownSection(nullptr, width, height, &bits), "CreateDIBSection (gloss)"));
    if (!wider) {
      DrawSpritePart(c.r, c.dc, 0, 0, width, height, sprite::kGlossX, sprite::kGlossY,
                     sprite::kGlossWidth, sprite::kGlossHeight);
      return;
    }
    if (!strip.dc) strip.dc.reset(CreateCompatibleDC(nullptr));
    SelectObject(strip.dc.get(), wider.get());
    // Blended over fully transparent pixels the cell's own values stay.
    DrawSpritePart(c.r, strip.dc.get(), 0, 0, width, height, sprite::kGlossX, sprite::kGlossY,
                   sprite::kGlossWidth, sprite::kGlossHeight);
    strip.bitmap = std::move(wider);
    strip.width = width;
  }
  const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(c.dc, 0, 0, width, height, strip.dc.get(), 0, 0, width, height, blend);
}

// Makes the two cache DCs on the first render and gives them bitmaps for
// W x H: new ones for a forced render, the kept ones for a new size when
// they are large enough. The caches are the engine's own; the properties
// name them for readers. True when both bitmaps were kept.
bool PrepareCaches(HWND window, WindowState& state, int width, int height, CacheFit fit) {
  // Kept bitmaps need no screen DC (a server round trip under Wine).
  if (state.front.Keeps(width, height, fit) && state.back.Keeps(width, height, fit)) return true;
  const win32::ScopedWindowDC screenDC(window);
  HDC screen = screenDC.get();
  const bool first = !state.front.dc();
  const bool frontKept = state.front.Resize(screen, width, height, fit);
  const bool backKept = state.back.Resize(screen, width, height, fit);
  if (first) {
    HDC cache = state.front.dc();
    SetBkMode(cache, TRANSPARENT);
    SetStretchBltMode(cache, HALFTONE);
    SetBrushOrgEx(cache, 0, 0, nullptr);  // HALFTONE wants the origin reset
  }
  // Kept bitmaps are named already; each property write is a server round
  // trip under Wine.
  if (!frontKept) {
    PublishCache(window, state.front, prop::kCacheDC, prop::kCacheBitmap, prop::kCacheOldBitmap);
  }
  if (!backKept) {
    PublishCache(window, state.back, prop::kBackDC, prop::kBackBitmap, prop::kBackOldBitmap);
  }
  return frontKept && backKept;
}

// The parts of the frame that a new size changes: the banner (its picture
// is right-aligned, its buttons follow the right edge) with the panel's top
// outline, the status band with the bottom outline and border, the left
// and right borders with the panel's side strips, and whatever the panel
// gained. Everything else is panel, the same face colour at any size.
win32::ScopedRegion ChangedBands(const FrameMetrics& m, int width, int height, int banner,
                                 int status, int oldWidth, int oldHeight) {
  const int bottomBand = height - status - m.statusBandAbove - m.outlineWidth;
  const RECT bands[] = {
      {0, 0, width, banner + m.panelBelowBanner},
      {0, std::max(0, bottomBand), width, height},
      {0, 0, m.borderPiece, height},
      {width - m.borderPiece, 0, width, height},
      // What the panel gained to the right and below.
      {std::max(0, oldWidth - m.borderPiece), 0, width, height},
      {0, std::max(0, oldHeight - status - m.statusBandAbove - m.borderPiece), width, height},
  };
  win32::ScopedRegion region(CreateRectRgn(0, 0, 0, 0));
  for (const RECT& band : bands) {
    if (band.left >= band.right || band.top >= band.bottom) continue;
    win32::ScopedRegion part(CreateRectRgnIndirect(&band));
    CombineRgn(region.get(), region.get(), part.get(), RGN_OR);
  }
  return region;
}

// The background colour shows only outside the client panel, whose fill
// covers the rest; filling under the panel too cost a write of every pixel.
void FillBackground(const Canvas& c) {
  GpSolidFill* brush = g_background.BackgroundBrush.get();
  const float W = float(c.width);
  const float inset = float(c.m.panelInset);
  const float panelTop = float(c.banner + c.m.panelBelowBanner);
  const float panelBottom = float(c.height - c.status - c.m.statusBandAbove);
  const float panelHeight = std::max(0.0f, panelBottom - panelTop);
  gdip::GdipFillRectangle(c.graphics, brush, 0, 0, W, panelTop);
  gdip::GdipFillRectangle(c.graphics, brush, 0, panelTop, inset, panelHeight);
  gdip::GdipFillRectangle(c.graphics, brush, W - inset, panelTop, inset, panelHeight);
  gdip::GdipFillRectangle(c.graphics, brush, 0, panelBottom, W, float(c.height) - panelBottom);
}

// A fade of the background colour along one direction: `length` steps from
// alpha `fromAlpha` to `toAlpha`, each step's alpha taken at its centre, laid
// over the destination and spread unchanged across the other direction.
// The strip is one pixel thick and AlphaBlend stretches it: a GDI+ gradient
// fill took about 0.6 ms a fade under Wine, this takes a few microseconds.
void DrawFade(HDC dc, int x, int y, int width, int height, bool horizontal, int fromAlpha,
              int toAlpha) {
  const int length = horizontal ? width : height;
  if (width <= 0 || height <= 0) return;
  void* bits = nullptr;
  win32::ScopedBitmap strip(
      win32::CreateTopDownSection(dc, horizontal ? length : 1, horizontal ? 1 : length, &bits));
  if (!strip.get()) return;
  const COLORREF colour = g_background.BackgroundColor;
  auto* pixels = static_cast<std::uint32_t*>(bits);
  for (int i = 0; i < length; ++i) {
    const double t = (i + 0.5) / length;
    const int alpha = static_cast<int>(std::lround(fromAlpha + (toAlpha - fromAlpha) * t));
    auto premultiply = [alpha](int channel) { return std::uint32_t(channel * alpha / 255); };
    pixels[i] = std::uint32_t(alpha) << 24 | premultiply(GetRValue(colour)) << 16 |
                premultiply(GetGValue(colour)) << 8 | premultiply(GetBValue(colour));
  }
  win32::ScopedMemoryDC source(dc);
  win32::ScopedSelection selected(source.get(), strip.get());
  const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, x, y, width, height, source.get(), 0, 0, horizontal ? length : 1,
             horizontal ? 1 : length, blend);
}

// The picture sits right-aligned in the banner; its left edge and its last
// ten rows blend into the background colour.
void DrawBannerPicture(const Canvas& c, GpImage* image) {
  const int pictureWidth = g_background.BackgroundWidth;
  const int pictureHeight = g_background.BackgroundHeight;
  const int sx = pictureWidth < c.width ? 0 : pictureWidth - c.width;
  const int dx = pictureWidth < c.width ? c.width - pictureWidth : 0;
  const int w = pictureWidth - sx;
  // The picture keeps its own pixel size at every scale (a photograph).
  const int fade = c.m.bannerFadeHeight;
  const int h = pictureHeight < c.banner + fade ? pictureHeight : c.banner + fade;
  DrawImagePart(c.graphics, image, float(dx), 0, float(w), float(h), float(sx), 0, float(w),
                float(h));
  // The picture must be on the DC before GDI blends over it.
  gdip::GdipFlush(c.graphics, Gdiplus::FlushIntentionSync);
  if (dx > 0) {
    DrawFade(c.dc, dx, 0, c.m.pictureLeftFadeWidth, c.banner + fade, /*horizontal=*/true, 255, 0);
  }
  DrawFade(c.dc, 0, c.banner, c.width, fade, /*horizontal=*/false, 0, 255);
}

// The status-text item fills the status band, less room for the grip of a
// sizable window.
void PlaceStatusItem(const Canvas& c, WindowRecord* record, bool sizable) {
  const FrameMetrics& m = c.m;
  if (c.status <= 0 || !record || record->nStatusItem < 1 ||
      record->nStatusItem > record->nItemCount) {
    return;
  }
  SkinItem& item = record->Item(record->nStatusItem);
  item.nLeft = m.statusTextLeft;
  item.nTop = c.height - c.status - m.statusBandAbove;
  item.nWidth = c.width - (sizable ? m.statusTextMarginSizable : m.statusTextMargin);
  item.nHeight = c.status;
  item.rcItem = MakeRect(item.nLeft, item.nTop, item.nLeft + item.nWidth, item.nTop + item.nHeight);
}

void DrawStatusBar(const Canvas& c, bool sizable, bool maximized) {
  const FrameMetrics& m = c.m;
  const int top = c.height - c.status - m.statusBandAbove;
  DrawSpritePart(c.r, c.dc, m.statusBandInset, top, c.width - 2 * m.statusBandInset, c.status,
                 sprite::kStatusX, sprite::kStatusY, sprite::kStatusWidth, sprite::kStatusHeight);
  if (sizable && !maximized) {
    DrawSpritePart(c.r, c.dc, c.width - m.gripFromCorner, c.height - m.gripFromCorner, m.gripSize,
                   m.gripSize, sprite::kGripX, sprite::kGripY, sprite::kGripSize,
                   sprite::kGripSize);
  }
}

void DrawClientPanel(const Canvas& c) {
  const FrameMetrics& m = c.m;
  // The panel is opaque: GDI fills it as GDI+ would, and keeps to the
  // render's clip.
  const RECT panel = {m.panelInset, c.banner + m.panelBelowBanner, c.width - m.panelInset,
                      c.height - c.status - m.statusBandAbove};
  FillRect(c.dc, &panel, Resources().FaceBrush.get());
  // The outline rectangle (2, B, W - 5, H - B - S - 3) in the outline pen's
  // colour, as four fills a line thick: the same pixels as drawing it with
  // the 1 px pen, which GDI+ under Wine takes some milliseconds for.
  ARGB color = 0;
  gdip::GdipGetPenColor(Resources().OutlinePen, &color);
  win32::ScopedBrush brush(MakeSolidFill(color));
  const float line = float(m.outlineWidth);
  const float left = float(m.outlineLeft);
  const float top = float(c.banner);
  const float right = float(c.width - m.outlineRight);
  const float bottom = float(c.height - c.status - m.statusBandAbove);
  gdip::GdipFillRectangle(c.graphics, brush.get(), left, top, right - left + line, line);
  gdip::GdipFillRectangle(c.graphics, brush.get(), left, bottom, right - left + line, line);
  gdip::GdipFillRectangle(c.graphics, brush.get(), left, top + line, line, bottom - top - line);
  gdip::GdipFillRectangle(c.graphics, brush.get(), right, top + line, line, bottom - top - line);
}

// Eight 5 x 5 pieces of the normal tab cell; the cell's inside stays unused.
// The edges stretch their piece along the edge, where the cell repeats.
void DrawBorder(const Canvas& c) {
  struct Piece {
    int sx, sy, dx, dy, dw, dh;
  };
  const int p = kBorderPiece;     // on the 96-DPI sheet
  const int q = c.m.borderPiece;  // on the window
  const int right = sprite::kTabCellWidth - p;
  const int bottom = sprite::kTabRow + sprite::kTabCellHeight - p;
  const int W = c.width;
  const int H = c.height;
  const Piece pieces[] = {
      {0, sprite::kTabRow, 0, 0, q, q},                      // top-left corner
      {p, sprite::kTabRow, q, 0, W - 2 * q, q},              // top edge
      {right, sprite::kTabRow, W - q, 0, q, q},              // top-right corner
      {0, sprite::kTabRow + p, 0, q, q, H - 2 * q},          // left edge
      {right, sprite::kTabRow + p, W - q, q, q, H - 2 * q},  // right edge
      {0, bottom, 0, H - q, q, q},                           // bottom-left corner
      {p, bottom, q, H - q, W - 2 * q, q},                   // bottom edge
      {right, bottom, W - q, H - q, q, q},                   // bottom-right corner
  };

  for (const Piece& piece : pieces) {
    DrawSpritePart(c.r, c.dc, piece.dx, piece.dy, piece.dw, piece.dh, piece.sx, piece.sy, p, p);
  }
}

// What the title row shows, asked of the window before the render starts:
// both come from the window's own procedure, which may do anything.
struct Title {
  HICON icon;
  std::wstring text;
};

Title TitleOf(HWND window, int width, const FrameMetrics& m) {
  Title title;
  title.icon = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_SMALL, 0));
  if (!title.icon) title.icon = Resources().AppIcon;
  const int x = title.icon ? m.titleTextXAfterIcon : m.titleTextX;
  title.text = win32::AnsiToWide(GetWindowTextCopy(window).c_str());
  // No glyph is narrower than a pixel: what lies beyond the banner's width
  // is never measured or drawn.
  win32::CutToLength(title.text, std::max(0, width - x));
  return title;
}

bool Meets(RECT box, const RECT* zone) { return !zone || IntersectRect(&box, &box, zone); }

// With a zone, only what reaches into it is drawn (the DC clipped to it).
void DrawTitle(const Canvas& c, const Title& title, bool inactive, const RECT* zone = nullptr,
               const RECT* textBox = nullptr) {
  const FrameMetrics& m = c.m;
  int x = m.titleTextX;
  if (title.icon) {
    const RECT iconBox = {m.titleIconX, m.titleIconY, m.titleIconX + m.titleIconSize,
                          m.titleIconY + m.titleIconSize};
    if (Meets(iconBox, zone)) {
      DrawIconEx(c.dc, m.titleIconX, m.titleIconY, title.icon, m.titleIconSize, m.titleIconSize, 0,
                 nullptr, DI_NORMAL);
    }
    x = m.titleTextXAfterIcon;
  }
  if (!title.text.empty() && (!textBox || Meets(*textBox, zone))) {
    DrawHaloText(c.dc, c.graphics, title.text, c.r.captionFont, x, m.titleTextY, 0, 0, nullptr,
                 inactive ? kInactiveAlpha : 255, m.dpi);
  }
}

// Caption buttons go leftwards from the right edge; maximise and the
// restore button after it share one slot, as only one of them is visible.
void LayoutCaptionButtons(const Canvas& c, WindowRecord& record) {
  int cursor = c.width - c.m.firstButtonFromRight;
  for (auto& item : record.Items) {
    if (item->nType != kCaptionButtonItem) continue;
    item->nLeft = cursor;
    item->rcItem =
        MakeRect(item->nLeft, item->nTop, item->nLeft + item->nWidth, item->nTop + item->nHeight);
    if (item->nId != kMaximizeButton) cursor -= c.m.buttonStep;
  }
}

// Where an item may draw: its box, and the halo round a text.
RECT ReachOf(const SkinItem& item, const FrameMetrics& m) {
  return {item.nLeft - m.haloOffset, item.nTop - m.haloOffset,
          item.nLeft + item.nWidth + m.haloOffset, item.nTop + item.nHeight + m.haloOffset};
}

// The visible items in list order, later ones over earlier ones; with a
// zone, only those that reach into it.
void DrawItems(const Canvas& c, const WindowRecord& record, const RECT* zone = nullptr) {
  for (const auto& item : record.Items) {
    if (!item->bVisible || !Meets(ReachOf(*item, c.m), zone)) continue;
    DrawSkinItem(*item, c.dc, c.graphics, record.bInactive, c.m.dpi);
  }
}

// What the caches show at this size besides the size itself, and where
// its anchored parts lie; the items laid out already. Not valid when
// something drawn reaches between the banner band and the status band.
KeptLook LookOf(const Canvas& c, const WindowRecord* record, const Title& title, bool sizable,
                bool maximized, GpImage* image) {
  const FrameMetrics& m = c.m;
  KeptLook look;
  look.title = title.text;
  look.icon = title.icon;
  look.inactive = record && record->bInactive;
  look.sizable = sizable;
  look.maximized = maximized;
  look.picture = image;
  const bool grip = sizable && !maximized;
  const int pictureRows =
      image ? std::min(g_background.BackgroundHeight, c.banner + m.bannerFadeHeight) : 0;
  const int pictureColumns = image ? std::min(g_background.BackgroundWidth, c.width) : 0;
  look.top = std::max(
      {c.banner + m.outlineWidth + m.haloOffset, m.glossHeight, pictureRows, m.borderPiece});
  look.bottom = std::max(
      {c.status + m.statusBandAbove + m.haloOffset, m.borderPiece, grip ? m.gripFromCorner : 0});
  look.left = m.borderPiece;
  look.right = std::max(m.borderPiece, pictureColumns);
  look.sideRight = std::max(m.borderPiece, grip ? m.gripFromCorner : 0);
  look.statusLeft = m.borderPiece;
  bool inBands = true;
  if (title.icon) look.left = std::max(look.left, m.titleIconX + m.titleIconSize);
  const int textX = title.icon ? m.titleTextXAfterIcon : m.titleTextX;
  const HaloTextPlace place =
      PlaceOfHaloText(title.text, c.r.captionFont, textX, m.titleTextY, 0, 0, nullptr, m.dpi);
  look.left = std::max(look.left, int(place.box.right));
  look.titleBox = place.box;
  inBands = place.box.bottom <= look.top;
  if (record) {
    for (std::int32_t position = 1; position <= record->nItemCount; ++position) {
      const SkinItem& item = record->Item(position);
      const bool caption = item.nType == kCaptionButtonItem;
      const bool statusText = position == record->nStatusItem;
      // Where a new size puts an item is not part of its look.
      look.items.push_back({item.nType, item.nId, caption ? 0 : item.nLeft,
                            statusText ? 0 : item.nTop, statusText ? 0 : item.nWidth, item.nHeight,
                            item.bHot, item.bDown, item.bSelected, item.bVisible, item.hIcon,
                            item.szText});
      if (!item.bVisible) continue;
      const RECT reach = ReachOf(item, m);
      if (statusText) {
        const HaloTextPlace text = PlaceOfItemText(item, m.dpi);
        look.statusLeft = text.followsWidth || look.statusLeft < 0
                              ? -1
                              : std::max(look.statusLeft, int(text.box.right));
        inBands = inBands && reach.top >= c.height - look.bottom;
      } else if (caption) {
        look.right = std::max(look.right, c.width - int(reach.left));
        inBands = inBands && reach.bottom <= look.top;
      } else {
        look.left = std::max(look.left, int(reach.right));
        inBands = inBands && reach.bottom <= look.top;
      }
    }
  }
  look.valid = inBands;
  return look;
}

// Draws again, over the frame the back cache holds, what reaches into the
// zone: the title when asked, and the items.
void RedrawZone(const Canvas& c, const WindowState& state, const RECT& zone, const Title* title,
                const RECT* titleBox, const WindowRecord* record) {
  if (zone.left >= zone.right || zone.top >= zone.bottom) return;
  BitBlt(c.dc, zone.left, zone.top, zone.right - zone.left, zone.bottom - zone.top, state.back.dc(),
         zone.left, zone.top, SRCCOPY);
  IntersectClipRect(c.dc, zone.left, zone.top, zone.right, zone.bottom);
  if (title) DrawTitle(c, *title, record && record->bInactive, &zone, titleBox);
  if (record) DrawItems(c, *record, &zone);
  SelectClipRgn(c.dc, nullptr);
}

void AddToRegion(HRGN region, const RECT& box) {
  if (box.left >= box.right || box.top >= box.bottom) return;
  win32::ScopedRegion part(CreateRectRgnIndirect(&box));
  CombineRgn(region, region, part.get(), RGN_OR);
}

// A new size of the same look, from the kept caches of the old size: the
// parts anchored to the right and bottom edges moved, what the size gains
// filled with copies of a column and a row that are alike all along, and
// only the title and the status text drawn again, each where moving cannot
// give its pixels (the picture passing under the title, a status text cut
// by its box). False, with nothing done, where the look or the sizes do not
// allow it. The changed boxes go to state.changed.
bool MoveToNewSize(const Canvas& c, WindowState& state, const KeptLook& now,
                   const WindowRecord* record, const Title& title, int oldWidth, int oldHeight) {
  const KeptLook& was = state.look;
  if (!was.valid || !now.valid || was.icon != now.icon || was.inactive != now.inactive ||
      was.sizable != now.sizable || was.maximized != now.maximized || was.picture != now.picture ||
      was.top != now.top || was.bottom != now.bottom || !(was.items == now.items)) {
    return false;
  }
  const int W = c.width;
  const int H = c.height;
  const int ow = oldWidth;
  const int oh = oldHeight;
  const int edge = c.m.borderPiece;
  const int top = now.top;
  const int bottom = now.bottom;
  const int right = std::max(was.right, now.right);
  const int sideRight = std::max(was.sideRight, now.sideRight);
  // The column and the row copied into what the size gains lie between the
  // anchored parts of the old size, and the new size has room for them.
  if (ow - right - 1 < edge || W - right < edge || ow - sideRight - 1 < edge ||
      W - sideRight < edge || oh - bottom - 1 < top || H - bottom < top) {
    return false;
  }
  HDC front = state.front.dc();
  HDC back = state.back.dc();
  // The back cache holds the banner band and the status band.
  MoveColumns(front, 0, top, ow, W, right);
  MoveColumns(back, 0, top, ow, W, right);
  MoveColumns(front, top, oh, ow, W, sideRight);
  MoveColumns(back, oh - bottom, oh, ow, W, sideRight);
  MoveRows(front, W, oh, H, bottom, /*fill=*/true);
  MoveRows(back, W, oh, H, bottom, /*fill=*/false);

  HRGN changed = state.changed.get();
  SetRectRgn(changed, 0, 0, 0, 0);
  AddToRegion(changed, {std::min(ow, W) - right, 0, W, top});
  AddToRegion(changed, {std::min(ow, W) - sideRight, top, W, H});
  AddToRegion(changed, {0, std::min(oh, H) - bottom, W, H});

  // The title, the icon and the tabs stay where they are unless the
  // right-aligned parts reach them at either size.
  const bool titleKept =
      was.title == now.title && was.left <= ow - right - 1 && now.left <= W - right;
  if (!titleKept) {
    // What lies left of the moved parts at both sizes is as it was, unless
    // the title changed.
    const int zoneLeft = was.title == now.title ? std::max(0, std::min(ow, W) - right) : 0;
    int zoneRight = std::max(was.left, now.left);
    // Left-aligned pixels went right with the moved part, and into what the
    // size gained with the copied column.
    if (was.left > ow - right - 1) {
      zoneRight = std::max({zoneRight, was.left + std::max(0, W - ow), W - right});
    }
    const RECT zone = {zoneLeft, 0, std::min(zoneRight, W), top};
    RedrawZone(c, state, zone, &title, &now.titleBox, record);
    AddToRegion(changed, zone);
  }
  const bool statusKept = was.statusLeft >= 0 && now.statusLeft >= 0 &&
                          was.statusLeft <= ow - sideRight - 1 && now.statusLeft <= W - sideRight;
  if (!statusKept) RedrawZone(c, state, {0, H - bottom, W, H}, nullptr, nullptr, record);
  return true;
}

}  // namespace

namespace {

// Set while the engine sets a window's region: SetWindowRgn carries out a
// SetWindowPos of its own (under Wine with SWP_FRAMECHANGED), whose frame
// messages need no repaint of the edges, as nothing drew over them.
int g_settingRegion = 0;

}  // namespace

bool IsSettingFrameRegion() { return g_settingRegion > 0; }

void SetFrameRegion(HWND window, bool shapeChanged) {
  int width = 0;
  int height = 0;
  GetWindowSize(window, &width, &height);
  const FrameMetrics& m = FrameMetricsAt(DpiOf(window));
  win32::ScopedRegion region(win32::Traced(
      CreateRoundRectRgn(0, 0, width + 1, height + 1, m.cornerEllipse, m.cornerEllipse),
      "CreateRoundRectRgn (window region)"));
  if (!region) return;
  // At an unchanged shape the window keeps its region, unless another one
  // was given to it meanwhile: reading it is one server request, setting it
  // a move of the window with its frame messages.
  if (!shapeChanged) {
    win32::ScopedRegion current(CreateRectRgn(0, 0, 0, 0));
    if (GetWindowRgn(window, current.get()) != ERROR && EqualRgn(current.get(), region.get())) {
      return;
    }
  }
  // The window owns the region once it has taken it. Every caller
  // invalidates what changed itself: no redraw here.
  ++g_settingRegion;
  const bool taken = SetWindowRgn(window, region.get(), FALSE) != 0;
  --g_settingRegion;
  if (taken) {
    region.release();
  } else {
    win32::TraceFailure("SetWindowRgn");
  }
}

void RenderFrame(HWND window, bool force) {
  // Only windows of the engine's own thread are ever drawn on.
  if (!IsWindowOfThisThread(window)) return;
  int width = 0;
  int height = 0;
  GetWindowSize(window, &width, &height);
  WindowState* state = FindWindowState(window);
  const int dpi = DpiOf(window);
  if (!force && state && state->front.dc() && width == state->cacheWidth &&
      height == state->cacheHeight && dpi == state->cacheDpi) {
    return;
  }
  const FrameMetrics& metrics = FrameMetricsAt(dpi);
  const Title title = TitleOf(window, width, metrics);
  // Asking for the title ran the window's own code: it may be gone now.
  if (!IsWindowOfThisThread(window)) return;
  state = &WindowStateOf(window);
  const FrameSettings settings = SettingsOf(window);
  const int banner = settings.banner;
  const int status = settings.status;
  const int oldWidth = state->cacheWidth;
  const int oldHeight = state->cacheHeight;
  const bool hadFrame = state->front.dc() && oldWidth > 0 && state->cacheBanner == banner &&
                        state->cacheStatus == status && state->cacheDpi == dpi;
  state->cacheWidth = width;
  state->cacheHeight = height;
  state->cacheBanner = banner;
  state->cacheStatus = status;
  state->cacheDpi = dpi;
  WriteProp(window, prop::kCacheWidth, width);
  WriteProp(window, prop::kCacheHeight, height);

  WindowRecord* record = FindRecord(window);
  // A forced render makes everything anew; a new size keeps the caches when
  // they are large enough, and then the kept frame is moved to the new size
  // where its look allows, or only the bands that the size changes are
  // drawn again.
  const bool kept = PrepareCaches(window, *state, width, height,
                                  force ? CacheFit::kNewExact : CacheFit::kKeepOrGrow);
  HDC cache = state->front.dc();
  const bool sizable = settings.sizable;
  const bool maximized = settings.maximized;
  GpImage* image = g_skinImage->operations->GetImage(g_skinImage);
  const ScaledResources& resources = ScaledResourcesAt(dpi);
  {
    // Laid out first: where the items go is part of the look.
    const Canvas layout = {window, cache,  nullptr, width,    height,
                           banner, status, metrics, resources};
    PlaceStatusItem(layout, record, sizable);
    if (record) LayoutCaptionButtons(layout, *record);
  }
  const Canvas bare = {window, cache, nullptr, width, height, banner, status, metrics, resources};
  KeptLook look = LookOf(bare, record, title, sizable, maximized, image);
  if (!state->changed) state->changed.reset(CreateRectRgn(0, 0, 0, 0));
  const bool moved =
      kept && hadFrame && MoveToNewSize(bare, *state, look, record, title, oldWidth, oldHeight);
  if (!moved) {
    state->changed = kept && hadFrame
                         ? ChangedBands(metrics, width, height, banner, status, oldWidth, oldHeight)
                         : win32::ScopedRegion(CreateRectRgn(0, 0, width, height));
    SelectClipRgn(cache, state->changed.get());
    win32::ScopedGraphics graphics(cache);
    const Canvas c = {window, cache,  graphics.get(), width,    height,
                      banner, status, metrics,        resources};

    FillBackground(c);
    if (image) DrawBannerPicture(c, image);
    DrawGloss(c);
    if (c.status > 0) DrawStatusBar(c, sizable, maximized);
    gdip::GdipFlush(c.graphics, Gdiplus::FlushIntentionSync);
    DrawClientPanel(c);
    DrawBorder(c);

    // The back cache keeps the frame without title and items, so that a
    // single item can be redrawn over a clean background later. Items lie
    // in the banner band and the status band: only those are ever read
    // back.
    gdip::GdipFlush(c.graphics, Gdiplus::FlushIntentionSync);
    HDC back = state->back.dc();
    const int bannerRows = std::max(banner, look.top);
    BitBlt(back, 0, 0, width, bannerRows, cache, 0, 0, SRCCOPY);
    const int statusTop = std::min(height - status - metrics.statusBandAbove, height - look.bottom);
    BitBlt(back, 0, statusTop, width, height - statusTop, cache, 0, statusTop, SRCCOPY);

    DrawTitle(c, title, record && record->bInactive);
    if (record) DrawItems(c, *record);
    SelectClipRgn(cache, nullptr);
  }
  state->look = std::move(look);
  if (record) SyncTooltips(window, *record);
  // The corners move with every size; a forced render at the kept size
  // leaves the region as it is.
  SetFrameRegion(window, !hadFrame || width != oldWidth || height != oldHeight);
}

void InvalidateRendered(HWND window) {
  const WindowState* state = FindWindowState(window);
  if (state && state->changed) {
    InvalidateRgn(window, state->changed.get(), FALSE);
  } else {
    InvalidateRect(window, nullptr, FALSE);
  }
}

void RedrawAllWindows() {
  if (!g_windowRegistry) return;
  ForgetDeadWindows();
  // Rendering asks each window for its title, and a window's own code may
  // attach or destroy windows meanwhile: the list is taken first, and each
  // window looked up again when its turn comes.
  std::vector<HWND> windows;
  for (const auto& record : g_windowRegistry->records) windows.push_back(record->hWnd);
  for (HWND window : windows) {
    if (!FindRecord(window)) continue;
    RenderFrame(window, true);
    InvalidateRect(window, nullptr, TRUE);
  }
}

void ReleaseRenderCaches(HWND window) {
  if (WindowState* state = FindWindowState(window)) {
    state->front.Release();
    state->back.Release();
    state->cacheWidth = 0;
    state->cacheHeight = 0;
  }
  for (const char* name :
       {prop::kCacheDC, prop::kCacheBitmap, prop::kCacheOldBitmap, prop::kBackDC, prop::kBackBitmap,
        prop::kBackOldBitmap, prop::kCacheWidth, prop::kCacheHeight}) {
    DeleteProp(window, name);
  }
}

}  // namespace skin
