// Drawing caption buttons, tabs and the status text from the frame sprite.
#include "skin/frame/item_drawing.h"

#include <string>

#include "skin/core/drawing_resources.h"
#include "skin/frame/sprite_cells.h"
#include "win32/dib_section.h"
#include "win32/failure_trace.h"
#include "win32/scoped_gdi.h"
#include "win32/text_conversion.h"

namespace skin {

namespace {

constexpr int kTabIconSize = 32;
constexpr int kTabIconTop = 2;
constexpr int kTabCaptionHeight = 16;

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

void DrawCaptionButton(const SkinItem& item, HDC dc, bool inactive) {
  const ButtonCell cell = CaptionButtonCell(item.nId);
  // Pressed wins over hot.
  const int row = item.bDown  ? sprite::kButtonPressedRow
                  : item.bHot ? sprite::kButtonHotRow
                              : sprite::kButtonNormalRow;
  // An inactive window's buttons are dimmer at rest; under the mouse they
  // light up as ever.
  const BYTE alpha = inactive && !item.bDown && !item.bHot ? kInactiveAlpha : 255;
  DrawSpritePart(dc, item.nLeft, item.nTop, item.nWidth, item.nHeight, cell.x, row, cell.width,
                 sprite::kButtonHeight, alpha);
}

void DrawTab(const SkinItem& item, HDC dc, GpGraphics* graphics) {
  // A tab in no state has no background: the banner shows through.
  const int column = item.bDown || item.bSelected ? sprite::kTabPressedX
                     : item.bHot                  ? sprite::kTabHotX
                                                  : -1;
  if (column >= 0) {
    DrawSpritePart(dc, item.nLeft, item.nTop, item.nWidth, item.nHeight, column, sprite::kTabRow,
                   item.nWidth, item.nHeight);
  }
  if (item.hIcon) {
    DrawIconEx(dc, item.nLeft + (item.nWidth - kTabIconSize) / 2, item.nTop + kTabIconTop,
               item.hIcon, kTabIconSize, kTabIconSize, 0, nullptr, DI_NORMAL);
  }
  if (item.szText && !item.szText->empty()) {
    DrawHaloText(dc, graphics, VisibleText(item), Resources().ItemFont, item.nLeft,
                 item.nTop + item.nHeight - kTabCaptionHeight, item.nWidth, kTabCaptionHeight,
                 Resources().CenteredFormat);
  }
}

void DrawStatusText(const SkinItem& item, HDC dc, GpGraphics* graphics) {
  if (!item.szText || item.szText->empty()) return;
  DrawHaloText(dc, graphics, VisibleText(item), Resources().ItemFont, item.nLeft, item.nTop,
               item.nWidth, item.nHeight, Resources().LeftFormat);
}

}  // namespace

void DrawSkinItem(const SkinItem& item, HDC dc, GpGraphics* graphics, bool inactive) {
  // Making a graphics object costs more than a caption button's whole
  // drawing: only an item with text gets one of its own.
  const bool drawsText = (item.nType == kTabItem || item.nType == kStatusTextItem) &&
                         item.szText && !item.szText->empty();
  if (!graphics && drawsText) {
    win32::ScopedGraphics own(dc);
    DrawSkinItem(item, dc, own.get(), inactive);
    return;
  }
  switch (item.nType) {
    case kCaptionButtonItem: DrawCaptionButton(item, dc, inactive); break;
    case kTabItem: DrawTab(item, dc, graphics); break;
    case kStatusTextItem: DrawStatusText(item, dc, graphics); break;
    default: break;
  }
}

namespace {

// The dark copies of a halo text are one and the same picture: it is drawn
// once into a transparent layer, and the layer is blended at each offset.
// The copies' brush is translucent, so GDI+ draws them through a layer of
// its own anyway; drawing the string six times took six times as long
// (about 0.25 ms a string under Wine).
class GlowLayer {
 public:
  GlowLayer(HDC target, int width, int height) : width_(width), height_(height) {
    void* bits = nullptr;
    bitmap_ = win32::Traced(win32::CreateTopDownSection(target, width, height, &bits),
                            "CreateDIBSection (text layer)");
    if (!bitmap_) return;
    // Premultiplied pixels over the section's own memory: what GDI+ draws
    // is what AlphaBlend reads.
    gdip::GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppPARGB,
                                    static_cast<BYTE*>(bits), &image_);
    if (image_) gdip::GdipGetImageGraphicsContext(image_, &graphics_);
  }
  ~GlowLayer() {
    if (graphics_) gdip::GdipDeleteGraphics(graphics_);
    if (image_) gdip::GdipDisposeImage(image_);
    if (bitmap_) DeleteObject(bitmap_);
  }
  GlowLayer(const GlowLayer&) = delete;
  GlowLayer& operator=(const GlowLayer&) = delete;

  GpGraphics* graphics() const { return graphics_; }

  // Blends what was drawn onto dc once for each offset, the layer's top-left
  // corner at (x, y) plus the offset.
  template <size_t count>
  void BlendOnto(HDC dc, int x, int y, const int (&offsets)[count][2], BYTE alpha = 255) const {
    gdip::GdipFlush(graphics_, Gdiplus::FlushIntentionSync);
    win32::ScopedMemoryDC source(dc);
    win32::ScopedSelection selected(source.get(), bitmap_);
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    for (const auto& offset : offsets) {
      AlphaBlend(dc, x + offset[0], y + offset[1], width_, height_, source.get(), 0, 0, width_,
                 height_, blend);
    }
  }

  void Clear() { gdip::GdipGraphicsClear(graphics_, 0); }

 private:
  int width_;
  int height_;
  HBITMAP bitmap_ = nullptr;
  Gdiplus::GpBitmap* image_ = nullptr;
  GpGraphics* graphics_ = nullptr;
};

// Room round a text without a layout box for what antialiasing and italic
// overhangs add to its measured box.
constexpr int kUnboxedMargin = 4;

}  // namespace

void DrawHaloText(HDC dc, GpGraphics* graphics, const char* text, GpFont* font, int x, int y,
                  int width, int height, GpStringFormat* format) {
  DrawHaloText(dc, graphics, win32::AnsiToWide(text), font, x, y, width, height, format);
}

void DrawHaloText(HDC dc, GpGraphics* graphics, const std::wstring& wide, GpFont* font, int x,
                  int y, int width, int height, GpStringFormat* format, BYTE textAlpha) {
  // The halo has no copies straight above and below the text.
  static constexpr int kHaloOffsets[6][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {1, -1}, {1, 0}, {1, 1}};
  // A layout box clips the text, and the layer is the box; a text without
  // one is as large as it measures.
  const bool boxed = width > 0 && height > 0;
  int margin = 0;
  int layerWidth = width;
  int layerHeight = height;
  if (!boxed) {
    const Gdiplus::RectF unbounded{0, 0, 0, 0};
    Gdiplus::RectF bounds{};
    gdip::GdipMeasureString(graphics, wide.c_str(), -1, font, &unbounded, format, &bounds, nullptr,
                            nullptr);
    margin = kUnboxedMargin;
    layerWidth = int(bounds.X + bounds.Width) + 1 + 2 * margin;
    layerHeight = int(bounds.Y + bounds.Height) + 1 + 2 * margin;
  }
  GlowLayer layer(dc, layerWidth, layerHeight);
  if (layer.graphics()) {
    Gdiplus::TextRenderingHint hint = Gdiplus::TextRenderingHintSystemDefault;
    gdip::GdipGetTextRenderingHint(graphics, &hint);
    gdip::GdipSetTextRenderingHint(layer.graphics(), hint);
    const Gdiplus::RectF box{float(margin), float(margin), float(width), float(height)};
    gdip::GdipDrawString(layer.graphics(), wide.c_str(), -1, font, &box, format,
                         Resources().GlowBrush);
    gdip::GdipFlush(graphics, Gdiplus::FlushIntentionSync);  // what lies beneath is on the DC
    layer.BlendOnto(dc, x - margin, y - margin, kHaloOffsets);
    // The white copy goes through the layer as well. An opaque string drawn
    // straight on a DC is handed to GDI, which under Wine draws the font's
    // embedded bitmaps where it has them; the 12-px strike of the CJK face
    // standing in for 宋体 has an empty hyphen, so every "-" was lost.
    // The layer's rasteriser draws the outlines, as GDI+ does on Windows.
    static constexpr int kInPlace[1][2] = {{0, 0}};
    layer.Clear();
    gdip::GdipDrawString(layer.graphics(), wide.c_str(), -1, font, &box, format,
                         Resources().TextBrush);
    layer.BlendOnto(dc, x - margin, y - margin, kInPlace, textAlpha);
    return;
  }
  // No layer to be had: each copy drawn for itself.
  for (const auto& offset : kHaloOffsets) {
    const Gdiplus::RectF box{float(x + offset[0]), float(y + offset[1]), float(width),
                             float(height)};
    gdip::GdipDrawString(graphics, wide.c_str(), -1, font, &box, format, Resources().GlowBrush);
  }
  const Gdiplus::RectF box{float(x), float(y), float(width), float(height)};
  gdip::GdipDrawString(graphics, wide.c_str(), -1, font, &box, format, Resources().TextBrush);
}

void DrawSpritePart(HDC dc, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                    BYTE alpha) {
  if (dw <= 0 || dh <= 0) return;
  const BLENDFUNCTION blend = {AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
  AlphaBlend(dc, dx, dy, dw, dh, Resources().FrameSpriteDC, sx, sy, sw, sh, blend);
}

void DrawImagePart(GpGraphics* graphics, GpImage* image, float dx, float dy, float dw, float dh,
                   float sx, float sy, float sw, float sh) {
  gdip::GdipDrawImageRectRect(graphics, image, dx, dy, dw, dh, sx, sy, sw, sh, Gdiplus::UnitPixel,
                              nullptr, nullptr, nullptr);
}

}  // namespace skin
