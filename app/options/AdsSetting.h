#pragma once
// One setting of the simulated ad network: a format and its outcomes, as the script command
// `ads FORMAT OUTCOME,...` and the option `--ads FORMAT:OUTCOME,...` give it.
//   FORMAT   rewarded | interstitial | appopen | banner | rewardedinterstitial
//   OUTCOME  fill | nofill                      how loads answer
//            reward | close-early | fail-open   how shows end
//            latency=DURATION                   how long the network takes to answer (2s, 250ms, 30f)
//            thread=main | thread=worker        where the answers come from
// The outcomes are checked here and handed to the launcher's ad network (Launcher::AddAds,
// SimulatedAdNetwork::Configure) normalised: latency as a decimal number of seconds ("latency=0.25").
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cr {

struct AdsSetting {
  std::string format;
  std::vector<std::string> outcomes;

  // `outcomes` is the comma-separated list (blanks after commas allowed).
  static std::optional<AdsSetting> Parse(std::string_view format, std::string_view outcomes, std::string& error);
  // The command-line form "FORMAT:OUTCOME,...".
  static std::optional<AdsSetting> ParseOption(std::string_view setting, std::string& error);
  static const std::vector<std::string>& Formats();
};

}  // namespace cr
