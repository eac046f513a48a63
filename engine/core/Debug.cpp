#include "engine/core/Debug.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include <unistd.h>

namespace cr {
namespace {

// Distinct warning and error texts whose repeats are counted, and whose first occurrence is kept
// past the ring. Past these bounds a new text is simply logged (a flood of distinct texts is rare,
// and memory stays bounded).
constexpr std::size_t kMaxCounted = 1024;
constexpr std::size_t kMaxFirsts = 512;

// `count` running ahead of `said` means repeats nobody has been told about yet; FlushLocked looks
// for exactly that.
struct Repeat {
  LogLevel level = LogLevel::Info;
  std::uint64_t count = 0;
  std::uint64_t said = 0;  // the count when it was last said
};

struct LogRing {
  std::mutex mutex;
  std::deque<LogEntry> lines;
  std::size_t capacity = 8192;
  std::uint64_t seq = 0;
  bool echo = true;
  bool verbose = true;
  std::vector<LogEntry> firsts;  // first occurrence of each counted warning or error
  std::unordered_map<std::string, Repeat> repeats;
  std::FILE* file = nullptr;
  std::uintmax_t fileBytes = 0;  // what the file holds now
  std::uintmax_t fileCap = Debug::kFileCap;
};

// Built on first use, so code that logs during static initialisation still finds a ready ring.
LogRing& Ring() {
  static LogRing ring;
  return ring;
}

const char* Prefix(LogLevel level) {
  return level == LogLevel::Info ? "" : (level == LogLevel::Warning ? "warning: " : "error: ");
}

// A run's log past its cap keeps its newest half: the older lines go, and a line says how much.
// Cutting in place keeps the one file (whatever its folder allows) and costs one copy of half the
// cap each time another half has been written.
void KeepTail(LogRing& r) {
  std::fflush(r.file);
  const int fd = ::fileno(r.file);
  const std::uintmax_t keep = r.fileCap / 2;
  const std::uintmax_t size = r.fileBytes;
  std::string tail(static_cast<std::size_t>(std::min(keep, size)), '\0');
  const ssize_t got = ::pread(fd, tail.data(), tail.size(), static_cast<off_t>(size - tail.size()));
  tail.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  // From the first whole line on.
  const std::size_t nl = tail.find('\n');
  tail.erase(0, nl == std::string::npos ? tail.size() : nl + 1);
  if (::ftruncate(fd, 0) != 0) {
    r.fileCap = ~std::uintmax_t{0};  // it cannot be cut: let it be rather than try at every line
    return;
  }
  std::rewind(r.file);
  const int n = std::fprintf(r.file, "... %ju bytes of earlier lines cut to keep the log under %ju bytes ...\n",
                             size - tail.size(), r.fileCap);
  std::fwrite(tail.data(), 1, tail.size(), r.file);
  std::fflush(r.file);
  r.fileBytes = static_cast<std::uintmax_t>(n > 0 ? n : 0) + tail.size();
}

// Where a line is said: stderr (warnings and errors always, info when verbose) and the file.
void Say(LogRing& r, LogLevel level, std::string_view text, std::string_view suffix, bool toStderr = true) {
  if (toStderr && r.echo && (level != LogLevel::Info || r.verbose)) {
    std::fprintf(stderr, "%s%.*s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data(),
                 static_cast<int>(suffix.size()), suffix.data());
  }
  if (r.file) {
    const int n = std::fprintf(r.file, "%s%.*s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data(),
                               static_cast<int>(suffix.size()), suffix.data());
    if (n > 0) r.fileBytes += static_cast<std::uintmax_t>(n);
    if (level != LogLevel::Info) std::fflush(r.file);
    if (r.fileBytes > r.fileCap) KeepTail(r);
  }
}

// Strips trailing zeros: 1000 shrinks to 1 and passes, 20 stops at 2 and fails. Zero skips the
// loop and fails.
bool PowerOfTen(std::uint64_t n) {
  while (n >= 10 && n % 10 == 0) n /= 10;
  return n == 1;
}

void Write(LogLevel level, std::string_view text) {
  LogRing& r = Ring();
  std::lock_guard lock(r.mutex);
  LogEntry e{++r.seq, level, std::string(text)};
  bool said = false;
  if (level != LogLevel::Info) {
    auto it = r.repeats.find(e.text);
    // With the table full, a new text stays at end(), `said` remains false, and every repeat of it
    // is printed in full below.
    if (it == r.repeats.end() && r.repeats.size() < kMaxCounted) {
      it = r.repeats.emplace(e.text, Repeat{level, 0, 0}).first;
      if (r.firsts.size() < kMaxFirsts) r.firsts.push_back(e);
    }
    if (it != r.repeats.end()) {
      Repeat& rep = it->second;
      ++rep.count;
      if (rep.count == 1) {
        Say(r, level, text, {});
        rep.said = 1;
      } else if (PowerOfTen(rep.count)) {
        Say(r, level, text, fmt::format(" ({} times so far)", rep.count));
        rep.said = rep.count;
      }
      // Set for silent repeats too (2 to 9, 11 to 99), which keeps the plain Say below from
      // printing them. They still enter the ring.
      said = true;
    }
  }
  if (!said) Say(r, level, text, {});
  r.lines.push_back(std::move(e));
  while (r.lines.size() > r.capacity) r.lines.pop_front();
}

// The kept first occurrences that have left the ring, then the ring, for lines after `after`.
template <typename F>
void Walk(const LogRing& r, std::uint64_t after, F&& visit) {
  const std::uint64_t ringStart = r.lines.empty() ? r.seq + 1 : r.lines.front().seq;
  for (const LogEntry& e : r.firsts)
    if (e.seq > after && e.seq < ringStart && !visit(e)) return;
  for (const LogEntry& e : r.lines)
    if (e.seq > after && !visit(e)) return;
}

void FlushLocked(LogRing& r) {
  for (auto& [text, rep] : r.repeats) {
    // After 37 repeats the last one said was the 10th, so this reports 37 and catches `said` up; a
    // second flush then stays quiet.
    if (rep.count > rep.said && rep.count > 1) {
      Say(r, rep.level, text, fmt::format(" ({} times in all)", rep.count));
      rep.said = rep.count;
    }
  }
  if (r.file) std::fflush(r.file);
}

}  // namespace

void Debug::Log(std::string_view text) { Write(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }

std::vector<LogEntry> Debug::Since(std::uint64_t after) {
  LogRing& r = Ring();
  std::lock_guard lock(r.mutex);
  std::vector<LogEntry> out;
  Walk(r, after, [&](const LogEntry& e) {
    out.push_back(e);
    return true;
  });
  return out;
}

std::uint64_t Debug::LastSeq() {
  LogRing& r = Ring();
  std::lock_guard lock(r.mutex);
  return r.seq;
}

bool Debug::Contains(std::string_view needle, std::uint64_t after) {
  LogRing& r = Ring();
  std::lock_guard lock(r.mutex);
  bool found = false;
  Walk(r, after, [&](const LogEntry& e) {
    found = e.text.find(needle) != std::string::npos;
    return !found;
  });
  return found;
}

void Debug::Clear() {
  LogRing& r = Ring();
  std::lock_guard lock(r.mutex);
  // Must come before the counts are dropped, or unsaid repeats would be lost.
  FlushLocked(r);
  r.lines.clear();
  r.firsts.clear();
  r.repeats.clear();
  // Numbering restarts at 1, so a number taken from LastSeq() before this no longer marks a place
  // in the log.
  r.seq = 0;
}

void Debug::SetEcho(bool echo) {
  LogRing& r = Ring();
  std::lock_guard lock(r.mutex);
  r.echo = echo;
}

void Debug::SetVerbose(bool verbose) {
  LogRing& r = Ring();
  std::lock_guard lock(r.mutex);
  r.verbose = verbose;
}

void Debug::SetCapacity(std::size_t lines) {
  LogRing& r = Ring();
  std::lock_guard lock(r.mutex);
  // At least one line is kept, so the newest is always readable.
  r.capacity = lines == 0 ? 1 : lines;
  while (r.lines.size() > r.capacity) r.lines.pop_front();
}

bool Debug::OpenFile(const std::string& path, int keep, std::string& error, bool withEarlier) {
  LogRing& r = Ring();
  std::lock_guard lock(r.mutex);
  if (r.file) {
    std::fclose(r.file);
    r.file = nullptr;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  // The runs before this one move one place back; the oldest beyond `keep` goes. Where the last
  // run's log cannot move (a read-only folder), it is kept and this run's lines follow it.
  bool moved = true;
  for (int i = keep; i >= 1; --i) {
    const fs::path from = i == 1 ? fs::path(path) : fs::path(path + "." + std::to_string(i - 1));
    const fs::path to = path + "." + std::to_string(i);
    if (fs::exists(from, ec)) {
      fs::rename(from, to, ec);
      if (ec && i == 1) moved = false;
    }
  }
  if (keep <= 0) fs::remove(path, ec);
  if (keep <= 0 && fs::exists(path, ec)) moved = false;
  r.file = std::fopen(path.c_str(), moved ? "w+" : "a+");  // read back too, to keep the tail
  if (!r.file) {
    error = fmt::format("cannot write the log file {}", path);
    return false;
  }
  r.fileBytes = moved ? 0 : fs::file_size(path, ec);
  if (ec) r.fileBytes = 0;
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
  const int n = std::fprintf(
      r.file, moved ? "log opened %s\n" : "log opened %s (after the last run's, which could not be moved)\n", stamp);
  if (n > 0) r.fileBytes += static_cast<std::uintmax_t>(n);
  // What this run said before the file was open (the save store's opening) goes first.
  if (withEarlier) {
    Walk(r, 0, [&](const LogEntry& e) {
      Say(r, e.level, e.text, {}, /*toStderr=*/false);
      return true;
    });
  }
  return true;
}

void Debug::SetFileCap(std::uintmax_t bytes) {
  LogRing& r = Ring();
  std::lock_guard lock(r.mutex);
  r.fileCap = bytes < 2 ? 2 : bytes;
}

void Debug::CloseFile() {
  LogRing& r = Ring();
  std::lock_guard lock(r.mutex);
  // The pending repeat counts go to the file as well, so they are written before it closes.
  FlushLocked(r);
  if (r.file) std::fclose(r.file);
  r.file = nullptr;
}

void Debug::Flush() {
  LogRing& r = Ring();
  std::lock_guard lock(r.mutex);
  FlushLocked(r);
}

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

}  // namespace cr
