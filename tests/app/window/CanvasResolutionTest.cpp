#include "app/window/CanvasResolution.h"

#include <gtest/gtest.h>

namespace cr::test {
namespace {

// Frames of `ms` work until the resolution changes (or `limit` frames); the frames it took.
int FramesUntilChange(CanvasResolution& r, double ms, int limit = 1000) {
  for (int i = 1; i <= limit; ++i)
    if (r.Frame(ms)) return i;
  return -1;
}

TEST(CanvasResolutionTest, HeavyFramesStepDownToThePageSizeAndLightOnesBackUp) {
  // The phone page: 591 x 1280 shown at 389 x 843 CSS pixels.
  CanvasResolution r(591, 1280, 389, 843);
  EXPECT_EQ(FramesUntilChange(r, 10, CanvasResolution::kFrames * 10), -1) << "under 14 ms the picture keeps its size";
  EXPECT_EQ(FramesUntilChange(r, 20), CanvasResolution::kFrames);
  EXPECT_EQ(r.width(), 502);
  EXPECT_EQ(r.height(), 1088);
  while (FramesUntilChange(r, 20) > 0) {
  }
  EXPECT_EQ(r.height(), 843) << "never below the size the page shows";
  EXPECT_GE(r.width(), 389);
  // 12 ms here would be about 16.6 at the next size up: it stays.
  EXPECT_EQ(FramesUntilChange(r, 12, CanvasResolution::kFrames * 10), -1);
  // With room it climbs back, never past the page's own choice.
  while (FramesUntilChange(r, 4) > 0) {
  }
  EXPECT_EQ(r.width(), 591);
  EXPECT_EQ(r.height(), 1280);
}

TEST(CanvasResolutionTest, OneSlowFrameInAStretchOfLightOnesChangesNothing) {
  CanvasResolution r(720, 1280, 360, 640);
  for (int i = 0; i < CanvasResolution::kFrames - 1; ++i) EXPECT_FALSE(r.Frame(5));
  EXPECT_FALSE(r.Frame(200));  // a scene load: the stretch's mean is 11.5 ms
  EXPECT_EQ(r.width(), 720);
}

}  // namespace
}  // namespace cr::test
