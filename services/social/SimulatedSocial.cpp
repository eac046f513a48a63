/*
 * Queues each Init's answer on clock_, and lets text settings change its outcome and its delay.
 */
#include "services/social/SimulatedSocial.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Compat.h"

namespace cr {

void SimulatedSocial::Init(std::function<void()> onInitComplete) {
  ++inits_;
  // The delay is fixed here, but succeeds_ is read when the answer falls due, so a "fail" set
  // meanwhile still counts.
  clock_.After(latency_, [this, done = std::move(onInitComplete)] {
    // A failure leaves initialized_ as it was, and done carries no result: callers ask
    // IsInitialized.
    if (succeeds_) initialized_ = true;
    if (done) done();
  });
}

bool SimulatedSocial::Configure(const std::string& setting, std::string& error) {
  if (setting == "ok" || setting == "fail") {
    succeeds_ = setting == "ok";
    return true;
  }
  if (setting.rfind("latency=", 0) == 0) {
    const std::string v = setting.substr(8);
    double s = 0;
    auto [p, ec] = FromChars(v.data(), v.data() + v.size(), s);
    if (ec == std::errc() && p == v.data() + v.size() && std::isfinite(s) && s >= 0) {
      latency_ = s;
      return true;
    }
    error = fmt::format("bad latency '{}' (seconds)", v);
    return false;
  }
  error = fmt::format("unknown social setting '{}' (ok, fail, latency=DURATION)", setting);
  return false;
}

}  // namespace cr
