/*
 * Turns the text of an ads option into a checked format and its list of outcomes, kept in the
 * order given. ParseOption splits "FORMAT:OUTCOME,..." and passes both halves to Parse, which also
 * serves callers that have them apart already. The first bad part ends the parse with no setting,
 * and `error` is written only then.
 */
#include "app/options/AdsSetting.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/options/Duration.h"

namespace cr {
namespace {

// The result is a view into the caller's text, so that text must outlive it; all blanks give an
// empty view.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

const std::vector<std::string>& AdsSetting::Formats() {
  static const std::vector<std::string> formats{"rewarded", "interstitial", "appopen", "banner",
                                                "rewardedinterstitial"};
  return formats;
}

std::optional<AdsSetting> AdsSetting::Parse(std::string_view format, std::string_view outcomes, std::string& error) {
  const auto& formats = Formats();
  // The match is exact: case counts, and blanks around the format are not trimmed as they are for
  // outcomes.
  if (std::find(formats.begin(), formats.end(), format) == formats.end()) {
    error =
        fmt::format("unknown ad format '{}' (rewarded, interstitial, appopen, banner, rewardedinterstitial)", format);
    return std::nullopt;
  }
  AdsSetting setting;
  setting.format = std::string(format);
  std::vector<std::string_view> items;
  // Splits at commas and keeps empty pieces, so "nofill," gives "nofill" and "", and the loop
  // below can reject the stray comma. Empty text still gives one empty item.
  for (std::size_t start = 0;;) {
    const std::size_t comma = outcomes.find(',', start);
    items.push_back(
        Trim(outcomes.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  for (std::string_view item : items) {
    if (item.empty()) {
      error = outcomes.empty() ? "ads needs at least one outcome" : "empty ad outcome between commas";
      return std::nullopt;
    }
    if (item == "fill" || item == "nofill" || item == "reward" || item == "close-early" || item == "fail-open" ||
        item == "thread=main" || item == "thread=worker") {
      setting.outcomes.emplace_back(item);
    } else if (item.substr(0, 8) == "latency=") {
      auto d = Duration::Parse(item.substr(8));
      if (!d) {
        error = fmt::format("bad latency '{}' (a duration: {})", item.substr(8), Duration::kForms);
        return std::nullopt;
      }
      // Stored as a bare number of seconds whatever form the duration was typed in, so later
      // readers need no unit.
      setting.outcomes.push_back(fmt::format("latency={}", d->seconds));
    } else {
      error = fmt::format(
          "unknown ad outcome '{}' (fill, nofill, reward, close-early, fail-open, latency=DURATION, thread=main, "
          "thread=worker)",
          item);
      return std::nullopt;
    }
  }
  if (setting.outcomes.empty()) {
    error = "ads needs at least one outcome";
    return std::nullopt;
  }
  return setting;
}

std::optional<AdsSetting> AdsSetting::ParseOption(std::string_view setting, std::string& error) {
  const std::size_t colon = setting.find(':');
  if (colon == std::string_view::npos) {
    error = fmt::format("'{}' is not FORMAT:OUTCOME,... (e.g. rewarded:nofill,latency=2s)", setting);
    return std::nullopt;
  }
  // Only the first colon splits; any later one stays in the outcomes. Nothing after the colon is
  // left for Parse to refuse.
  return Parse(setting.substr(0, colon), setting.substr(colon + 1), error);
}

}  // namespace cr
