// Where the frame's pictures lie on the frame sprite sheet.
#pragma once

namespace skin {

namespace sprite {

// Banner gloss, stretched over the top 90 px of every window.
inline constexpr int kGlossX = 0, kGlossY = 0, kGlossWidth = 150, kGlossHeight = 90;
// Status-bar gloss, stretched over the status band.
inline constexpr int kStatusX = 180, kStatusY = 0, kStatusWidth = 20, kStatusHeight = 26;
// Size grip, drawn one to one in the bottom-right corner.
inline constexpr int kGripX = 180, kGripY = 26, kGripSize = 12;

// Tab backgrounds, 60 x 52; the normal one is cut into the window border.
inline constexpr int kTabRow = 90;
inline constexpr int kTabNormalX = 0, kTabHotX = 60, kTabPressedX = 120;
inline constexpr int kTabCellWidth = 60, kTabCellHeight = 52;

// Caption buttons: one row per state, 19 px high.
inline constexpr int kButtonNormalRow = 145, kButtonHotRow = 165, kButtonPressedRow = 185;
inline constexpr int kButtonHeight = 19;
inline constexpr int kCloseButtonX = 162, kCloseButtonWidth = 40;
inline constexpr int kButtonWidth = 27;

}  // namespace sprite

}  // namespace skin
