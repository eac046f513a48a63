#pragma once
// Parsing JSON that comes from outside the program (content files, scripts, saved records) without
// trusting it: nesting is limited before the parser runs, so no recursive copy, comparison or dump
// of the value can exhaust the stack, and the parser's message is kept for the person to read.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace cr {

// Deep enough for every file and record the game writes; far from the stack's limits.
constexpr int kMaxJsonDepth = 64;

// The parsed value, or a discarded one with `error` set ("nested deeper than 64 levels at byte 120",
// or the parser's own message).
nlohmann::json ParseJsonText(std::string_view text, std::string& error, int maxDepth = kMaxJsonDepth);
// False when arrays and objects nest deeper than `maxDepth` outside strings; `at` is the byte.
bool JsonDepthWithin(std::string_view text, int maxDepth, std::size_t* at = nullptr);
// A dump that never throws: invalid UTF-8 in strings shows as U+FFFD.
std::string SafeDump(const nlohmann::json& value, int indent = -1);
// True when `text` is well-formed UTF-8; `at` is the first bad byte otherwise.
bool ValidUtf8(std::string_view text, std::size_t* at = nullptr);

}  // namespace cr
