/*
 * Reads a size such as "390x844" in two steps, first the form and then the bounds, so that each
 * kind of mistake gets its own message.
 */
#include "app/options/ScreenSize.h"

#include <charconv>

#include <fmt/format.h>

namespace cr {

namespace {

bool Side(std::string_view text, int& out) {
  // Five digits always fit an int, so "99999" gets as far as the bounds check. Asking for a
  // leading digit keeps out "-5".
  if (text.empty() || text.size() > 5 || text[0] < '0' || text[0] > '9') return false;
  const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size();
}

}  // namespace

std::optional<ScreenSize> ScreenSize::Parse(std::string_view text, std::string& error) {
  const std::size_t x = text.find_first_of("xX");
  ScreenSize size;
  // The missing separator is tested first because the substr calls rely on a real position.
  if (x == std::string_view::npos || !Side(text.substr(0, x), size.width) || !Side(text.substr(x + 1), size.height)) {
    error = fmt::format("'{}' is not a size (WIDTHxHEIGHT in pixels, e.g. 390x844)", text);
    return std::nullopt;
  }
  for (const int side : {size.width, size.height}) {
    if (side < kMin || side > kMax) {
      error = fmt::format("{}: each side is {} to {} pixels", text, kMin, kMax);
      return std::nullopt;
    }
  }
  return size;
}

std::string ScreenSize::ToString() const { return fmt::format("{}x{}", width, height); }

}  // namespace cr
