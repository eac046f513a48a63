#include "app/scenario/ScriptFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace cr {
namespace {

std::string ScriptNotAFile(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder, not a script";
  if (S_ISFIFO(mode)) return "it is a FIFO, not a script file";
  if (S_ISSOCK(mode)) return "it is a socket, not a script file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a script file";
  return "it is not a plain file";
}

struct ScriptFd {
  int fd;
  ~ScriptFd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool ScriptFile::Read(const std::string& path, std::string& text, std::string& error) {
  if (path.empty()) {
    error = "no file name given";
    return false;
  }
  // Opened without waiting (a FIFO with no writer would hold the start for ever); what it is comes
  // from the opened file itself, so nothing can be swapped in between the look and the read.
  const ScriptFd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (f.fd < 0) {
    error = errno == ENOENT ? "it does not exist" : std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) {
    error = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = ScriptNotAFile(st.st_mode);
    return false;
  }
  const auto tooLarge = [&] {
    error = fmt::format("it is larger than {} MB, which no script is", kMaxBytes >> 20);
    return false;
  };
  if (static_cast<unsigned long long>(st.st_size) > kMaxBytes) return tooLarge();
  // The size may change while it is read (a file still being written): never more than the cap.
  text.clear();
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(f.fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    if (text.size() + static_cast<std::size_t>(n) > kMaxBytes) return tooLarge();
    text.append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace cr
