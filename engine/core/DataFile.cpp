#include "engine/core/DataFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cr {

bool ReadDataFile(const std::string& path, std::string& text, std::string& error, std::uintmax_t maxBytes) {
  // Without blocking: opening a FIFO would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno == ENOENT ? "is missing" : std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  struct Close {
    int fd;
    ~Close() { ::close(fd); }
  } close{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "is not a file";
    return false;
  }
  const std::string tooLarge = fmt::format("is larger than {} MB", maxBytes >> 20);
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    error = tooLarge;
    return false;
  }
  text.clear();
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::string("cannot be read: ") + std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same cap.
    if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
      error = tooLarge;
      return false;
    }
    text.append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace cr
