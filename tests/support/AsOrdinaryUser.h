#pragma once
// Running a piece of a test as an ordinary user. Root may write where the mode bits say no, so a
// test of permissions run as root alone hides the faults a player meets; a test that runs as root
// runs its body a second time in a child process that has given up root (user and group "nobody",
// 65534), in a folder that user owns.
//
// The body reports what went wrong as text ("" when all held), since the child's own test
// assertions never reach the parent.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace cr::test {

constexpr uid_t kNobody = 65534;

// Runs `body(folder)` as "nobody" in a fresh `folder` (made and handed over here) when this process
// is root; the body's text, or why the child failed. Not root: nothing runs and `ran` is false.
inline std::string AsOrdinaryUser(const std::filesystem::path& folder,
                                  const std::function<std::string(const std::filesystem::path&)>& body,
                                  bool* ran = nullptr) {
  if (ran) *ran = false;
  if (::geteuid() != 0) return "";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (::chown(folder.c_str(), kNobody, kNobody) != 0) return "cannot hand " + folder.string() + " to nobody";
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    std::string out;
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 || ::geteuid() == 0) {
      out = "cannot give up root";
    } else {
      out = body(folder);
    }
    std::size_t at = 0;
    while (at < out.size()) {
      const ssize_t n = ::write(fds[1], out.data() + at, out.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buf[4096];
  ssize_t n = 0;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) text += "\nthe ordinary user's run did not finish";
  if (ran) *ran = true;
  return text;
}

}  // namespace cr::test
