// The platform services' script lines and options: what parses, how it is normalised, what is
// refused before a script runs, and what a setting does to the installed simulation.
#include "app/options/PlatformSetting.h"

#include <gtest/gtest.h>

#include "app/scenario/ScenarioParser.h"
#include "services/PlatformServices.h"
#include "services/consent/SimulatedConsent.h"
#include "services/review/SimulatedReview.h"

namespace cr::test {
namespace {

using Kind = ScenarioCommand::Kind;

// The line number is fixed at 1 and the parser's flag for an empty line is dropped, so the tests
// see only the result, the command and the error text.
bool ParseLine(const std::string& line, ScenarioCommand& c, std::string& error) {
  bool empty = false;
  return ScenarioParser::ParseLine(line, 1, c, empty, error);
}

TEST(PlatformSettingTest, ScriptLinesParseIntoNormalisedItems) {
  struct Case {
    const char* line;
    const char* service;
    std::vector<std::string> items;
  };
  // Items are compared as the parser stores them: 250ms becomes 0.25, in seconds, and quoted text
  // is joined to the key before it with "=". A comma splits bare words, so "info,noinfo" gives two
  // items, but stays inside a value, as in "form-error=Broken,too".
  const Case cases[] = {
      {"consent region=eea latency=250ms", "consent", {"region=eea", "latency=0.25"}},
      {"consent update-error \"No network, try later\"", "consent", {"update-error=No network, try later"}},
      {"consent form-error=Broken,too options-error", "consent", {"form-error=Broken,too", "options-error"}},
      {"review info,noinfo error", "review", {"info", "noinfo", "error"}},
      {"analytics status=UnavailableMissing thread=main", "analytics", {"status=UnavailableMissing", "thread=main"}},
      {"social fail", "social", {"fail"}},
  };
  for (const Case& c : cases) {
    ScenarioCommand cmd;
    std::string error;
    ASSERT_TRUE(ParseLine(c.line, cmd, error)) << c.line << ": " << error;
    EXPECT_EQ(cmd.kind, Kind::Platform);
    EXPECT_EQ(cmd.platform.service, c.service);
    EXPECT_EQ(cmd.platform.items, c.items) << c.line;
  }
  // Refused here: a service with no items, unknown words or values, quoted text with no key before
  // it, an empty item between commas and a latency that is not a number.
  for (const char* bad : {"consent", "consent region=mars", "consent \"text alone\"", "review maybe",
                          "analytics status=Fine", "social perhaps", "review info,,error", "consent latency=soon"}) {
    // Fresh for each line, so a message left by an earlier one cannot satisfy the check that this
    // refusal explains itself.
    ScenarioCommand cmd;
    std::string error;
    EXPECT_FALSE(ParseLine(bad, cmd, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(PlatformSettingTest, PushLinesCarryANotificationOnlyWithTitleAndBody) {
  ScenarioCommand c;
  std::string error;
  ASSERT_TRUE(ParseLine("push promo \"New cards\" \"Three are waiting\"", c, error)) << error;
  EXPECT_EQ(c.kind, Kind::Push);
  EXPECT_TRUE(c.pushNotification);
  EXPECT_EQ(c.pushTitle, "New cards");
  // The same command is parsed into again: the flag set by the promo line must not survive into
  // this one.
  ASSERT_TRUE(ParseLine("push silent", c, error));
  EXPECT_FALSE(c.pushNotification);
  // One text after the name is neither a silent push nor a full notification, so the line is
  // refused.
  EXPECT_FALSE(ParseLine("push a b", c, error));
}

TEST(PlatformSettingTest, ApplyingReachesTheInstalledSimulation) {
  PlatformServices::Reset();
  auto consent = std::make_shared<SimulatedConsent>(nullptr);
  // The test keeps its own pointer to the installed object, which lets it read the region after
  // Apply has gone through PlatformServices.
  PlatformServices::SetConsent(consent);
  std::string error;
  auto s = PlatformSetting::ParseOption("consent", "region=eea,latency=1s", error);
  ASSERT_TRUE(s) << error;
  ASSERT_TRUE(s->Apply(error)) << error;
  EXPECT_EQ(consent->region(), ConsentRegion::Eea);
  EXPECT_FALSE(PlatformSetting::ParseOption("review", "quota,", error));
  PlatformServices::Reset();
}

}  // namespace
}  // namespace cr::test
