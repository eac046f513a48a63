#pragma once
// Values in the simulated services' settings ("latency=1.5", from scripts and the command line).
#include <string>

namespace cr {

// A plain non-negative finite number of seconds, the whole text and nothing else.
bool ParseSeconds(const std::string& text, double& out);

}  // namespace cr
