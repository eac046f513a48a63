#include "app/window/PaintBudget.h"

#include <algorithm>
#include <chrono>

#include "engine/render/Texture2D.h"

namespace cr {

namespace {

constexpr int kRowsAtATime = 8;  // a card picture's 8 rows take about a tenth of a millisecond

}  // namespace

void PaintBudget::Paint(double workMs) const {
  const double ms = std::max(leastMs_, frameMs_ - workMs);
  const auto start = std::chrono::steady_clock::now();
  while (Texture2D::PaintPending(kRowsAtATime) > 0)
    if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= ms) break;
}

}  // namespace cr
