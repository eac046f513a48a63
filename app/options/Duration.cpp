/*
 * Turns written durations into whole frames paired with their seconds: Parse splits off the unit
 * and reads the number, then Seconds or Frames builds the pair.
 */
#include "app/options/Duration.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Compat.h"

namespace cr {

Duration Duration::Seconds(double s) {
  s = std::clamp(s, 0.0, kMaxSeconds);  // a NaN passes through and gives no frames below
  // A hair of tolerance so 0.1 s stays 6 frames though 0.1 * 60 is not exact in binary.
  const double frames = std::ceil(s * kFramesPerSecond - 1e-7);
  return {std::isfinite(frames) ? static_cast<long long>(std::max(0.0, frames)) : 0, s};
}

std::optional<Duration> Duration::Parse(std::string_view text) {
  std::string_view unit;
  std::string_view number = text;
  // Tested before the plain 's', which "250ms" ends in too. A lone "ms" falls through to 's' and
  // is refused below, its number being "m".
  if (text.size() > 2 && text.substr(text.size() - 2) == "ms") {
    unit = "ms";
    number = text.substr(0, text.size() - 2);
  } else if (!text.empty() && (text.back() == 's' || text.back() == 'f')) {
    unit = text.substr(text.size() - 1);
    number = text.substr(0, text.size() - 1);
  } else {
    return std::nullopt;
  }
  // Keeps out a leading sign, as in "-1f", which from_chars would accept.
  if (number.empty() || !(std::isdigit(static_cast<unsigned char>(number.front())) || number.front() == '.'))
    return std::nullopt;
  if (unit == "f") {
    long long frames = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), frames);
    // An overflow sets ec, and trailing characters leave end short, so "3x0f" is refused.
    if (ec != std::errc() || end != number.data() + number.size() || frames > kMaxFrames) return std::nullopt;
    return Frames(frames);
  }
  double value = 0;
  auto [end, ec] = FromChars(number.data(), number.data() + number.size(), value);
  if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
  const double seconds = unit == "ms" ? value / 1000.0 : value;
  if (!(seconds <= kMaxSeconds)) return std::nullopt;
  return Seconds(seconds);
}

// Frame counts also read back as seconds: "30f" gives "0.5s".
std::string Duration::ToString() const { return fmt::format("{}s", seconds); }

}  // namespace cr
