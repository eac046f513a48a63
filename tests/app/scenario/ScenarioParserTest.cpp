/*
 * Checks how script lines are turned into commands and how bad ones are refused. Good lines mostly
 * go through One, which parses a single line, reports a refusal as a test failure and hands back
 * the command so its fields can be compared. Bad lines call ParseLine directly and look for part
 * of the error text, so a change of wording in the parser shows up here. No command is executed:
 * the tests need no game or save store and share no state. The last test feeds Parse a whole
 * script, where line numbers and the split into commands and errors matter.
 */
#include <gtest/gtest.h>

#include "app/options/Duration.h"
#include "app/scenario/ScenarioParser.h"

namespace cr::test {
namespace {

using Kind = ScenarioCommand::Kind;
using CKind = Condition::Kind;

// Time is counted at 60 frames a second, so 1.5s is 90 frames and 250ms is 15. A part of a frame
// does not vanish: 10ms is 0.6 of a frame and gives 1, while 0s stays 0.
TEST(ScenarioParserTest, DurationsBecomeWholeFrames) {
  struct Case {
    const char* text;
    long long frames;
  };
  for (const Case& c : {Case{"2s", 120}, Case{"1.5s", 90}, Case{"250ms", 15}, Case{"30f", 30}, Case{"10ms", 1},
                        Case{"0.1s", 6}, Case{"0s", 0}, Case{".5s", 30}}) {
    auto d = Duration::Parse(c.text);
    // Has to end the test on a refusal, because the next line dereferences the result.
    ASSERT_TRUE(d) << c.text;
    EXPECT_EQ(d->frames, c.frames) << c.text;
  }
  // Among these are a number without a unit, a unit without a number, an unknown unit, a minus
  // sign, a fraction of a frame and a blank before the unit. 1e400 is past the range of a double.
  for (const char* bad : {"2", "s", "ms", "2m", "-1s", "1.5f", "abc", "2 s", "1e400s", ""})
    EXPECT_FALSE(Duration::Parse(bad)) << bad;
  // Bounded at a day: longer ones would overflow the frame count or run for hours.
  EXPECT_EQ(Duration::Parse("86400s")->frames, Duration::kMaxFrames);
  // A day is 86400 * 60 = 5184000 frames, so 5184001f is one frame too many. 4294967297ms is 2^32
  // + 1: cut to 32 bits it would pass as a wait of 1 ms.
  for (const char* tooLong : {"86401s", "1e300s", "4294967297ms", "5184001f", "99999999999999999999f"})
    EXPECT_FALSE(Duration::Parse(tooLong)) << tooLong;
}

// Parses one line that is expected to be good. The checks are EXPECT, since gtest's ASSERT macros
// cannot be used in a function that returns a value. After a failed parse the caller therefore
// still gets a command and its own checks run on, so read the first failure first.
ScenarioCommand One(const std::string& line) {
  ScenarioCommand c;
  bool empty = false;
  std::string error;
  EXPECT_TRUE(ScenarioParser::ParseLine(line, 1, c, empty, error)) << line << ": " << error;
  EXPECT_FALSE(empty) << line;
  return c;
}

TEST(ScenarioParserTest, CommandsAndTheirArguments) {
  // The condition's source leaves out the "within" part, while the command's source keeps it. Both
  // drop the trailing comment and the blanks before it. 5s is 5 * 60 = 300 frames.
  auto until = One("until scene GameScene within 5s   # wait for the stage");
  EXPECT_EQ(until.kind, Kind::Until);
  EXPECT_EQ(until.duration.frames, 300);
  EXPECT_EQ(until.condition.kind, CKind::Scene);
  EXPECT_EQ(until.condition.subject, "GameScene");
  EXPECT_EQ(until.condition.source, "scene GameScene");
  EXPECT_EQ(until.source, "until scene GameScene within 5s");

  EXPECT_EQ(One("until scene GameScene").duration.frames, 600);  // 10s by default
  EXPECT_EQ(One("drag -120 40").duration.frames, 12);            // over 0.2s by default

  auto drag = One("drag 300 -50.5 over 0.5s");
  EXPECT_EQ(drag.kind, Kind::Drag);
  EXPECT_DOUBLE_EQ(drag.dx, 300);
  EXPECT_DOUBLE_EQ(drag.dy, -50.5);
  EXPECT_EQ(drag.duration.frames, 30);

  EXPECT_DOUBLE_EQ(One("pinch 1.5 over 30f").factor, 1.5);
  // The largest 64-bit unsigned number, 2^64 - 1. Reading the seed through a signed integer or a
  // double would not bring it back exactly.
  EXPECT_EQ(One("seed 18446744073709551615").seed, 18446744073709551615ull);
  EXPECT_EQ(One("random 39 0.5 70").values, (std::vector<double>{39, 0.5, 70}));
  // Quotes let a name hold a blank and are not part of the key. Without them a path such as
  // EngindUI/Continue is taken as it stands.
  EXPECT_EQ(One("tap \"Card Pack\"").key, "Card Pack");
  EXPECT_EQ(One("tap EngindUI/Continue").key, "EngindUI/Continue");
  EXPECT_TRUE(One("network on").on);
  EXPECT_FALSE(One("autopilot off").on);
  EXPECT_EQ(One("dump tree").key, "tree");
  EXPECT_EQ(One("screenshot out/stage.png").key, "out/stage.png");
  EXPECT_EQ(One("size 1170x2532").size.ToString(), "1170x2532");

  // The assignment is split at "=" without needing blanks around it, and the right side becomes a
  // JSON number, not the text "45".
  auto set = One("set GameManager.gemCount=45");
  EXPECT_EQ(set.key, "GameManager.gemCount");
  EXPECT_EQ(set.value, 45);

  // The "#" sits inside a JSON string, so it must not start a comment. If it did, the array would
  // be cut off after "a " and the line refused.
  auto saveJson = One("save-set CardDB json [{\"currentCardLevel\": 2, \"name\": \"a # b\"}]");
  EXPECT_EQ(saveJson.saveType, ScenarioCommand::SaveType::JsonValue);
  EXPECT_EQ(saveJson.value[0]["name"], "a # b");
  EXPECT_EQ(One("save-set isReview bool true").value, true);
  EXPECT_EQ(One("save-set Percentage float 0.25").value, 0.25);
  EXPECT_EQ(One("save-set StageNum int 3").value, 3);

  // Outcomes are separated by commas, with or without a blank after them. The latency is rewritten
  // in seconds, 250ms becoming 0.25, while the other outcomes stay as written.
  auto ads = One("ads rewarded nofill, latency=250ms,thread=worker");
  EXPECT_EQ(ads.ads.format, "rewarded");
  EXPECT_EQ(ads.ads.outcomes, (std::vector<std::string>{"nofill", "latency=0.25", "thread=worker"}));
}

// Each row gives a line and the condition it must produce. Rows whose condition has no operator
// expect Eq, which is what the parser leaves in op for them.
TEST(ScenarioParserTest, ConditionsAsATable) {
  struct Case {
    const char* line;
    CKind kind;
    const char* subject;
    CompareOp op;
    // Null marks a row whose value is not compared.
    nlohmann::json value;
  };
  // The rows also fix the looser spellings: "==" means the same as "=", an operator may touch its
  // neighbours, as in gemCount<-5, which is Lt and -5, and a bare word such as Card3 is read as a
  // string. Inside quotes \" stands for a quote mark and "#" is plain text.
  const Case cases[] = {
      {"expect active EngindUI/Continue", CKind::Active, "EngindUI/Continue", CompareOp::Eq, nullptr},
      {"expect inactive \"Main Camera\"", CKind::Inactive, "Main Camera", CompareOp::Eq, nullptr},
      {"expect absent AD_LoadFailed", CKind::Absent, "AD_LoadFailed", CompareOp::Eq, nullptr},
      {"expect text StageText = \"STAGE 1\"", CKind::Text, "StageText", CompareOp::Eq, "STAGE 1"},
      {"expect text StageText=\"say \\\"hi\\\"\"", CKind::Text, "StageText", CompareOp::Eq, "say \"hi\""},
      {"expect text Gems != 15", CKind::Text, "Gems", CompareOp::Ne, 15},
      {"expect save CardDB[0].currentCardAmount[2] = 1", CKind::Save, "CardDB[0].currentCardAmount[2]", CompareOp::Eq,
       1},
      {"expect save isReview = false", CKind::Save, "isReview", CompareOp::Eq, false},
      {"expect nosave TmpStageNum", CKind::NoSave, "TmpStageNum", CompareOp::Eq, nullptr},
      {"expect log \"Reward AD # Deadlock\"", CKind::Log, "Reward AD # Deadlock", CompareOp::Eq, nullptr},
      {"expect nolog error", CKind::NoLog, "error", CompareOp::Eq, nullptr},
      {"expect GameManager.gemCount >= 20", CKind::Field, "GameManager.gemCount", CompareOp::Ge, 20},
      {"expect GameManager.gemCount<-5", CKind::Field, "GameManager.gemCount", CompareOp::Lt, -5},
      {"expect TradeManager.OpponentTradingCard.Count != 3", CKind::Field, "TradeManager.OpponentTradingCard.Count",
       CompareOp::Ne, 3},
      {"expect TradeManager.PlayerCard = Card3", CKind::Field, "TradeManager.PlayerCard", CompareOp::Eq, "Card3"},
      {"expect CardManager.cardDBs[0].currentCardPower == [1, 2, 3]", CKind::Field,
       "CardManager.cardDBs[0].currentCardPower", CompareOp::Eq, nlohmann::json::array({1, 2, 3})},
      {"expect ADMob.duration <= 20.5", CKind::Field, "ADMob.duration", CompareOp::Le, 20.5},
      {"expect GameManager.isCardPackOpened > true", CKind::Field, "GameManager.isCardPackOpened", CompareOp::Gt, true},
  };
  for (const Case& c : cases) {
    const ScenarioCommand cmd = One(c.line);
    EXPECT_EQ(cmd.kind, Kind::Expect) << c.line;
    EXPECT_EQ(cmd.condition.kind, c.kind) << c.line;
    EXPECT_EQ(cmd.condition.subject, c.subject) << c.line;
    EXPECT_EQ(cmd.condition.op, c.op) << c.line;
    // A null row says nothing about the value, so comparing it would test the default of the field
    // and not the parse.
    if (!c.value.is_null()) {
      EXPECT_EQ(cmd.condition.value, c.value) << c.line;
    }
  }
  // A label compares as written, so `text Gems = 15` matches the label "15".
  EXPECT_EQ(One("expect text Gems = 15").condition.valueText, "15");
}

// Every row must be refused, and for the reason given. Checking the refusal alone would let a row
// pass when some other rule had rejected it.
TEST(ScenarioParserTest, BadLinesSayWhatIsWrong) {
  struct Case {
    const char* line;
    const char* message;  // a part of the error
  };
  for (const Case& c : {
           // Limits are probed just past their edge where that is cheap: a drag of -100001 shows
           // that the limit of 100000 counts the distance and not the sign. In "caf\xC3" the byte
           // 0xC3 opens a two-byte character that never gets its second byte. Columns are counted
           // from 1, which puts it at 25.
           Case{"tapp Continue", "unknown command 'tapp'"},
           Case{"run 2", "'2' is not a duration"},
           Case{"run", "missing argument"},
           Case{"reset now", "too many arguments"},
           Case{"until scene GameScene within soon", "'soon' is not a duration"},
           Case{"expect scen GameScene", "unknown condition 'scen'"},
           Case{"expect", "missing condition"},
           Case{"expect text StageText = STAGE 1", "quote a text with blanks"},
           Case{"expect text StageText < \"a\"", "a text compares with = or !="},
           Case{"expect log \"unterminated", "unterminated string"},
           Case{"expect GameManager.gemCount ~ 3", "not an operator"},
           Case{"expect GameManager.list = [1, 2", "unbalanced bracket"},
           Case{"save-set StageNum int 1.5", "not a 32-bit integer"},
           Case{"save-set StageNum long 1", "unknown type 'long'"},
           Case{"save-set CardDB json [1,", "unbalanced bracket"},
           Case{"save-set CardDB json {oops}", "not valid JSON"},
           Case{"network maybe", "neither on nor off"},
           Case{"ads popup fill", "unknown ad format 'popup'"},
           Case{"ads rewarded fill,sometimes", "unknown ad outcome 'sometimes'"},
           Case{"ads rewarded latency=soon", "bad latency"},
           Case{"pinch 0", "not a pinch factor"},
           Case{"drag left 3", "two numbers"},
           Case{"drag 1e30 0", "a drag of 1e+30 pixels is past the 100000 a drag may move"},
           Case{"drag 0 -100001 over 1s", "past the 100000"},
           Case{"pinch 1e300", "not a pinch factor (a number above 0, at most 1000)"},
           Case{"seed -4", "not a seed"},
           Case{"size 390", "'390' is not a size (WIDTHxHEIGHT in pixels"},
           Case{"size 390x844x2", "is not a size"},
           Case{"size -390x844", "is not a size"},
           Case{"size 100x200", "100x200: each side is 180 to 4096 pixels"},
           Case{"size 390x99999", "each side is 180 to 4096"},
           Case{"size", "missing argument"},
           Case{"set GameManager.gemCount 3", "usage: set PATH = VALUE"},
           Case{"dump GameManager.gemCount", "cannot dump 'GameManager.gemCount'"},
           Case{"run 1e300s", "'1e300s' is not a duration (2s, 250ms, 30f; at most 86400s)"},
           Case{"until scene X within 4294967297ms", "not a duration"},
           Case{"set Counter.speed = \"caf\xC3\"", "not valid UTF-8 text (byte 0xC3 at column 25)"},
           Case{"tap \xFF", "not valid UTF-8"},
           Case{"expect Counter.list[99999999999999999999] = 1", "index [99999999999999999999] in Counter.list"},
           Case{"set Counter.list[99999999999999999999] = 1", "is too large"},
           Case{"expect save CardDB[12345678901].currentCardLevel = 0", "is too large"},
       }) {
    ScenarioCommand cmd;
    bool empty = false;
    std::string error;
    EXPECT_FALSE(ScenarioParser::ParseLine(c.line, 1, cmd, empty, error)) << c.line;
    // Prints the whole error next to the line, so a changed message can be compared without a
    // debugger.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.line << " gave: " << error;
  }
}

// What a line held comes back in its error with its control bytes escaped: a terminal shows the
// message as written instead of obeying it.
TEST(ScenarioParserTest, ControlBytesInErrorsAreShownEscaped) {
  struct Case {
    // A std::string and not a char pointer, because one row is put together from c1 at run time.
    std::string line;
    const char* shown;
  };
  const std::string c1 = "\xC2\x9B";  // U+009B, a terminal's command start
  for (const Case& c :
       {Case{"bogus\x1b[2J", "unknown command 'bogus\\x1B[2J'"}, Case{"seed \"1\x07\"", "'1\\x07' is not a seed"},
        Case{"run \"" + c1 + "5m\"", "'\\u009B5m' is not a duration"},
        Case{"network \"o\\nn\"", "'o\\nn' is neither on nor off"}}) {
    ScenarioCommand cmd;
    bool empty = false;
    std::string error;
    EXPECT_FALSE(ScenarioParser::ParseLine(c.line, 1, cmd, empty, error)) << c.line;
    EXPECT_NE(error.find(c.shown), std::string::npos) << error;
    for (std::size_t i = 0; i < error.size(); ++i) {
      const auto b = static_cast<unsigned char>(error[i]);
      // Besides the ASCII controls and 0x7F this catches U+0080 to U+009F, encoded as 0xC2
      // followed by 0x80 to 0x9F. The mask keeps the top three bits: 0x9B & 0xE0 is 0x80 and is
      // caught, 0xA0 & 0xE0 is 0xA0 and is not. Newlines count as raw bytes too, so an error has
      // to stay on one line.
      EXPECT_FALSE(b < 0x20 || b == 0x7F || (b == 0xC2 && i + 1 < error.size() && (error[i + 1] & 0xE0) == 0x80))
          << "raw control byte at " << i << " in: " << error;
    }
  }
}

TEST(ScenarioParserTest, DeepJsonIsRefusedBeforeItIsBuilt) {
  // A value nested this deep used to overflow the stack when the command was copied.
  const std::string deep(100000, '[');
  // Three commands accept a JSON value, and each has to apply the depth limit. The brackets are
  // balanced, so the depth is the reason for refusal and not a missing bracket.
  for (const std::string& line : {"save-set CardDB json " + deep + std::string(100000, ']'),
                                  "expect Counter.list = " + deep + std::string(100000, ']'),
                                  "set Counter.list = " + deep + std::string(100000, ']')}) {
    ScenarioCommand cmd;
    bool empty = false;
    std::string error;
    // The line is some 200000 characters long, so a failure prints just its start.
    EXPECT_FALSE(ScenarioParser::ParseLine(line, 1, cmd, empty, error)) << line.substr(0, 30);
    EXPECT_NE(error.find("nested deeper than 64 levels"), std::string::npos) << error.substr(0, 200);
  }
  // The limit itself is allowed: 64 nested arrays still parse.
  EXPECT_TRUE(One("save-set CardDB json " + std::string(64, '[') + std::string(64, ']')).value.is_array());
}

TEST(ScenarioParserTest, ScriptKeepsLineNumbersAndSkipsComments) {
  const ParsedScript s = ScenarioParser::Parse(
      "# setup\n"
      "seed 4\n"
      "\n"
      "   # indented comment\n"
      "bogus\n"
      "run 1s\r\n"
      "expect scene GameScene");
  ASSERT_EQ(s.commands.size(), 3u);
  EXPECT_EQ(s.commands[0].line, 2);
  EXPECT_EQ(s.commands[1].line, 6);
  EXPECT_EQ(s.commands[1].duration.frames, 60);
  EXPECT_EQ(s.commands[2].line, 7);
  ASSERT_EQ(s.errors.size(), 1u);
  EXPECT_EQ(s.errors[0].line, 5);
}

}  // namespace
}  // namespace cr::test
