#pragma once
// The engine's log. Every line goes into a ring buffer that tests and scenario scripts read back.
// Warnings and errors also reach the person running the game: stderr, one line each, and the log
// file when one is open; info lines reach stderr only when verbose. Safe to call from any thread;
// lines keep the order they were logged in.
//
// A flood of one warning or error (a component throwing every frame) is said once; later repeats
// are counted and said again at 10, 100, 1000... repeats and at Flush(). The first occurrence of
// each warning or error stays readable through Since() and Contains() even after a flood of other
// lines has pushed it out of the ring.
#include <cstdint>
#include <cstdio>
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

  // Lines with a sequence number above `after` still in the ring (oldest first), with the first
  // occurrence of every warning and error since the last Clear().
  static std::vector<LogEntry> Since(std::uint64_t after = 0);
  static std::uint64_t LastSeq();
  // True when a line after `after` contains `needle`.
  static bool Contains(std::string_view needle, std::uint64_t after = 0);
  // Empties the ring and forgets the repeat counts (the log file stays open).
  static void Clear();
  // stderr at all; tests turn it off. The ring (and the log file) always record.
  static void SetEcho(bool echo);
  // Info lines on stderr too (the command line's --verbose). On by default, so a test or tool that
  // echoes sees everything; the game's front-ends set it from the command line.
  static void SetVerbose(bool verbose);
  static void SetCapacity(std::size_t lines);

  // Appends every line (info included) to `path`, after moving the runs before aside: path.1 is
  // the previous run, up to path.`keep`. Where the previous run's log cannot be moved (a read-only
  // folder), it is kept and this run's lines are appended to it. With `withEarlier`, the lines
  // logged before (still in the ring) are written first. False with `error` when the file cannot
  // be opened; the log then goes on without a file.
  //
  // A file past its cap (kFileCap unless SetFileCap says otherwise) keeps its newest half, with a
  // line saying how much went, so one long run never fills the disk.
  static bool OpenFile(const std::string& path, int keep, std::string& error, bool withEarlier = false);
  static void CloseFile();
  static constexpr std::uintmax_t kFileCap = 8u << 20;
  static void SetFileCap(std::uintmax_t bytes);
  // Says how often each repeated warning or error came since it was last said, and flushes the file.
  static void Flush();
};

const char* ToString(LogLevel level);

}  // namespace cr
