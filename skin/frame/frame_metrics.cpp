// The frame's lengths at a display scale, computed once per DPI.
#include "skin/frame/frame_metrics.h"

#include <map>

#include "skin/core/dpi.h"
#include "skin/core/drawing_resources.h"
#include "skin/frame/frame_geometry.h"
#include "skin/frame/sprite_cells.h"

namespace skin {
namespace {

// The 96-DPI lengths that frame_geometry.h does not name.
constexpr int kOutlineLeft = 2, kOutlineRight = 3, kOutlineWidth = 1;
constexpr int kPanelBelowBanner = 1;
constexpr int kStatusBandInset = 2, kStatusBandAbove = 3;
constexpr int kCornerZone = 10, kEdgeZone = 3;
constexpr int kHaloOffset = 1, kTextMargin = 4;
constexpr int kTabIconTop = 2, kTabCaptionHeight = 16;
// A caption's ink stays off the tab's outline (2 px) with a pixel to spare.
constexpr int kTabCaptionSideRoom = 3, kSmallestTabCaptionPixels = 7;

FrameMetrics MetricsFor(int dpi) {
  using namespace frame;
  auto s = [dpi](int length) { return Scale(length, dpi); };
  FrameMetrics m = {};
  m.dpi = dpi;
  m.bannerFadeHeight = s(kBannerFadeHeight);
  m.pictureLeftFadeWidth = s(kPictureLeftFadeWidth);
  m.glossHeight = s(kGlossHeight);
  m.borderPiece = s(kBorderPiece);
  m.outlineLeft = s(kOutlineLeft);
  m.outlineRight = s(kOutlineRight);
  m.outlineWidth = s(kOutlineWidth);
  m.panelInset = s(kPanelInset);
  m.panelBelowBanner = s(kPanelBelowBanner);
  m.statusBandInset = s(kStatusBandInset);
  m.statusBandAbove = s(kStatusBandAbove);
  m.firstButtonFromRight = s(kFirstButtonFromRight);
  m.buttonStep = s(kButtonStep);
  m.captionButtonTop = s(kCaptionButtonTop);
  m.captionButtonHeight = s(kCaptionButtonHeight);
  m.closeButtonWidth = s(kCloseButtonWidth);
  m.captionButtonWidth = s(kCaptionButtonWidth);
  m.titleIconX = s(kTitleIconX);
  m.titleIconY = s(kTitleIconY);
  m.titleIconSize = s(kTitleIconSize);
  m.titleTextX = s(kTitleTextX);
  m.titleTextXAfterIcon = s(kTitleTextXAfterIcon);
  m.titleTextY = s(kTitleTextY);
  m.statusTextLeft = s(kStatusTextLeft);
  m.statusTextMargin = s(kStatusTextMargin);
  m.statusTextMarginSizable = s(kStatusTextMarginSizable);
  m.gripFromCorner = s(kGripFromCorner);
  m.gripSize = s(sprite::kGripSize);
  m.cornerEllipse = s(kCornerEllipse);
  m.cornerZone = s(kCornerZone);
  m.edgeZone = s(kEdgeZone);
  m.haloOffset = s(kHaloOffset);
  m.textMargin = s(kTextMargin);
  m.tabIconSize = s(kTabIconPixels);
  m.tabIconTop = s(kTabIconTop);
  m.tabCaptionHeight = s(kTabCaptionHeight);
  m.tabCaptionSideRoom = s(kTabCaptionSideRoom);
  // The halo's offset rounds up (1.5 px to 2 at 150 %): the band goes up by
  // what that adds, so the caption keeps its room above the tab's outline.
  m.tabCaptionLift = m.haloOffset - kHaloOffset * dpi / kBaseDpi;
  m.smallestTabCaptionPixels = s(kSmallestTabCaptionPixels);
  return m;
}

}  // namespace

// The reference stays good while other scales are added, because std::map never moves its nodes
// and nothing here erases one. The map has no lock, so calls must not overlap between threads.
const FrameMetrics& FrameMetricsAt(int dpi) {
  static std::map<int, FrameMetrics> metrics;
  auto found = metrics.find(dpi);
  if (found == metrics.end()) found = metrics.emplace(dpi, MetricsFor(dpi)).first;
  return found->second;
}

}  // namespace skin
