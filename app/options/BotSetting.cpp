/*
 * Turns the words that set the autopilot into enum values and a bounded number, and back into
 * words. Apply picks a parser by the text before the equals sign and stores the result only when
 * that parser succeeds, so a refused word leaves the setting as it was. The two Name functions
 * hold the spellings that the parsers match against, case included.
 */
#include "app/options/BotSetting.h"

#include <charconv>

#include <fmt/format.h>

namespace cr {

std::optional<BotProfile> BotSetting::ParseProfile(std::string_view word, std::string& error) {
  for (BotProfile p : {BotProfile::Idle, BotProfile::Casual, BotProfile::Best})
    if (word == Name(p)) return p;
  error = fmt::format("unknown bot '{}' (idle, casual or best)", word);
  return std::nullopt;
}

std::optional<AdsTaken> BotSetting::ParseAdsTaken(std::string_view word, std::string& error) {
  for (AdsTaken a : {AdsTaken::None, AdsTaken::Some, AdsTaken::All})
    if (word == Name(a)) return a;
  error = fmt::format("unknown choice '{}' (none, some or all)", word);
  return std::nullopt;
}

std::optional<int> BotSetting::ParseTradeEvery(std::string_view word, std::string& error) {
  long long n = 0;
  auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), n);
  // The number must use up the whole word, so "3x" and "+3" are refused here. An overflowing run
  // of digits passes on, to be reported as out of range instead of as no number.
  if (word.empty() || p != word.data() + word.size() || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
    error = fmt::format("'{}' is not a number", word);
    return std::nullopt;
  }
  if (ec == std::errc::result_out_of_range || n < 0 || n > kMaxTradeEvery) {
    error = fmt::format("{} is out of range (0 to {})", word, kMaxTradeEvery);
    return std::nullopt;
  }
  return static_cast<int>(n);
}

bool BotSetting::Apply(std::string_view word, std::string& error) {
  // Only the first equals sign splits. A word without one is taken as a profile, so a bare
  // "trade-every" is reported as an unknown bot.
  const std::size_t eq = word.find('=');
  if (eq == std::string_view::npos) {
    auto p = ParseProfile(word, error);
    if (p) profile = *p;
    return p.has_value();
  }
  const std::string_view key = word.substr(0, eq), value = word.substr(eq + 1);
  if (key == "trade-every") {
    auto k = ParseTradeEvery(value, error);
    if (k) tradeEvery = *k;
    // The parser's message does not say which key it was reading, so the key goes in front.
    if (!k) error = "trade-every: " + error;
    return k.has_value();
  }
  if (key == "ads-taken") {
    auto a = ParseAdsTaken(value, error);
    if (a) adsTaken = *a;
    if (!a) error = "ads-taken: " + error;
    return a.has_value();
  }
  error = fmt::format("unknown bot setting '{}' (idle|casual|best, trade-every=K, ads-taken=none|some|all)", word);
  return false;
}

const char* BotSetting::Name(BotProfile profile) {
  switch (profile) {
    case BotProfile::Idle: return "idle";
    case BotProfile::Casual: return "casual";
    case BotProfile::Best: return "best";
  }
  return "?";
}

const char* BotSetting::Name(AdsTaken ads) {
  switch (ads) {
    case AdsTaken::None: return "none";
    case AdsTaken::Some: return "some";
    case AdsTaken::All: return "all";
  }
  return "?";
}

}  // namespace cr
