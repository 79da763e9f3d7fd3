// The fixed geometry of the drawn frame.
#pragma once

namespace skin {

namespace frame {

// Banner pictures are drawn 10 px past the banner and fade out over them.
inline constexpr int kBannerFadeHeight = 10;
// The picture's left edge blends into the background over this width.
inline constexpr int kPictureLeftFadeWidth = 150;
// The gloss covers this much of every window, whatever its banner height.
inline constexpr int kGlossHeight = 90;
// The drawn border ring and the 3 px strips beside the client panel.
inline constexpr int kBorderPiece = 5;
inline constexpr int kPanelInset = 3;
// Caption buttons are laid out leftwards from W - 45, 27 px apart.
inline constexpr int kFirstButtonFromRight = 45;
inline constexpr int kButtonStep = 27;
// Their boxes: the close button is wider.
inline constexpr int kCaptionButtonTop = 1, kCaptionButtonHeight = 19;
inline constexpr int kCloseButtonWidth = 40, kCaptionButtonWidth = 27;
// Title icon and text.
inline constexpr int kTitleIconX = 8, kTitleIconY = 6, kTitleIconSize = 16;
inline constexpr int kTitleTextX = 8, kTitleTextXAfterIcon = 28, kTitleTextY = 9;
// The status text starts 5 px in and leaves room for the grip when sizable.
inline constexpr int kStatusTextLeft = 5;
inline constexpr int kStatusTextMargin = 10, kStatusTextMarginSizable = 20;
inline constexpr int kGripFromCorner = 14;
// Rounded corners of the window region.
inline constexpr int kCornerEllipse = 3;

}  // namespace frame

}  // namespace skin
