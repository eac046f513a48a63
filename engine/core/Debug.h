#pragma once
// The engine's log: every line goes to stderr (unless muted) and into a ring buffer that tests and
// scenario scripts read back. Safe to call from any thread; lines keep the order they were logged in.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace cr {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  std::uint64_t seq = 0;  // 1-based, counts every line since the last Clear()
  LogLevel level = LogLevel::Info;
  std::string text;
};

class Debug {
 public:
  static void Log(std::string_view text);
  static void LogWarning(std::string_view text);
  static void LogError(std::string_view text);
  template <typename... Args>
  static void Logf(fmt::format_string<Args...> f, Args&&... args) {
    Log(fmt::format(f, std::forward<Args>(args)...));
  }

  // Lines with a sequence number above `after` still in the ring (oldest first).
  static std::vector<LogEntry> Since(std::uint64_t after = 0);
  static std::uint64_t LastSeq();
  // True when a line after `after` contains `needle`.
  static bool Contains(std::string_view needle, std::uint64_t after = 0);
  static void Clear();
  // stderr echo; tests and headless runs may turn it off. The ring always records.
  static void SetEcho(bool echo);
  static void SetCapacity(std::size_t lines);
};

const char* ToString(LogLevel level);

}  // namespace cr
