#pragma once
// A script duration: "2s", "1.5s", "250ms" or "30f" (frames). Headless frames are 1/60 s, so every
// duration is a whole number of frames: seconds round up to the next frame ("10ms" is one frame).
// A duration is at most a day (kMaxSeconds): a longer one is a typo, not a test.
#include <optional>
#include <string>
#include <string_view>

namespace cr {

struct Duration {
  static constexpr int kFramesPerSecond = 60;
  static constexpr double kMaxSeconds = 24 * 60 * 60;
  static constexpr long long kMaxFrames = static_cast<long long>(kMaxSeconds) * kFramesPerSecond;
  // How durations are written, for messages.
  static constexpr const char* kForms = "2s, 250ms, 30f; at most 86400s";

  long long frames = 0;
  double seconds = 0;  // as written ("250ms" is 0.25, "30f" is 0.5)

  static std::optional<Duration> Parse(std::string_view text);
  static Duration Frames(long long n) { return {n, static_cast<double>(n) / kFramesPerSecond}; }
  static Duration Seconds(double s);
  // "2s", "0.25s" or "30f": how it reads back in messages.
  std::string ToString() const;
};

}  // namespace cr
