#include "engine/core/Debug.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace cr {
namespace {

struct LogRing {
  std::mutex mutex;
  std::deque<LogEntry> lines;
  std::size_t capacity = 8192;
  std::uint64_t seq = 0;
  bool echo = true;
};

LogRing& Ring() {
  static LogRing ring;
  return ring;
}

void Write(LogLevel level, std::string_view text) {
  LogRing& r = Ring();
  std::lock_guard lock(r.mutex);
  LogEntry e{++r.seq, level, std::string(text)};
  if (r.echo) {
    std::fprintf(stderr, "%s%s\n", level == LogLevel::Info ? "" : (level == LogLevel::Warning ? "warning: " : "error: "),
                 e.text.c_str());
  }
  r.lines.push_back(std::move(e));
  while (r.lines.size() > r.capacity) r.lines.pop_front();
}

}  // namespace

void Debug::Log(std::string_view text) { Write(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }

std::vector<LogEntry> Debug::Since(std::uint64_t after) {
  LogRing& r = Ring();
  std::lock_guard lock(r.mutex);
  std::vector<LogEntry> out;
  for (const LogEntry& e : r.lines)
    if (e.seq > after) out.push_back(e);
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
  for (const LogEntry& e : r.lines)
    if (e.seq > after && e.text.find(needle) != std::string::npos) return true;
  return false;
}

void Debug::Clear() {
  LogRing& r = Ring();
  std::lock_guard lock(r.mutex);
  r.lines.clear();
  r.seq = 0;
}

void Debug::SetEcho(bool echo) {
  LogRing& r = Ring();
  std::lock_guard lock(r.mutex);
  r.echo = echo;
}

void Debug::SetCapacity(std::size_t lines) {
  LogRing& r = Ring();
  std::lock_guard lock(r.mutex);
  r.capacity = lines == 0 ? 1 : lines;
  while (r.lines.size() > r.capacity) r.lines.pop_front();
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
