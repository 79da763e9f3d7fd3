// Where tabs sit in the banner.
#pragma once

#include "skin/core/dpi.h"

namespace skin {

namespace tabs {

// At 96 DPI.
inline constexpr int kFirstLeft = 5;
inline constexpr int kTop = 27;
inline constexpr int kWidth = 60;
inline constexpr int kHeight = 52;
inline constexpr int kStep = 62;  // the width and a 2 px gap
// A banner holding tabs is at least this high.
inline constexpr int kBannerHeight = 80;

}  // namespace tabs

// The same at a display scale.
struct TabMetrics {
  int firstLeft, top, width, height, step, bannerHeight;
};

inline TabMetrics TabMetricsAt(int dpi) {
  return {Scale(tabs::kFirstLeft, dpi), Scale(tabs::kTop, dpi),  Scale(tabs::kWidth, dpi),
          Scale(tabs::kHeight, dpi),    Scale(tabs::kStep, dpi), Scale(tabs::kBannerHeight, dpi)};
}

}  // namespace skin
