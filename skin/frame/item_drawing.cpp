// Drawing caption buttons, tabs and the status text from the frame sprite.
#include "skin/frame/item_drawing.h"

#include <string>

#include "skin/core/drawing_resources.h"
#include "skin/core/text_conversion.h"
#include "skin/frame/sprite_cells.h"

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

void DrawCaptionButton(const SkinItem& item, GpGraphics* graphics) {
  const ButtonCell cell = CaptionButtonCell(item.nId);
  // Pressed wins over hot.
  const int row = item.bDown  ? sprite::kButtonPressedRow
                  : item.bHot ? sprite::kButtonHotRow
                              : sprite::kButtonNormalRow;
  DrawImagePart(graphics, Resources().FrameSprite, float(item.nLeft), float(item.nTop),
                float(item.nWidth), float(item.nHeight), float(cell.x), float(row),
                float(cell.width), float(sprite::kButtonHeight));
}

void DrawTab(const SkinItem& item, HDC dc, GpGraphics* graphics) {
  // A tab in no state has no background: the banner shows through.
  const int column = item.bDown || item.bSelected ? sprite::kTabPressedX
                     : item.bHot                  ? sprite::kTabHotX
                                                  : -1;
  if (column >= 0) {
    DrawImagePart(graphics, Resources().FrameSprite, float(item.nLeft), float(item.nTop),
                  float(item.nWidth), float(item.nHeight), float(column), float(sprite::kTabRow),
                  float(item.nWidth), float(item.nHeight));
  }
  if (item.hIcon) {
    DrawIconEx(dc, item.nLeft + (item.nWidth - kTabIconSize) / 2, item.nTop + kTabIconTop,
               item.hIcon, kTabIconSize, kTabIconSize, 0, nullptr, DI_NORMAL);
  }
  if (item.szText && !item.szText->empty()) {
    DrawHaloText(graphics, item.szText->c_str(), Resources().ItemFont, item.nLeft,
                 item.nTop + item.nHeight - kTabCaptionHeight, item.nWidth, kTabCaptionHeight,
                 Resources().CenteredFormat);
  }
}

void DrawStatusText(const SkinItem& item, GpGraphics* graphics) {
  if (!item.szText || item.szText->empty()) return;
  DrawHaloText(graphics, item.szText->c_str(), Resources().ItemFont, item.nLeft, item.nTop,
               item.nWidth, item.nHeight, Resources().LeftFormat);
}

}  // namespace

void DrawSkinItem(const SkinItem& item, HDC dc, GpGraphics* graphics) {
  switch (item.nType) {
    case kCaptionButtonItem: DrawCaptionButton(item, graphics); break;
    case kTabItem: DrawTab(item, dc, graphics); break;
    case kStatusTextItem: DrawStatusText(item, graphics); break;
    default: break;
  }
}

void DrawHaloText(GpGraphics* graphics, const char* text, GpFont* font, int x, int y, int width,
                  int height, GpStringFormat* format) {
  // The halo has no copies straight above and below the text.
  static constexpr int kHaloOffsets[6][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {1, -1}, {1, 0}, {1, 1}};
  const std::wstring wide = AnsiToWide(text);
  for (const auto& offset : kHaloOffsets) {
    const Gdiplus::RectF box{float(x + offset[0]), float(y + offset[1]), float(width),
                             float(height)};
    GdipDrawString(graphics, wide.c_str(), -1, font, &box, format, Resources().GlowBrush);
  }
  const Gdiplus::RectF box{float(x), float(y), float(width), float(height)};
  GdipDrawString(graphics, wide.c_str(), -1, font, &box, format, Resources().TextBrush);
}

void DrawImagePart(GpGraphics* graphics, GpImage* image, float dx, float dy, float dw, float dh,
                   float sx, float sy, float sw, float sh) {
  GdipDrawImageRectRect(graphics, image, dx, dy, dw, dh, sx, sy, sw, sh, Gdiplus::UnitPixel,
                        nullptr, nullptr, nullptr);
}
