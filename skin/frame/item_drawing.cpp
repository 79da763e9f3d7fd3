// Drawing caption buttons, tabs and the status text from the frame sprite.
#include "skin/frame/item_drawing.h"

#include <list>
#include <map>
#include <string>

#include "skin/core/dpi.h"
#include "skin/core/drawing_resources.h"
#include "skin/frame/frame_metrics.h"
#include "skin/frame/sprite_cells.h"
#include "win32/dib_section.h"
#include "win32/failure_trace.h"
#include "win32/scoped_gdi.h"
#include "win32/text_conversion.h"

namespace skin {

namespace {

struct ButtonCell {
  int x;
  int width;
};

ButtonCell CaptionButtonCell(std::int32_t id) {
  switch (id) {
    case kCloseButton: return {sprite::kCloseButtonX, sprite::kCloseButtonWidth};
    case kRestoreButton: return {135, sprite::kButtonWidth};
    case kMaximizeButton: return {108, sprite::kButtonWidth};
    case kMinimizeButton: return {81, sprite::kButtonWidth};
    case kMainMenuButton: return {54, sprite::kButtonWidth};
    case kUnusedButton: return {27, sprite::kButtonWidth};
    default: return {0, sprite::kButtonWidth};  // help, and any unknown id
  }
}

// An item's text as far as its box can show it: no glyph is narrower than a
// pixel, so nothing beyond the box's width in characters is laid out.
std::wstring VisibleText(const SkinItem& item) {
  std::wstring text = win32::AnsiToWide(item.szText ? item.szText->c_str() : "");
  win32::CutToLength(text, item.nWidth);
  return text;
}

// The font the tab's caption fits in, defined with the text layers below.
GpFont* TabCaptionFont(const std::wstring& text, int room, const ScaledResources& r,
                       GpStringFormat* format);

void DrawCaptionButton(const SkinItem& item, HDC dc, bool inactive, const ScaledResources& r) {
  const ButtonCell cell = CaptionButtonCell(item.nId);
  // Pressed wins over hot.
  const int row = item.bDown  ? sprite::kButtonPressedRow
                  : item.bHot ? sprite::kButtonHotRow
                              : sprite::kButtonNormalRow;
  // An inactive window's buttons are dimmer at rest; under the mouse they
  // light up as ever.
  const BYTE alpha = inactive && !item.bDown && !item.bHot ? kInactiveAlpha : 255;
  DrawSpritePart(r, dc, item.nLeft, item.nTop, item.nWidth, item.nHeight, cell.x, row, cell.width,
                 sprite::kButtonHeight, alpha);
}

void DrawTab(const SkinItem& item, HDC dc, GpGraphics* graphics, const ScaledResources& r) {
  const FrameMetrics& m = FrameMetricsAt(r.dpi);
  // A tab in no state has no background: the banner shows through.
  const int column = item.bDown || item.bSelected ? sprite::kTabPressedX
                     : item.bHot                  ? sprite::kTabHotX
                                                  : -1;
  if (column >= 0) {
    // The cell as large as the tab is at 96 DPI (the 60 x 52 cell for the
    // tabs AddTab makes).
    DrawSpritePart(r, dc, item.nLeft, item.nTop, item.nWidth, item.nHeight, column, sprite::kTabRow,
                   MulDiv(item.nWidth, kBaseDpi, r.dpi), MulDiv(item.nHeight, kBaseDpi, r.dpi));
  }
  if (item.hIcon) {
    DrawIconEx(dc, item.nLeft + (item.nWidth - m.tabIconSize) / 2, item.nTop + m.tabIconTop,
               item.hIcon, m.tabIconSize, m.tabIconSize, 0, nullptr, DI_NORMAL);
  }
  if (item.szText && !item.szText->empty()) {
    // One line centred in the bottom band, in a smaller font where the
    // item's font would run into the tab's outline: never cut.
    const std::wstring text = VisibleText(item);
    const int room = item.nWidth - 2 * (m.tabCaptionSideRoom + m.haloOffset);
    GpFont* font = TabCaptionFont(text, room, r, Resources().CenteredFormat);
    DrawHaloText(dc, graphics, text, font, item.nLeft,
                 item.nTop + item.nHeight - m.tabCaptionHeight - m.tabCaptionLift, item.nWidth,
                 m.tabCaptionHeight, Resources().CenteredFormat, 255, r.dpi);
  }
}

void DrawStatusText(const SkinItem& item, HDC dc, GpGraphics* graphics, const ScaledResources& r) {
  if (!item.szText || item.szText->empty()) return;
  DrawHaloText(dc, graphics, VisibleText(item), r.itemFont, item.nLeft, item.nTop, item.nWidth,
               item.nHeight, Resources().LeftFormat, 255, r.dpi);
}

}  // namespace

void DrawSkinItem(const SkinItem& item, HDC dc, GpGraphics* graphics, bool inactive, int dpi) {
  // Making a graphics object costs more than a caption button's whole
  // drawing: only an item with text gets one of its own.
  const bool drawsText = (item.nType == kTabItem || item.nType == kStatusTextItem) && item.szText &&
                         !item.szText->empty();
  if (!graphics && drawsText) {
    win32::ScopedGraphics own(dc);
    DrawSkinItem(item, dc, own.get(), inactive, dpi);
    return;
  }
  const ScaledResources& r = ScaledResourcesAt(dpi);
  switch (item.nType) {
    case kCaptionButtonItem: DrawCaptionButton(item, dc, inactive, r); break;
    case kTabItem: DrawTab(item, dc, graphics, r); break;
    case kStatusTextItem: DrawStatusText(item, dc, graphics, r); break;
    default: break;
  }
}

namespace {

// A halo text is two pictures: the dark copy, blended at the six offsets,
// and the white copy, blended once on top. Each is drawn once into a
// premultiplied layer by GDI+ (on a bitmap GDI+ rasterises the glyph
// outlines itself, as it always does on Windows: an opaque string drawn
// straight on a DC goes to GDI, which under Wine draws the 12-px strike of
// the CJK face standing in for 宋体 with an empty hyphen). The layers of the
// texts drawn lately are kept: a render whose texts did not change draws no
// string at all, only blends (a string took 0.25 ms and more under Wine).
struct HaloLayers {
  // What the layers show.
  std::wstring text;
  const GpFont* font;
  const GpStringFormat* format;
  int boxWidth;  // 0 for a layer that does not depend on the box's width
  int boxHeight;
  int margin96;  // the room left round the text, the same at every scale
  bool boxed;    // laid out in a box (else from a point)
  // Where they go: the layer's top-left corner is the box's less margin.
  int width = 0;
  int height = 0;
  int margin = 0;
  win32::ScopedBitmap glow;
  win32::ScopedBitmap white;
};

constexpr size_t kKeptHalos = 32;

std::list<HaloLayers>& KeptHalos() {
  static std::list<HaloLayers> kept;
  return kept;
}

// A graphics object for measuring, on a bitmap as the layers are.
GpGraphics* MeasuringGraphics() {
  static GpBitmap* bitmap = nullptr;
  static GpGraphics* graphics = nullptr;
  if (!graphics) {
    gdip::GdipCreateBitmapFromScan0(1, 1, 0, PixelFormat32bppPARGB, nullptr, &bitmap);
    if (bitmap) gdip::GdipGetImageGraphicsContext(bitmap, &graphics);
  }
  return graphics;
}

Gdiplus::RectF MeasureOneLine(const std::wstring& text, GpFont* font, GpStringFormat* format) {
  const Gdiplus::RectF unbounded{0, 0, 0, 0};
  Gdiplus::RectF bounds{};
  gdip::GdipMeasureString(MeasuringGraphics(), text.c_str(), -1, font, &unbounded, format, &bounds,
                          nullptr, nullptr);
  return bounds;
}

// The item font's smaller sizes, made when first needed and kept for the
// whole run, as the other fonts are. Never destroyed: a static destructor
// would delete them after GDI+ has been shut down.
GpFont* ItemFontOfPixels(int pixels) {
  static auto* fonts = new std::map<int, win32::ScopedGdipFont>;
  auto found = fonts->find(pixels);
  if (found == fonts->end()) {
    found = fonts->emplace(pixels, win32::ScopedGdipFont(MakeUiFont(pixels, /*bold=*/false))).first;
  }
  return found->second.get();
}

GpFont* TabCaptionFont(const std::wstring& text, int room, const ScaledResources& r,
                       GpStringFormat* format) {
  const int full = Scale(kUiFontPixels, r.dpi);
  const int smallest = FrameMetricsAt(r.dpi).smallestTabCaptionPixels;
  GpFont* font = r.itemFont;
  for (int pixels = full; font; --pixels) {
    const Gdiplus::RectF line = MeasureOneLine(text, font, format);
    if (line.Width <= static_cast<float>(room) || pixels <= smallest) return font;
    font = ItemFontOfPixels(pixels - 1);
  }
  return r.itemFont;
}

bool IsLeftAligned(GpStringFormat* format) {
  Gdiplus::StringAlignment alignment = Gdiplus::StringAlignmentNear;
  if (format) gdip::GdipGetStringFormatAlign(format, &alignment);
  return alignment == Gdiplus::StringAlignmentNear;
}

// The text drawn with the brush into a new layer, the box at (margin,
// margin); null when no layer can be had.
win32::ScopedBitmap DrawLayer(const HaloLayers& layers, GpFont* font, GpStringFormat* format,
                              float boxWidth, float boxHeight, GpBrush* brush) {
  void* bits = nullptr;
  win32::ScopedBitmap bitmap(
      win32::Traced(win32::CreateTopDownSection(nullptr, layers.width, layers.height, &bits),
                    "CreateDIBSection (text layer)"));
  if (!bitmap) return bitmap;
  // Premultiplied pixels over the section's own memory: what GDI+ draws is
  // what AlphaBlend reads.
  GpBitmap* image = nullptr;
  gdip::GdipCreateBitmapFromScan0(layers.width, layers.height, layers.width * 4,
                                  PixelFormat32bppPARGB, static_cast<BYTE*>(bits), &image);
  GpGraphics* graphics = nullptr;
  if (image) gdip::GdipGetImageGraphicsContext(image, &graphics);
  if (!graphics) {
    if (image) gdip::GdipDisposeImage(image);
    return win32::ScopedBitmap();
  }
  const Gdiplus::RectF box{float(layers.margin), float(layers.margin), boxWidth, boxHeight};
  gdip::GdipDrawString(graphics, layers.text.c_str(), -1, font, &box, format, brush);
  gdip::GdipFlush(graphics, Gdiplus::FlushIntentionSync);
  gdip::GdipDeleteGraphics(graphics);
  gdip::GdipDisposeImage(image);
  return bitmap;
}

// The layers of the text in its box, kept or made now.
// margin: room round a text without a layout box for what antialiasing and
// italic overhangs add to its measured box, and to the right of a
// left-aligned text that is narrower than its box.
const HaloLayers* LayersOf(const std::wstring& text, GpFont* font, GpStringFormat* format,
                           int width, int height, int margin) {
  const bool boxed = width > 0 && height > 0;
  auto& kept = KeptHalos();
  // Kept layers are found before anything is measured (a GDI+ call of tens
  // of microseconds under Wine): the same box, or for a left-aligned text
  // that fits its box, any box at least as wide as its layer.
  for (auto entry = kept.begin(); entry != kept.end(); ++entry) {
    if (entry->font != font || entry->format != format || entry->boxHeight != height ||
        entry->boxed != boxed || entry->margin96 != margin || entry->text != text) {
      continue;
    }
    const bool sameBox = entry->boxWidth == width;
    const bool fitsWider = boxed && entry->boxWidth == 0 && entry->width <= width;
    if (!sameBox && !fitsWider) continue;
    if (entry != kept.begin()) kept.splice(kept.begin(), kept, entry);
    return &kept.front();
  }
  // A left-aligned text that fits its box on one line looks the same in any
  // wider box: its layer ends at the text, and a resize keeps it.
  Gdiplus::RectF line{};
  int layerWidth = width;
  int keyWidth = width;
  if (!boxed || IsLeftAligned(format)) line = MeasureOneLine(text, font, format);
  if (boxed && IsLeftAligned(format)) {
    const int needed = int(line.X + line.Width) + 1 + margin;
    if (needed <= width) {
      layerWidth = needed;
      keyWidth = 0;
    }
  }
  HaloLayers layers;
  layers.text = text;
  layers.font = font;
  layers.format = format;
  layers.boxWidth = keyWidth;
  layers.boxHeight = height;
  layers.margin96 = margin;
  layers.boxed = boxed;
  if (boxed) {
    layers.width = layerWidth;
    layers.height = height;
  } else {
    layers.margin = margin;
    layers.width = int(line.X + line.Width) + 1 + 2 * margin;
    layers.height = int(line.Y + line.Height) + 1 + 2 * margin;
  }
  if (layers.width <= 0 || layers.height <= 0) return nullptr;
  const float boxWidth = boxed ? float(layerWidth) : 0.0f;
  const float boxHeight = boxed ? float(height) : 0.0f;
  layers.glow = DrawLayer(layers, font, format, boxWidth, boxHeight, Resources().GlowBrush);
  layers.white = DrawLayer(layers, font, format, boxWidth, boxHeight, Resources().TextBrush);
  if (!layers.glow || !layers.white) return nullptr;
  kept.push_front(std::move(layers));
  if (kept.size() > kKeptHalos) kept.pop_back();
  return &kept.front();
}

// Blends a layer onto dc once for each offset, its top-left corner at (x, y)
// plus the offset.
template <size_t count>
void BlendLayer(HDC dc, HBITMAP layer, int width, int height, int x, int y,
                const int (&offsets)[count][2], BYTE alpha) {
  win32::ScopedMemoryDC source(dc);
  win32::ScopedSelection selected(source.get(), layer);
  const BLENDFUNCTION blend = {AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
  for (const auto& offset : offsets) {
    AlphaBlend(dc, x + offset[0], y + offset[1], width, height, source.get(), 0, 0, width, height,
               blend);
  }
}

}  // namespace

void DrawHaloText(HDC dc, GpGraphics* graphics, const char* text, GpFont* font, int x, int y,
                  int width, int height, GpStringFormat* format) {
  DrawHaloText(dc, graphics, win32::AnsiToWide(text), font, x, y, width, height, format);
}

void DrawHaloText(HDC dc, GpGraphics* graphics, const std::wstring& wide, GpFont* font, int x,
                  int y, int width, int height, GpStringFormat* format, BYTE textAlpha, int dpi) {
  const FrameMetrics& m = FrameMetricsAt(dpi);
  const int d = m.haloOffset;
  // The halo has no copies straight above and below the text.
  const int haloOffsets[6][2] = {{-d, -d}, {-d, 0}, {-d, d}, {d, -d}, {d, 0}, {d, d}};
  static constexpr int kInPlace[1][2] = {{0, 0}};
  if (wide.empty()) return;
  const HaloLayers* layers = LayersOf(wide, font, format, width, height, m.textMargin);
  if (!layers) return;
  // What lies beneath, drawn by GDI+, must be on the DC before GDI blends.
  if (graphics) gdip::GdipFlush(graphics, Gdiplus::FlushIntentionSync);
  const int left = x - layers->margin;
  const int top = y - layers->margin;
  BlendLayer(dc, layers->glow.get(), layers->width, layers->height, left, top, haloOffsets, 255);
  BlendLayer(dc, layers->white.get(), layers->width, layers->height, left, top, kInPlace,
             textAlpha);
}

HaloTextPlace PlaceOfItemText(const SkinItem& item, int dpi) {
  if (item.nType != kStatusTextItem) return {};
  if (!item.szText || item.szText->empty()) return {};
  const ScaledResources& r = ScaledResourcesAt(dpi);
  return PlaceOfHaloText(VisibleText(item), r.itemFont, item.nLeft, item.nTop, item.nWidth,
                         item.nHeight, Resources().LeftFormat, dpi);
}

HaloTextPlace PlaceOfHaloText(const std::wstring& text, GpFont* font, int x, int y, int width,
                              int height, GpStringFormat* format, int dpi) {
  HaloTextPlace place;
  if (text.empty()) return place;
  const FrameMetrics& m = FrameMetricsAt(dpi);
  const HaloLayers* layers = LayersOf(text, font, format, width, height, m.textMargin);
  if (!layers) return place;
  const int d = m.haloOffset;
  const int left = x - layers->margin;
  const int top = y - layers->margin;
  place.box = {left - d, top - d, left + layers->width + d, top + layers->height + d};
  place.followsWidth = layers->boxWidth != 0;
  return place;
}

void DrawSpritePart(HDC dc, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                    BYTE alpha) {
  DrawSpritePart(ScaledResourcesAt(kBaseDpi), dc, dx, dy, dw, dh, sx, sy, sw, sh, alpha);
}

void DrawSpritePart(const ScaledResources& r, HDC dc, int dx, int dy, int dw, int dh, int sx,
                    int sy, int sw, int sh, BYTE alpha) {
  if (dw <= 0 || dh <= 0) return;
  const RECT cell = ScaleCell(sx, sy, sw, sh, r.dpi);
  const BLENDFUNCTION blend = {AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
  AlphaBlend(dc, dx, dy, dw, dh, r.frameSprite, cell.left, cell.top, cell.right - cell.left,
             cell.bottom - cell.top, blend);
}

void DrawImagePart(GpGraphics* graphics, GpImage* image, float dx, float dy, float dw, float dh,
                   float sx, float sy, float sw, float sh) {
  gdip::GdipDrawImageRectRect(graphics, image, dx, dy, dw, dh, sx, sy, sw, sh, Gdiplus::UnitPixel,
                              nullptr, nullptr, nullptr);
}

}  // namespace skin
