/*
 * Averages the work of kFrames frames, then moves one scale, shared by both sides, by the factor
 * kStep. SetScale() derives both sides from the full size each time, so rounding errors do not add
 * up. Frame() reports a change only when the rounded size differs.
 */
#include "app/window/CanvasResolution.h"

#include <algorithm>
#include <cmath>

namespace cr {

CanvasResolution::CanvasResolution(int fullW, int fullH, int minW, int minH)
    : fullW_(std::max(1, fullW)), fullH_(std::max(1, fullH)), width_(fullW_), height_(fullH_) {
  const float byW = static_cast<float>(minW) / static_cast<float>(fullW_);
  const float byH = static_cast<float>(minH) / static_cast<float>(fullH_);
  // The larger ratio wins: 720x1280 with a minimum of 360x800 gives 0.5 and 0.625, so 0.625.
  minScale_ = std::clamp(std::max(byW, byH), 0.05f, 1.0f);
}

void CanvasResolution::SetScale(float scale) {
  scale_ = std::clamp(scale, minScale_, 1.0f);
  width_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(fullW_) * scale_)));
  height_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(fullH_) * scale_)));
}

bool CanvasResolution::Frame(double workMs) {
  workMs_ += workMs;
  if (++frames_ < kFrames) return false;
  const double mean = workMs_ / frames_;
  frames_ = 0;
  workMs_ = 0;
  const int w = width_, h = height_;
  if (mean > kOverMs) {
    SetScale(scale_ * kStep);
  } else if (scale_ < 1) {
    // The work is mostly per pixel: at the next size up it would be this much more.
    const float up = std::min(1.0f, scale_ / kStep);
    // At scale 0.85, a mean of 7 ms is estimated at 9.7 and steps up; 8 ms gives 11.1, over the
    // 9.8 limit, and stays.
    const double estimate = mean * (up * up) / (scale_ * scale_);
    if (estimate < kOverMs * kRoom) SetScale(up);
  }
  return w != width_ || h != height_;
}

}  // namespace cr
