/*
 * Guards the way from raw text to JSON and back without exceptions for bad input. ParseJsonText
 * scans the nesting first and parses only text within the limit; failure gives a discarded value
 * plus a message. Dumping and UTF-8 checking stand apart and share no state.
 */
#include "engine/core/JsonText.h"

#include <fmt/format.h>

namespace cr {

// With `maxDepth` 1, "[[1]]" fails at offset 1, the second bracket. Whether brackets match is left
// to the parser.
bool JsonDepthWithin(std::string_view text, int maxDepth, std::size_t* at) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // An escaped character never ends the string, so brackets after \" still count as text.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) {
        if (at) *at = i;
        return false;
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

nlohmann::json ParseJsonText(std::string_view text, std::string& error, int maxDepth) {
  std::size_t at = 0;
  if (!JsonDepthWithin(text, maxDepth, &at)) {
    // `at` is zero-based; the message counts bytes from 1.
    error = fmt::format("nested deeper than {} levels at byte {}", maxDepth, at + 1);
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." without the tag.
    std::string what = e.what();
    if (const std::size_t p = what.find("] "); what.rfind("[json.exception.", 0) == 0 && p != std::string::npos)
      what = what.substr(p + 2);
    error = what;
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
}

std::string SafeDump(const nlohmann::json& value, int indent) {
  // Invalid UTF-8 inside a string becomes U+FFFD; the default handler would throw.
  return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

// On failure `at` gets the first byte of the bad sequence, not the byte that broke it.
bool ValidUtf8(std::string_view text, std::size_t* at) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    std::size_t len = 0;
    unsigned int cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      if (at) *at = i;
      return false;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + len > n) {
      if (at) *at = i;
      return false;
    }
    for (std::size_t k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) {
        if (at) *at = i;
        return false;
      }
      // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 0xE9.
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    const bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    // C0 80 decodes to 0, which needs one byte, so its two-byte form is refused.
    if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      if (at) *at = i;
      return false;
    }
    i += len;
  }
  return true;
}

}  // namespace cr
