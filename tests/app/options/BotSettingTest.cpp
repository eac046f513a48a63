// The bot's settings as the command line and the scenario command `bot` give them.
#include "app/options/BotSetting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Launcher.h"

namespace cr::test {
namespace {

// Each row is one command line, parsed into fresh options. The empty row pins the defaults (Best,
// 3, Some), and a row that names only some options expects those defaults for the rest.
TEST(BotSettingTest, TheCommandLineSetsTheBotAndRefusesWhatItDoesNotKnow) {
  const struct {
    std::vector<std::string> args;
    int code;  // -1: go on
    // From here on the fields count only in rows with code -1; a refused row fills them in but
    // they are not compared.
    BotProfile profile;
    // 0 and 1000000 are accepted; a negative number, trailing letters and a value too big for 64
    // bits end in code 2.
    int tradeEvery;
    AdsTaken ads;
  } cases[] = {
      {{}, -1, BotProfile::Best, 3, AdsTaken::Some},
      {{"--bot", "idle", "--trade-every", "0", "--ads-taken", "all"}, -1, BotProfile::Idle, 0, AdsTaken::All},
      {{"--bot", "casual", "--trade-every", "1000000"}, -1, BotProfile::Casual, 1000000, AdsTaken::Some},
      {{"--bot", "lazy"}, 2, BotProfile::Best, 3, AdsTaken::Some},
      {{"--bot", "--headless"}, 2, BotProfile::Best, 3, AdsTaken::Some},
      {{"--trade-every", "-1"}, 2, BotProfile::Best, 3, AdsTaken::Some},
      {{"--trade-every", "2x"}, 2, BotProfile::Best, 3, AdsTaken::Some},
      {{"--trade-every", "99999999999999999999"}, 2, BotProfile::Best, 3, AdsTaken::Some},
      {{"--ads-taken", "most"}, 2, BotProfile::Best, 3, AdsTaken::Some},
      {{"--bot", "idle", "--bot", "best"}, 2, BotProfile::Best, 3, AdsTaken::Some},
      {{"--report", ""}, 2, BotProfile::Best, 3, AdsTaken::Some},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words{"cardrunner"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    // The pointers lead into the strings of words, so they are taken once that vector is complete:
    // growing it later could move the strings and leave argv dangling.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    LaunchOptions o;
    // Captured so that a refusal's message appears only when the code is not the expected one.
    testing::internal::CaptureStderr();
    const int code = Launcher::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), o);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string what = testing::PrintToString(c.args);
    EXPECT_EQ(code, c.code) << what << ": " << said;
    if (code != -1) continue;
    EXPECT_EQ(o.bot.profile, c.profile) << what;
    EXPECT_EQ(o.bot.tradeEvery, c.tradeEvery) << what;
    EXPECT_EQ(o.bot.adsTaken, c.ads) << what;
  }
}

// Words add up on one BotSetting: the second Apply must keep Casual from the first, and adsTaken,
// named by neither, stays Some.
TEST(BotSettingTest, AScriptsWordChangesOnlyWhatItNames) {
  BotSetting s;
  std::string error;
  ASSERT_TRUE(s.Apply("casual", error)) << error;
  ASSERT_TRUE(s.Apply("trade-every=5", error)) << error;
  EXPECT_EQ(s.profile, BotProfile::Casual);
  EXPECT_EQ(s.tradeEvery, 5);
  EXPECT_EQ(s.adsTaken, AdsTaken::Some);
  for (const char* bad : {"trade-every=", "trade-every=x", "ads-taken=lots", "speed=3", "=", "Best"}) {
    // Copied anew for each word, so a refused word that still changed the trade interval or
    // profile is reported under its own name.
    const BotSetting before = s;
    EXPECT_FALSE(s.Apply(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
    EXPECT_EQ(s.tradeEvery, before.tradeEvery) << bad;
    EXPECT_EQ(s.profile, before.profile) << bad;
  }
}

}  // namespace
}  // namespace cr::test
