/*
 * Turns the settings text of a simulated service into a list of items and hands them to its
 * simulation. Parse reads script tokens and ParseOption the command line's text; both end in
 * Check, which normalises the items and tries them on fresh simulations. Apply later sends the
 * kept items to the installed ones. Check and Apply share ApplyTo, so an item takes the same route
 * in the trial as in the real run.
 */
#include "app/options/PlatformSetting.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/options/Duration.h"
#include "services/PlatformServices.h"
#include "services/analytics/SimulatedAnalytics.h"
#include "services/consent/SimulatedConsent.h"
#include "services/review/SimulatedReview.h"
#include "services/social/SimulatedSocial.h"

namespace cr {
namespace {

// The keys whose value is free text: Parse lets a quoted token follow them and doesn't split their
// text at commas.
bool IsErrorKey(std::string_view key) {
  return key == "update-error" || key == "form-error" || key == "options-error";
}

// `latency=DURATION` becomes `latency=SECONDS`; other items are kept as written.
bool Normalise(std::string& item, std::string& error) {
  if (item.rfind("latency=", 0) != 0) return true;
  const auto d = Duration::Parse(std::string_view(item).substr(8));
  if (!d) {
    error = fmt::format("bad latency '{}' (a duration: 2s, 250ms, 30f)", item.substr(8));
    return false;
  }
  // The unit is dropped, "latency=30f" becoming "latency=0.5", so an item can pass here only once:
  // a second pass would refuse "0.5" for having no unit.
  item = fmt::format("latency={}", d->seconds);
  return true;
}

// Applies `items` to `service`'s simulation `s` (a throw-away one when checking).
bool ApplyTo(const std::string& service, const std::vector<std::string>& items, SimulatedConsent* consent,
             SimulatedReview* review, SimulatedAnalytics* analytics, SimulatedSocial* social, std::string& error) {
  if (service == "consent") {
    // A null simulation gives false with error left as it was, which is how Apply tells it from a
    // refused item.
    if (!consent) return false;
    // Items go in order and the first refusal stops the loop, with the earlier ones already
    // applied.
    for (const std::string& i : items)
      if (!consent->Configure(i, error)) return false;
    return true;
  }
  if (service == "review") return review && review->ApplyAll(items, error);
  if (service == "analytics") {
    if (!analytics) return false;
    for (const std::string& i : items)
      if (!analytics->Configure(i, error)) return false;
    return true;
  }
  if (service == "social") {
    if (!social) return false;
    for (const std::string& i : items)
      if (!social->Configure(i, error)) return false;
    return true;
  }
  error = fmt::format("unknown service '{}'", service);
  return false;
}

std::optional<PlatformSetting> Check(PlatformSetting s, std::string& error) {
  if (s.items.empty()) {
    error = fmt::format("{} needs at least one setting", s.service);
    return std::nullopt;
  }
  // Comes before the trial, so the simulations see the same text here as in Apply.
  for (std::string& item : s.items)
    if (!Normalise(item, error)) return std::nullopt;
  SimulatedConsent consent(nullptr);
  auto review = std::make_shared<SimulatedReview>(nullptr);
  SimulatedAnalytics analytics("", "");
  SimulatedSocial social;
  if (!ApplyTo(s.service, s.items, &consent, review.get(), &analytics, &social, error)) return std::nullopt;
  return s;
}

}  // namespace

// A name added here also needs a branch in ApplyTo, or Check refuses it as unknown.
const std::vector<std::string>& PlatformSetting::Services() {
  static const std::vector<std::string> services{"consent", "review", "analytics", "social"};
  return services;
}

std::optional<PlatformSetting> PlatformSetting::Parse(const std::string& service, const std::vector<ScriptToken>& args,
                                                      std::string& error) {
  PlatformSetting s{service, {}};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const ScriptToken& t = args[i];
    if (t.quoted) {
      error = fmt::format("a quoted text stands only after update-error, form-error or options-error, not alone: \"{}\"",
                          t.text);
      return std::nullopt;
    }
    // The words update-error "No network, try later" become one item, comma included. The extra
    // step of i keeps the quoted token from being met alone above.
    if (IsErrorKey(t.text) && i + 1 < args.size() && args[i + 1].quoted) {
      s.items.push_back(t.text + "=" + args[i + 1].text);
      ++i;
      continue;
    }
    // A bare word may list several items with commas (`review info,noinfo`), except an error text.
    const std::size_t eq = t.text.find('=');
    if (eq != std::string::npos && IsErrorKey(std::string_view(t.text).substr(0, eq))) {
      s.items.push_back(t.text);
      continue;
    }
    // For "info,noinfo" the comma at 4 gives "info" and start 5; then no comma is left and
    // "noinfo" ends the loop. "info," leaves an empty last item and is refused.
    for (std::size_t start = 0;;) {
      const std::size_t comma = t.text.find(',', start);
      const std::string item = t.text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      if (item.empty()) {
        error = "empty setting between commas";
        return std::nullopt;
      }
      s.items.push_back(item);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  return Check(std::move(s), error);
}

// Unlike in Parse, a comma splits even an error text.
std::optional<PlatformSetting> PlatformSetting::ParseOption(const std::string& service, std::string_view items,
                                                            std::string& error) {
  PlatformSetting s{service, {}};
  for (std::size_t start = 0;;) {
    const std::size_t comma = items.find(',', start);
    std::string item(items.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (item.empty()) {
      error = "empty setting between commas";
      return std::nullopt;
    }
    s.items.push_back(std::move(item));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return Check(std::move(s), error);
}

bool PlatformSetting::Apply(std::string& error) const {
  if (ApplyTo(service, items, PlatformServices::simulatedConsent(), PlatformServices::simulatedReview(),
              PlatformServices::simulatedAnalytics(), PlatformServices::simulatedSocial(), error))
    return true;
  // Needs the caller to pass in an empty error, as older text would be kept instead of this
  // message.
  if (error.empty()) error = fmt::format("the installed {} service is not the simulation", service);
  return false;
}

}  // namespace cr
