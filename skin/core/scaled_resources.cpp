// Building the drawing resources of one display scale.
#include "skin/core/scaled_resources.h"

#include <map>
#include <memory>
#include <string>

#include "assets/embedded_assets.h"
#include "skin/core/decoders.h"
#include "skin/core/dpi.h"
#include "skin/core/drawing_resources.h"
#include "win32/dib_section.h"
#include "win32/failure_trace.h"
#include "win32/icon_resource.h"
#include "win32/scoped_gdi.h"

namespace skin {
namespace {

// Hands out one set of frame sheet, control sheet, fonts and tab icon per DPI, building a set when
// its DPI is first asked for. At the base DPI the set just points at the members of
// DrawingResources, so those must exist by then. For other scales BuildScale fills an OwnedScale,
// which keeps the handles alive, and callers get its plain view of them. The sets sit in a map
// shared by all callers until ReleaseScaledResources deletes it, which ends every reference given
// out for those scales.
constexpr int kFrameSheetWidth = 205, kFrameSheetHeight = 260;
constexpr int kControlSheetWidth = 160, kControlSheetHeight = 55;

// What a scale other than 96 DPI owns.
struct OwnedScale {
  // Borrowed copies of the handles owned by the members below, valid as long as this object.
  ScaledResources resources;
  win32::ScopedMemoryDC frameDC, controlDC;
  win32::ScopedBitmap frameBitmap, controlBitmap;
  win32::ScopedGdipFont captionFont, itemFont;
  win32::ScopedIcon defaultItemIcon;
};

// The sheet drawn for a DPI at or above the one asked for, nearest first;
// the 100 % sheet for scales below it.
struct Sheet {
  const EmbeddedFile* file;
  int dpi;
};

constexpr int kDpi150 = 144, kDpi200 = 192;

// At 120 DPI this gives the 144 sheet, to be scaled down; at 240 it gives the 192 sheet, to be
// scaled up.
Sheet NearestSheet(int dpi, const EmbeddedFile& at100, const EmbeddedFile& at150,
                   const EmbeddedFile& at200) {
  if (dpi <= kBaseDpi) return {&at100, kBaseDpi};
  if (dpi <= kDpi150) return {&at150, kDpi150};
  return {&at200, kDpi200};
}

Sheet FrameSheetFor(int dpi) {
  return NearestSheet(dpi, assets::kFrameSprite, assets::kFrameSprite150, assets::kFrameSprite200);
}

Sheet ControlSheetFor(int dpi) {
  return NearestSheet(dpi, assets::kControlSprite, assets::kControlSprite150,
                      assets::kControlSprite200);
}

void BuildFrameSheet(OwnedScale& scale, int dpi) {
  const Sheet sheet = FrameSheetFor(dpi);
  win32::ScopedImage image(ImageFromBytes(sheet.file->data, sheet.file->size));
  // Returning here or below leaves the frame DC null, and the scale is still kept with its other
  // parts.
  if (!image) return;
  scale.frameBitmap.reset(
      win32::Traced(win32::PremultipliedSectionOf(image.get(), Scale(kFrameSheetWidth, dpi),
                                                  Scale(kFrameSheetHeight, dpi)),
                    "CreateDIBSection (scaled sheet)"));
  if (!scale.frameBitmap) return;
  scale.frameDC.reset(CreateCompatibleDC(nullptr));
  SelectObject(scale.frameDC.get(), scale.frameBitmap.get());
}

void BuildControlSheet(OwnedScale& scale, int dpi) {
  const Sheet sheet = ControlSheetFor(dpi);
  // Magenta marks what is transparent: scaled without mixing colours, so
  // that no pixel comes out nearly magenta.
  win32::ScopedBitmap bitmap(BitmapFromBmp(sheet.file->data, sheet.file->size));
  if (!bitmap) return;
  // The bitmap is made from the screen's DC because one compatible with a fresh memory DC would be
  // monochrome.
  const win32::ScopedWindowDC screen(nullptr);
  scale.controlBitmap.reset(CreateCompatibleBitmap(screen.get(), Scale(kControlSheetWidth, dpi),
                                                   Scale(kControlSheetHeight, dpi)));
  scale.controlDC.reset(CreateCompatibleDC(screen.get()));
  SelectObject(scale.controlDC.get(), scale.controlBitmap.get());
  const win32::ScopedMemoryDC source(screen.get());
  // Declared after the source DC and the bitmap, so it is undone first, before either is deleted.
  const win32::ScopedSelection selected(source.get(), bitmap.get());
  SetStretchBltMode(scale.controlDC.get(), COLORONCOLOR);
  // The source size follows the sheet's own DPI, the target size the requested one: at 120 DPI a
  // width of 240 shrinks to 200.
  StretchBlt(scale.controlDC.get(), 0, 0, Scale(kControlSheetWidth, dpi),
             Scale(kControlSheetHeight, dpi), source.get(), 0, 0,
             Scale(kControlSheetWidth, sheet.dpi), Scale(kControlSheetHeight, sheet.dpi), SRCCOPY);
}

HICON DefaultItemIconAt(int dpi) {
  const EmbeddedFile& file = assets::kDefaultItemIcon;
  const int pixels = Scale(kTabIconPixels, dpi);
  return win32::IconFromIcoEntry(file.data, file.size,
                                 win32::BestIcoIndexFor(file.data, file.size, pixels), pixels);
}

std::unique_ptr<OwnedScale> BuildScale(int dpi) {
  auto scale = std::make_unique<OwnedScale>();
  BuildFrameSheet(*scale, dpi);
  BuildControlSheet(*scale, dpi);
  scale->captionFont.reset(MakeUiFont(Scale(kUiFontPixels, dpi), /*bold=*/true));
  scale->itemFont.reset(MakeUiFont(Scale(kUiFontPixels, dpi), /*bold=*/false));
  scale->defaultItemIcon.reset(DefaultItemIconAt(dpi));
  // Filled last, once the owners hold their final handles; the order is that of the fields of
  // ScaledResources.
  scale->resources = {dpi,
                      scale->frameDC.get(),
                      scale->controlDC.get(),
                      scale->captionFont.get(),
                      scale->itemFont.get(),
                      scale->defaultItemIcon.get()};
  return scale;
}

// Made on first use and released with the skin, never at exit: GDI+
// may be gone by then.
std::map<int, std::unique_ptr<OwnedScale>>* g_scales = nullptr;

}  // namespace

const ScaledResources& ScaledResourcesAt(int dpi) {
  static ScaledResources base;
  if (dpi <= 0 || dpi == kBaseDpi) {
    const DrawingResources& r = Resources();
    // Copied again on each call, so the view follows the current members of DrawingResources.
    base = {kBaseDpi, r.FrameSpriteDC, r.SpriteDC, r.CaptionFont, r.ItemFont, r.DefaultItemIcon};
    return base;
  }
  if (!g_scales) g_scales = new std::map<int, std::unique_ptr<OwnedScale>>;
  // A new DPI gets an empty slot here, filled just below. The set lives on the heap, so references
  // to it survive later insertions.
  std::unique_ptr<OwnedScale>& scale = (*g_scales)[dpi];
  if (!scale) scale = BuildScale(dpi);
  return scale->resources;
}

void ReleaseScaledResources() {
  // Deleting null is harmless, so a second call does nothing; a later request would start a new
  // map.
  delete g_scales;
  g_scales = nullptr;
}

}  // namespace skin
