#include "services/analytics/SimulatedAnalytics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace cr {
namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs after runs add their events; the file and the one older copy stay under the cap each.
TEST(SimulatedAnalyticsTest, TheEventsFileBecomesItsOlderCopyPastItsCapSoTheTwoStayBounded) {
  const fs::path dir = fs::temp_directory_path() / ("cr-analytics-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path events = dir / "save-analytics.jsonl";
  for (int run = 0; run < 40; ++run) {
    SimulatedAnalytics analytics(events.string(), "");
    analytics.SetEventsCap(300);
    analytics.LogEvent("run " + std::to_string(run));
  }
  EXPECT_LE(fs::file_size(events), 300u);
  EXPECT_LE(fs::file_size(dir / "save-analytics.jsonl.1"), 300u);
  EXPECT_FALSE(fs::exists(dir / "save-analytics.jsonl.2"));
  const std::string now = ReadWhole(events);
  EXPECT_NE(now.find("\"event\":\"run 39\""), std::string::npos) << now;
  // Whole lines only, each one JSON object.
  std::istringstream lines(now + ReadWhole(dir / "save-analytics.jsonl.1"));
  for (std::string line; std::getline(lines, line);) EXPECT_TRUE(nlohmann::json::parse(line).is_object()) << line;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace cr
