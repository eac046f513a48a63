#pragma once
// Keeps what libraries print on stderr off the terminal for a scope: SDL's video and sound
// back-ends report every driver they try (an unset XDG_RUNTIME_DIR, a missing sound card) while a
// fallback works or the game says one clear line of its own. Main thread, short scopes only.
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace cr {

class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = ::dup(2);
    const int null = ::open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) ::dup2(null, 2);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      ::dup2(saved_, 2);
      ::close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace cr
