#pragma once
// One setting of a simulated platform service, as the script commands `consent ...`, `review ...`,
// `analytics ...`, `social ...` and the options --consent, --review, --analytics and --social give
// it. Items, each a word or `key=value` (comma-separated on the command line):
//   consent    region=eea|other               where the device is: a form is required in the eea
//              update-error=TEXT, form-error=TEXT, options-error=TEXT
//                                            those calls fail with TEXT from now on ("" allowed);
//                                            the key alone clears it again
//              latency=DURATION
//   review     quota|info|noinfo|error|raise  the next requests' outcomes, a sequence whose last holds
//              latency=DURATION
//   analytics  status=NAME                    the dependency check's answer (Available, UnavailableMissing, ...)
//              latency=DURATION, thread=main|worker
//   social     ok|fail, latency=DURATION
// In a script a quoted text may follow an error key instead of `=TEXT` (`consent update-error "No
// network, try later"`). Parse checks every item against the service itself, so a bad line is
// reported before the script runs; items are kept normalised (latency in decimal seconds).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/options/ScriptLexer.h"

namespace cr {

struct PlatformSetting {
  std::string service;  // consent, review, analytics, social
  std::vector<std::string> items;

  static const std::vector<std::string>& Services();
  // A script line's arguments after the service name.
  static std::optional<PlatformSetting> Parse(const std::string& service, const std::vector<ScriptToken>& args,
                                              std::string& error);
  // The command line's form: the option's service and its comma-separated items.
  static std::optional<PlatformSetting> ParseOption(const std::string& service, std::string_view items,
                                                    std::string& error);
  // Applies the setting to the installed simulated service; false with `error` when that service is
  // not the simulation or refuses an item.
  bool Apply(std::string& error) const;
};

}  // namespace cr
