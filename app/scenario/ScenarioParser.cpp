/*
 * Turns the text of a scenario script into ScenarioCommands and a list of errors, running nothing
 * itself. Parse cuts the text at newlines and hands each line to ParseLine, which checks its
 * encoding, has ScriptLexer split it into tokens and passes them to ParseTokens. There the first
 * token picks an entry of the command table, whose function checks the arguments and fills that
 * command's fields. The functions report a failure by returning false with the reason in `error`.
 * A bad line does not stop the script: its error is kept with its line number and the next line is
 * read.
 */
#include "app/scenario/ScenarioParser.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>

#include <fmt/format.h>

#include "engine/core/Compat.h"
#include "engine/core/JsonText.h"

namespace cr {
namespace {

using Kind = ScenarioCommand::Kind;
using Tokens = std::vector<ScriptToken>;

// Past these a drag or a pinch reaches no screen a player holds.
constexpr double kMaxDragPixels = 100000;
constexpr double kMaxPinchFactor = 1000;

// Reads the whole token as one finite number. A quoted token is text, so "5" in quotes is refused.
// A leading '+' is stepped over because from_chars takes none, `p == e` refuses a tail as in 12px,
// and isfinite keeps out infinities and NaN.
bool Number(const ScriptToken& t, double& out) {
  if (t.quoted || t.text.empty()) return false;
  const char* b = t.text.data();
  const char* e = b + t.text.size();
  if (*b == '+') ++b;
  auto [p, ec] = FromChars(b, e, out);
  return ec == std::errc() && p == e && std::isfinite(out);
}

// Demands exactly `n` arguments and touches `error` only on a mismatch. With `n` 0 and one
// argument given, it says "too many arguments" and quotes the usage.
bool Args(const Tokens& args, std::size_t n, const std::string& usage, std::string& error) {
  if (args.size() == n) return true;
  error = fmt::format("{} (usage: {})", args.size() < n ? "missing argument" : "too many arguments", usage);
  return false;
}

bool OnOff(const Tokens& args, const char* command, bool& on, std::string& error) {
  const std::string usage = fmt::format("{} on|off", command);
  if (!Args(args, 1, usage, error)) return false;
  if (args[0].text != "on" && args[0].text != "off") {
    error = fmt::format("'{}' is neither on nor off (usage: {})", args[0].text, usage);
    return false;
  }
  on = args[0].text == "on";
  return true;
}

bool ParseDuration(const ScriptToken& t, Duration& out, std::string& error) {
  // A quoted token is never tried as a duration. `out` is written only on success, so a default
  // the caller put there survives a failure.
  auto d = t.quoted ? std::nullopt : Duration::Parse(t.text);
  if (!d) {
    error = fmt::format("'{}' is not a duration ({})", t.text, Duration::kForms);
    return false;
  }
  out = *d;
  return true;
}

// A trailing "KEYWORD DURATION" (within / over), taken off `args` when present.
bool TrailingDuration(Tokens& args, const char* keyword, Duration& out, std::string& error) {
  // The size test comes first because `size() - 2` is unsigned and would wrap on a shorter list. A
  // quoted keyword counts as plain text. Of the four arguments of `drag 10 20 over D`, the last
  // two are read and dropped, leaving 10 and 20 for the caller's own count check; without the
  // keyword, `out` keeps the caller's default and the result is still true.
  if (args.size() >= 2 && !args[args.size() - 2].quoted && args[args.size() - 2].text == keyword) {
    if (!ParseDuration(args.back(), out, error)) return false;
    args.resize(args.size() - 2);
  }
  return true;
}

// The line as written from token `from` to the end of the last token, with the blanks and quotes
// between them intact. `from` counts the command word as 0 and must be a valid index, so `tokens`
// may not be empty.
std::string_view Rest(std::string_view line, const Tokens& tokens, std::size_t from) {
  return line.substr(tokens[from].begin, tokens.back().end - tokens[from].begin);
}

bool ParseSaveSet(std::string_view line, const Tokens& all, ScenarioCommand& c, std::string& error) {
  // `args` leaves out the command word, so its indices are one lower than those of `all`: the
  // value is args[2] here but token 3 in the Rest call below.
  const Tokens args(all.begin() + 1, all.end());
  const char* usage = "save-set KEY int|bool|float|json VALUE";
  if (args.size() < 3) {
    error = fmt::format("missing argument (usage: {})", usage);
    return false;
  }
  c.key = args[0].text;
  const std::string& type = args[1].text;
  if (type == "json") {
    c.saveType = ScenarioCommand::SaveType::JsonValue;
    // JSON may hold blanks and quotes that the lexer splits or strips, so it is taken raw from the
    // line. This is also why the check for exactly three arguments comes only after this branch.
    const std::string_view text = Rest(line, all, 3);
    std::string why;
    c.value = ParseJsonText(text, why);
    if (c.value.is_discarded()) {
      error = fmt::format("not valid JSON ({}): {}", why, text);
      return false;
    }
    return true;
  }
  if (args.size() != 3) {
    error = fmt::format("too many arguments (usage: {})", usage);
    return false;
  }
  const ScriptToken& v = args[2];
  double d = 0;
  if (type == "int") {
    c.saveType = ScenarioCommand::SaveType::Int;
    // The number is read as a double, which holds any 32-bit integer exactly. 3.5 fails because
    // its floor is 3, and the range is tested before the cast below, since converting an
    // out-of-range double to int is undefined.
    if (!Number(v, d) || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max()) {
      error = fmt::format("'{}' is not a 32-bit integer", v.text);
      return false;
    }
    c.value = static_cast<int>(d);
  } else if (type == "bool") {
    c.saveType = ScenarioCommand::SaveType::Bool;
    if (v.quoted || (v.text != "true" && v.text != "false")) {
      error = fmt::format("'{}' is not a bool (true or false)", v.text);
      return false;
    }
    c.value = v.text == "true";
  } else if (type == "float") {
    c.saveType = ScenarioCommand::SaveType::Float;
    if (!Number(v, d)) {
      error = fmt::format("'{}' is not a number", v.text);
      return false;
    }
    c.value = d;
  } else {
    error = fmt::format("unknown type '{}' (int, bool, float, json)", type);
    return false;
  }
  return true;
}

// ---- one parse function a command ----
// Each gets the whole line (for commands that quote the rest of it), its tokens (the command word
// first) and the command's arguments, and fills the command's own fields.

struct CommandLine {
  std::string_view text;
  const Tokens& tokens;
  // A copy of its own, because TrailingDuration shortens it for until, drag and pinch. `tokens`
  // stays complete, so Rest can still index it from the command word.
  Tokens args;
};

bool NoArguments(CommandLine& l, ScenarioCommand&, std::string& error) {
  return Args(l.args, 0, l.tokens[0].text, error);
}

bool SeedCommand(CommandLine& l, ScenarioCommand& c, std::string& error) {
  if (!Args(l.args, 1, "seed N", error)) return false;
  const std::string& s = l.args[0].text;
  // An unsigned from_chars takes no sign, so -1 and +1 both fail, and a number too large for 64
  // bits is reported through `ec`. The test of `p` refuses a partial read such as 12x or 1.5.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), c.seed);
  if (l.args[0].quoted || ec != std::errc() || p != s.data() + s.size()) {
    error = fmt::format("'{}' is not a seed (a whole number, 0 or more)", s);
    return false;
  }
  return true;
}

bool RandomCommand(CommandLine& l, ScenarioCommand& c, std::string& error) {
  if (l.args.empty()) {
    error = "missing argument (usage: random V ...)";
    return false;
  }
  // The values keep the order in which they are written, and one bad token refuses the whole line.
  for (const ScriptToken& t : l.args) {
    double v = 0;
    if (!Number(t, v)) {
      error = fmt::format("'{}' is not a number", t.text);
      return false;
    }
    c.values.push_back(v);
  }
  return true;
}

bool SaveSetCommand(CommandLine& l, ScenarioCommand& c, std::string& error) {
  return ParseSaveSet(l.text, l.tokens, c, error);
}

bool AdsCommand(CommandLine& l, ScenarioCommand& c, std::string& error) {
  if (l.args.size() < 2) {
    error = "missing argument (usage: ads FORMAT OUTCOME,...)";
    return false;
  }
  // Token 2 is the first one after FORMAT. Everything from there on goes over as one piece of the
  // line, so an outcome list written with blanks in it still arrives whole.
  auto setting = AdsSetting::Parse(l.args[0].text, Rest(l.text, l.tokens, 2), error);
  if (!setting) return false;
  c.ads = *setting;
  return true;
}

bool PlatformCommand(CommandLine& l, ScenarioCommand& c, std::string& error) {
  // Shared by several command words, so the word itself is passed along to tell which setting the
  // arguments belong to.
  auto setting = PlatformSetting::Parse(l.tokens[0].text, l.args, error);
  if (!setting) return false;
  c.platform = *setting;
  return true;
}

bool PushCommand(CommandLine& l, ScenarioCommand& c, std::string& error) {
  // Two arguments are refused: a title without a body is neither of the two forms.
  if (l.args.size() != 1 && l.args.size() != 3) {
    error = "usage: push SENDER [TITLE BODY] (a message with a notification when TITLE and BODY are given)";
    return false;
  }
  c.pushFrom = l.args[0].text;
  c.pushNotification = l.args.size() == 3;
  if (c.pushNotification) {
    c.pushTitle = l.args[1].text;
    c.pushBody = l.args[2].text;
  }
  return true;
}

bool OnOffCommand(CommandLine& l, ScenarioCommand& c, std::string& error) {
  return OnOff(l.args, l.tokens[0].text.c_str(), c.on, error);
}

// bot WORD...: a profile (idle, casual, best), trade-every=K, ads-taken=none|some|all. The words
// name what changes; the rest stays as the launch set it.
bool BotCommand(CommandLine& l, ScenarioCommand& c, std::string& error) {
  if (l.args.empty()) {
    error = "bot needs a setting: idle|casual|best, trade-every=K, ads-taken=none|some|all";
    return false;
  }
  c.key.clear();
  // Used only to check the words and then dropped. What the command carries is the words
  // themselves, joined by single blanks in `key`, so that it records only what the line names and
  // not a full setting with defaults for the rest.
  BotSetting checked;
  for (const ScriptToken& t : l.args) {
    if (!checked.Apply(t.text, error)) return false;
    c.key += (c.key.empty() ? "" : " ") + t.text;
  }
  return true;
}

bool RunCommand(CommandLine& l, ScenarioCommand& c, std::string& error) {
  if (!Args(l.args, 1, "run DURATION", error)) return false;
  return ParseDuration(l.args[0], c.duration, error);
}

bool ConditionCommand(CommandLine& l, ScenarioCommand& c, std::string& error) {
  // The tokens' offsets count from the start of the whole line, so the line is passed uncut beside
  // them.
  auto cond = Condition::Parse(l.args, l.text, error);
  if (!cond) return false;
  c.condition = *cond;
  return true;
}

bool UntilCommand(CommandLine& l, ScenarioCommand& c, std::string& error) {
  // The default has to be set first, as TrailingDuration overwrites it only when a `within` is
  // there. That clause must also be gone before the rest is parsed as a condition, or its two
  // words would be taken as part of it.
  c.duration = Duration::Seconds(10);
  if (!TrailingDuration(l.args, "within", c.duration, error)) return false;
  return ConditionCommand(l, c, error);
}

// tap NAME, screenshot FILE: one word kept as it stands.
bool OneWordCommand(CommandLine& l, ScenarioCommand& c, std::string& error) {
  const std::string usage = l.tokens[0].text + (l.tokens[0].text == "tap" ? " NAME" : " FILE");
  if (!Args(l.args, 1, usage, error)) return false;
  c.key = l.args[0].text;
  return true;
}

bool DragCommand(CommandLine& l, ScenarioCommand& c, std::string& error) {
  c.duration = Duration::Seconds(0.2);
  if (!TrailingDuration(l.args, "over", c.duration, error)) return false;
  // Counted after the `over` clause is taken off, so exactly DX and DY must remain.
  if (!Args(l.args, 2, "drag DX DY [over DURATION]", error)) return false;
  if (!Number(l.args[0], c.dx) || !Number(l.args[1], c.dy)) {
    error = "drag takes two numbers of pixels: drag DX DY [over DURATION]";
    return false;
  }
  // A finger stays within reach of the screen: past that the positions stop being numbers a
  // player's touch could give (and a float of them may not even be finite).
  for (const double d : {c.dx, c.dy}) {
    // The limit itself is allowed and holds for both directions: 100000 and -100000 pass, 100001
    // does not.
    if (std::abs(d) > kMaxDragPixels) {
      error = fmt::format("a drag of {} pixels is past the {} a drag may move either way", d, kMaxDragPixels);
      return false;
    }
  }
  return true;
}

bool PinchCommand(CommandLine& l, ScenarioCommand& c, std::string& error) {
  c.duration = Duration::Seconds(0.2);
  if (!TrailingDuration(l.args, "over", c.duration, error)) return false;
  if (!Args(l.args, 1, "pinch FACTOR [over DURATION]", error)) return false;
  // Number runs first, so the range tests see a value that was really read. 0 and negative factors
  // are refused, while 1000 is still accepted.
  if (!Number(l.args[0], c.factor) || c.factor <= 0 || c.factor > kMaxPinchFactor) {
    error = fmt::format("'{}' is not a pinch factor (a number above 0, at most {})", l.args[0].text, kMaxPinchFactor);
    return false;
  }
  return true;
}

bool SetCommand(CommandLine& l, ScenarioCommand& c, std::string& error) {
  // Lets the blanks around '=' be left out: `gemCount=20` becomes the same three tokens as
  // `gemCount = 20`.
  const Tokens t = SplitOperator(l.args);
  // The size is tested first so that t[0] and t[1] exist. Path and operator must be unquoted; the
  // value may be quoted, which is how a text with blanks stays a single token.
  if (t.size() < 3 || t[0].quoted || t[1].quoted || t[1].text != "=") {
    error = "usage: set PATH = VALUE";
    return false;
  }
  if (t.size() > 3) {
    error = "one value expected after '='; quote a text with blanks";
    return false;
  }
  c.key = t[0].text;
  // The path is checked before the value, and the second check is skipped when the first fails, so
  // `error` holds the reason of the first failure.
  return CheckPathIndices(c.key, error) && ScriptValue::FromToken(t[2], c.value, error);
}

bool DumpCommand(CommandLine& l, ScenarioCommand& c, std::string& error) {
  // Besides save, log and tree, a class with an instance (checked when it runs: classes are
  // registered at launch).
  if (!Args(l.args, 1, "dump save|log|tree|CLASS", error)) return false;
  c.key = l.args[0].text;
  // These characters belong to paths, so a field such as `GameManager.gemCount` is turned down
  // here, while a plain word passes even if no such class exists.
  if (l.args[0].quoted || c.key.find_first_of(".[/") != std::string::npos) {
    error = fmt::format("cannot dump '{}' (save, log, tree or a class name)", c.key);
    return false;
  }
  return true;
}

// size WxH: the screen the game is laid out for from now on (a phone's: 390x844).
bool SizeCommand(CommandLine& l, ScenarioCommand& c, std::string& error) {
  if (!Args(l.args, 1, "size WxH", error)) return false;
  const std::optional<ScreenSize> size = ScreenSize::Parse(l.args[0].text, error);
  if (!size) return false;
  c.size = *size;
  return true;
}

// The kind stands beside the function because several commands share one: NoArguments, for
// example, serves reset, pause and mark, and only the kind tells them apart afterwards.
struct CommandEntry {
  Kind kind;
  bool (*parse)(CommandLine&, ScenarioCommand&, std::string&);
};

// Built once, on the first call. A new command needs its entry here, or its word is reported as
// unknown; consent, review, analytics and social are four words for one kind.
const std::map<std::string, CommandEntry, std::less<>>& Commands() {
  static const std::map<std::string, CommandEntry, std::less<>> commands{
      {"reset", {Kind::Reset, NoArguments}},
      {"seed", {Kind::Seed, SeedCommand}},
      {"random", {Kind::Random, RandomCommand}},
      {"save-set", {Kind::SaveSet, SaveSetCommand}},
      {"ads", {Kind::Ads, AdsCommand}},
      {"consent", {Kind::Platform, PlatformCommand}},
      {"review", {Kind::Platform, PlatformCommand}},
      {"analytics", {Kind::Platform, PlatformCommand}},
      {"social", {Kind::Platform, PlatformCommand}},
      {"push", {Kind::Push, PushCommand}},
      {"network", {Kind::Network, OnOffCommand}},
      {"run", {Kind::Run, RunCommand}},
      {"until", {Kind::Until, UntilCommand}},
      {"tap", {Kind::Tap, OneWordCommand}},
      {"drag", {Kind::Drag, DragCommand}},
      {"pinch", {Kind::Pinch, PinchCommand}},
      {"pause", {Kind::Pause, NoArguments}},
      {"resume", {Kind::Resume, NoArguments}},
      {"relaunch", {Kind::Relaunch, NoArguments}},
      {"autopilot", {Kind::Autopilot, OnOffCommand}},
      {"bot", {Kind::Bot, BotCommand}},
      {"set", {Kind::Set, SetCommand}},
      {"mark", {Kind::Mark, NoArguments}},
      {"expect", {Kind::Expect, ConditionCommand}},
      {"screenshot", {Kind::Screenshot, OneWordCommand}},
      {"size", {Kind::Size, SizeCommand}},
      {"dump", {Kind::Dump, DumpCommand}},
  };
  return commands;
}

// Needs at least one token. `source` and `kind` are set before the arguments are checked, so after
// a failure `c` may be partly filled and should not be used.
bool ParseTokens(std::string_view line, const Tokens& tokens, ScenarioCommand& c, std::string& error) {
  c.source = std::string(Rest(line, tokens, 0));
  // A quoted first word is treated as unknown even when it spells a command.
  auto it = tokens[0].quoted ? Commands().end() : Commands().find(tokens[0].text);
  if (it == Commands().end()) {
    error = fmt::format("unknown command '{}'", tokens[0].text);
    return false;
  }
  c.kind = it->second.kind;
  CommandLine l{line, tokens, Tokens(tokens.begin() + 1, tokens.end())};
  return it->second.parse(l, c, error);
}

}  // namespace

// Has three results: false with `error`; true with `empty` set, for a line without tokens, where
// `c` is left as it was; and true with `empty` false and `c` filled.
bool ScenarioParser::ParseLine(std::string_view line, int lineNumber, ScenarioCommand& c, bool& empty,
                               std::string& error) {
  Tokens tokens;
  empty = false;
  // Checked before the lexer, so the steps after it work on valid text. `bad` is a byte offset
  // from 0, so a bad byte at offset 4 is reported as column 5; columns count bytes, not
  // characters.
  if (std::size_t bad = 0; !ValidUtf8(line, &bad)) {
    error = fmt::format("not valid UTF-8 text (byte 0x{:02X} at column {})",
                        static_cast<unsigned char>(line[bad]), bad + 1);
    return false;
  }
  if (!ScriptLexer::Split(line, tokens, error)) return false;
  if (tokens.empty()) {
    empty = true;
    return true;
  }
  // Clears what an earlier call may have left in `c`. Without it a reused command would, for
  // instance, have the values of `random` appended to the old ones.
  c = ScenarioCommand{};
  c.line = lineNumber;
  if (ParseTokens(line, tokens, c, error)) return true;
  // What the line held is quoted back as text a terminal shows: no raw control bytes.
  error = ScriptLexer::Printable(error);
  return false;
}

// Commands of the good lines are returned even when other lines failed, so a caller has to look at
// `errors` before relying on `commands` being the whole script.
ParsedScript ScenarioParser::Parse(std::string_view text) {
  ParsedScript out;
  int number = 0;
  std::size_t start = 0;
  // `<=` lets an empty text, or the end of a text that closes with a newline, pass as one last
  // empty line. For "a\n" the second round starts at 2, which is the size, finds nothing and
  // leaves by the break below.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    // Counted before parsing, so blank lines count too and the numbers, from 1, match the script
    // as an editor shows it.
    ++number;
    ScenarioCommand c;
    bool empty = false;
    std::string error;
    if (!ParseLine(line, number, c, empty, error))
      out.errors.push_back({number, error});
    else if (!empty)
      out.commands.push_back(std::move(c));
    if (end == text.size()) break;
    start = end + 1;
  }
  return out;
}

}  // namespace cr
