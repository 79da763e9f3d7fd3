// Making a picture smaller for a picture box: every pixel of the result is
// the average of the source area it covers (partly covered pixels count by
// the part covered), the way a careful resampler shrinks a photograph.
#pragma once

#include <cstdint>
#include <vector>

namespace forms {

// pixels: rows of 0xAARRGGBB, `stride` pixels apart. The result has
// newWidth x newHeight rows without gaps, each pixel as it shows over black
// (colour times its alpha, alpha 0xFF). The new size must not exceed the
// old one in either direction; sizes below 1 give an empty result.
std::vector<std::uint32_t> ShrinkOverBlack(const std::uint32_t* pixels, int width, int height,
                                           int stride, int newWidth, int newHeight);

}  // namespace forms
