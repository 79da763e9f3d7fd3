// Where tabs sit in the banner.
#pragma once

namespace skin {

namespace tabs {

inline constexpr int kFirstLeft = 5;
inline constexpr int kTop = 27;
inline constexpr int kWidth = 60;
inline constexpr int kHeight = 52;
inline constexpr int kStep = 62;  // the width and a 2 px gap
// A banner holding tabs is at least this high.
inline constexpr int kBannerHeight = 80;

}  // namespace tabs

}  // namespace skin
