/*
 * Parses straight into out and checks the number afterwards, so a refused "-1" can still be left
 * in out.
 */
#include "services/sim/SettingValue.h"

#include <charconv>
#include <cmath>

#include "engine/core/Compat.h"

namespace cr {

bool ParseSeconds(const std::string& text, double& out) {
  auto [p, ec] = FromChars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size() && std::isfinite(out) && out >= 0;
}

}  // namespace cr
