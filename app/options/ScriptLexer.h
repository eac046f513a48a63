#pragma once
// Splits one script line into tokens. Tokens are separated by blanks; `#` outside quotes ends the
// line (a comment). A bare word ends at a blank, a `#` or a `"`. A token that starts with `"` is a quoted string
// (escapes \" \\ \n \t) and may hold blanks and `#`. A token that starts with `[` or `{` is a JSON value and runs to
// its matching bracket, blanks and quoted strings inside included. Every token remembers where it stood in the line, so
// a command can quote its condition exactly as written.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cr {

struct ScriptToken {
  std::string text;  // a quoted string without its quotes, escapes resolved
  bool quoted = false;
  std::size_t begin = 0, end = 0;  // [begin, end) in the line, quotes included
};

class ScriptLexer {
 public:
  // False with `error` on an unterminated string or bracket.
  static bool Split(std::string_view line, std::vector<ScriptToken>& out, std::string& error);
  // `text` (valid UTF-8) as a terminal may show it: control characters (C0, DEL, C1) written as
  // the escapes a quoted string takes (\n, \t) or as \xHH / \u00HH, everything else as it is.
  static std::string Printable(std::string_view text);
};

}  // namespace cr
