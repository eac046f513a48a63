#pragma once
// The size of the screen the game is laid out for, "WxH" in pixels ("390x844", "1170x2532"): the
// window's first size and the size of headless pictures. Without it the window fits the desktop
// and pictures are 720 x 1280. Each side is kMin to kMax pixels: a phone's screen fits, a picture a
// few hundred megabytes big does not.
#include <optional>
#include <string>
#include <string_view>

namespace cr {

struct ScreenSize {
  static constexpr int kMin = 180;  // the window's smallest
  static constexpr int kMax = 4096;

  int width = 0;
  int height = 0;

  // Nothing, with `error` saying why, for text that is not WxH within the bounds.
  static std::optional<ScreenSize> Parse(std::string_view text, std::string& error);
  std::string ToString() const;  // "390x844"
};

}  // namespace cr
