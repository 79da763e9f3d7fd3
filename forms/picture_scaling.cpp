// Area-averaging shrink, one direction at a time.
#include "forms/picture_scaling.h"

#include <algorithm>
#include <cmath>
#include <array>

namespace forms {
namespace {

struct Share {
  int source;
  float weight;  // the part of the source pixel that falls in the target pixel
};

// For every target pixel along one direction, the source pixels it covers
// and how much of each, normalised so the shares of one target sum to 1.
std::vector<std::vector<Share>> SharesAlong(int length, int newLength) {
  std::vector<std::vector<Share>> shares(static_cast<size_t>(newLength));
  const double step = double(length) / newLength;
  for (int target = 0; target < newLength; ++target) {
    const double begin = target * step;
    const double end = std::min(double(length), begin + step);
    for (int source = int(begin); source < end; ++source) {
      const double covered = std::min(end, source + 1.0) - std::max(begin, double(source));
      if (covered > 0) shares[size_t(target)].push_back({source, float(covered / step)});
    }
  }
  return shares;
}

using Premultiplied = std::array<float, 3>;  // red, green, blue times alpha

Premultiplied Unpack(std::uint32_t argb) {
  const float alpha = float(argb >> 24) / 255.0f;
  return {float((argb >> 16) & 0xFF) * alpha, float((argb >> 8) & 0xFF) * alpha,
          float(argb & 0xFF) * alpha};
}

std::uint32_t Pack(const Premultiplied& colour) {
  auto channel = [](float value) {
    return std::uint32_t(std::clamp(static_cast<int>(std::lround(value)), 0, 255));
  };
  return 0xFF000000u | channel(colour[0]) << 16 | channel(colour[1]) << 8 | channel(colour[2]);
}

}  // namespace

std::vector<std::uint32_t> ShrinkOverBlack(const std::uint32_t* pixels, int width, int height,
                                           int stride, int newWidth, int newHeight) {
  if (!pixels || width < 1 || height < 1 || newWidth < 1 || newHeight < 1 || newWidth > width ||
      newHeight > height) {
    return {};
  }
  const auto across = SharesAlong(width, newWidth);
  const auto down = SharesAlong(height, newHeight);

  // Rows first: every source row shrunk to the new width.
  std::vector<Premultiplied> narrow(size_t(newWidth) * size_t(height));
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = pixels + size_t(y) * size_t(stride);
    for (int x = 0; x < newWidth; ++x) {
      Premultiplied sum = {};
      for (const Share& share : across[size_t(x)]) {
        const Premultiplied colour = Unpack(row[share.source]);
        for (size_t c = 0; c < sum.size(); ++c) sum[c] += colour[c] * share.weight;
      }
      narrow[size_t(y) * size_t(newWidth) + size_t(x)] = sum;
    }
  }
  // Then columns.
  std::vector<std::uint32_t> result(size_t(newWidth) * size_t(newHeight));
  for (int y = 0; y < newHeight; ++y) {
    for (int x = 0; x < newWidth; ++x) {
      Premultiplied sum = {};
      for (const Share& share : down[size_t(y)]) {
        const Premultiplied& colour = narrow[size_t(share.source) * size_t(newWidth) + size_t(x)];
        for (size_t c = 0; c < sum.size(); ++c) sum[c] += colour[c] * share.weight;
      }
      result[size_t(y) * size_t(newWidth) + size_t(x)] = Pack(sum);
    }
  }
  return result;
}

}  // namespace forms
