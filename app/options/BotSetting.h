#pragma once
// How the autopilot plays (`--bot`, `--trade-every`, `--ads-taken`):
//   profile    idle    no steering and no looking around: it answers only the screens that hold
//                      the game up (Continue, Next, the consent form, claim), as a player who never
//                      steers would
//              casual  steers toward what it sees as a person does: it looks again only every
//                      quarter second, not as far ahead, drags a little off (the game's own seeded
//                      random numbers, so a seed plays the same run) and overlooks some things
//              best    the full search every tick
//   tradeEvery the bot taps TRADE at the start of every K-th stage (from the stage the button shows
//              on) and plays the duel; 0: only the trade the game itself leads to after stage 1
//   adsTaken   which optional rewarded offers it takes (the second pack, album unlocks, the scam
//              card, replaying a stage, completing the card): none, some (the second pack every
//              other time, the scam card, the card-pack button), or all
#include <optional>
#include <string>
#include <string_view>

namespace cr {

enum class BotProfile { Idle, Casual, Best };
enum class AdsTaken { None, Some, All };

struct BotSetting {
  BotProfile profile = BotProfile::Best;
  int tradeEvery = 3;
  AdsTaken adsTaken = AdsTaken::Some;

  static constexpr int kMaxTradeEvery = 1000000;

  // Parsed from a word as the command line gives it; nullopt with `error` in words otherwise.
  static std::optional<BotProfile> ParseProfile(std::string_view word, std::string& error);
  static std::optional<AdsTaken> ParseAdsTaken(std::string_view word, std::string& error);
  static std::optional<int> ParseTradeEvery(std::string_view word, std::string& error);
  static const char* Name(BotProfile profile);
  static const char* Name(AdsTaken ads);
  // One word of the scenario command `bot`: a profile, "trade-every=K" or "ads-taken=CHOICE",
  // applied to this setting; false with `error` (and nothing changed) when it is none of them.
  bool Apply(std::string_view word, std::string& error);
};

}  // namespace cr
