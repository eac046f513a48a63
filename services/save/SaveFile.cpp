#include "services/save/SaveFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Debug.h"

namespace cr {
namespace {

namespace fs = std::filesystem;

constexpr const char* kJournals[] = {"-wal", "-shm", "-journal"};

// Hard-links the file to `to` and then unlinks the original, so an earlier copy is never replaced;
// falls back to a checked rename where hard links are not allowed.
bool MoveNoReplace(const std::string& from, const std::string& to, std::string& error) {
  if (::link(from.c_str(), to.c_str()) == 0) {
    if (::unlink(from.c_str()) != 0) {
      error = fmt::format("cannot remove {}: {}", from, std::strerror(errno));
      ::unlink(to.c_str());
      return false;
    }
    return true;
  }
  if (errno == EEXIST) {
    error = "exists";
    return false;
  }
  std::error_code ec;
  if (fs::exists(to, ec)) {
    error = "exists";
    return false;
  }
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    error = fmt::format("cannot rename {} to {}: {}", from, to, std::strerror(errno));
    return false;
  }
  return true;
}

// True when `p` exists and may be written: permitted, and not marked read-only (no write bit at
// all). The mode bits count even where permissions do not bind (root): a player who made the
// file read-only meant it.
bool Writable(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return false;
  return (st.st_mode & 0222) != 0 && ::access(p.c_str(), W_OK) == 0;
}

std::string KindOf(const fs::file_status& st) {
  switch (st.type()) {
    case fs::file_type::fifo: return "a FIFO";
    case fs::file_type::socket: return "a socket";
    case fs::file_type::block: return "a block device";
    case fs::file_type::character: return "a character device";
    default: return "not a plain file";
  }
}

bool IsLoop(const std::error_code& ec) { return ec == std::errc::too_many_symbolic_link_levels; }

// SQLite takes a file too short to hold a header for an empty database and would write over it, so
// anything present that does not begin with the SQLite header is caught here first.
bool LooksLikeSomethingElse(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0) return false;
  static constexpr char kHeader[] = "SQLite format 3";  // 16 bytes with its terminating zero
  char head[sizeof kHeader] = {};
  std::ifstream in(path, std::ios::binary);
  in.read(head, sizeof head);
  return in.gcount() != static_cast<std::streamsize>(sizeof head) || std::memcmp(head, kHeader, sizeof head) != 0;
}

// A file whose header promises more pages than it holds was cut short (a copy that stopped, a
// disk that filled): SQLite would read the missing pages as zeros. With a WAL or a rollback journal
// beside it the file may be half-way through a commit that SQLite finishes or undoes from there (a
// crash while the store was being made), so only a lone file is judged.
bool CutShort(const std::string& path, std::string& reason) {
  std::error_code ec;
  for (const char* journal : {"-wal", "-journal"})
    if (fs::exists(path + journal, ec) && fs::file_size(path + journal, ec) > 0) return false;
  std::ifstream in(path, std::ios::binary);
  unsigned char h[100] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  if (in.gcount() == 0) return false;  // empty: a new store
  if (in.gcount() != static_cast<std::streamsize>(sizeof h)) {
    // SQLite would take it for an empty database and write over it.
    reason = fmt::format("the file is cut short ({} bytes, less than a header)", in.gcount());
    return true;
  }
  auto be32 = [&](int at) {
    return (std::uint32_t{h[at]} << 24) | (std::uint32_t{h[at + 1]} << 16) | (std::uint32_t{h[at + 2]} << 8) |
           std::uint32_t{h[at + 3]};
  };
  std::uint32_t pageSize = (std::uint32_t{h[16]} << 8) | h[17];
  if (pageSize == 1) pageSize = 65536;
  const std::uint32_t pages = be32(28);
  // The page count is only kept up to date when the change counter matches "version-valid-for".
  if (pages == 0 || be32(24) != be32(92)) return false;
  const auto size = fs::file_size(path, ec);
  if (ec) return false;
  const std::uint64_t want = std::uint64_t{pages} * pageSize;
  if (size >= want) return false;
  reason = fmt::format("the file is cut short ({} of {} bytes)", size, want);
  return true;
}

// The process id written in a lock file by the game that holds it.
std::string Holder(int fd) {
  char buf[64] = {};
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  std::string pid = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : "";
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  return pid.empty() ? "another process" : "process " + pid;
}

std::string Busy(const std::string& holder) {
  return fmt::format(
      "another game is using it ({}); one game a save: close that one, or give this one another file with --save",
      holder);
}

}  // namespace

SaveFile::~SaveFile() {
  if (fileFd_ >= 0) ::close(fileFd_);
  if (lockFd_ >= 0) ::close(lockFd_);
}

std::unique_ptr<SaveFile> SaveFile::Claim(const std::string& path, std::string& error) {
  std::unique_ptr<SaveFile> f(new SaveFile());
  f->path_ = path;
  // A link is followed to its target, which is the store: saves must reach it, and a bad file is
  // moved aside there, leaving the link in place.
  std::error_code ec;
  f->file_ = path;
  const fs::file_status own = fs::symlink_status(path, ec);
  if (fs::is_symlink(own)) {
    const fs::path target = fs::canonical(path, ec);
    if (ec) {
      std::error_code ec2;
      const std::string to = fs::read_symlink(path, ec2).string();
      error = IsLoop(ec) ? fmt::format("it is a link to {}, which leads round in a loop of links", to)
                         : fmt::format("it is a link to {}, which does not exist", to);
      return nullptr;
    }
    f->file_ = target.string();
  }
  const fs::file_status st = fs::status(f->file_, ec);
  if (IsLoop(ec)) {
    error = "a folder on its way is a link that leads round in a loop of links";
    return nullptr;
  }
  const bool exists = fs::exists(st);
  if (exists && fs::is_directory(st)) {
    error = "there is a folder at that path, not a save file";
    return nullptr;
  }
  if (exists && !fs::is_regular_file(st)) {
    error = fmt::format("it is {}, not a save file", KindOf(st));
    return nullptr;
  }
  fs::path parent = fs::path(f->file_).parent_path();
  if (parent.empty()) parent = ".";
  f->folder_ = parent.string();
  if (!fs::exists(parent, ec) && !fs::create_directories(parent, ec) && ec) {
    error = fmt::format("the folder {} cannot be made ({})", f->folder_, ec.message());
    return nullptr;
  }
  if (!fs::is_directory(parent, ec)) {
    error = fmt::format("{} is not a folder", f->folder_);
    return nullptr;
  }
  f->folderWritable_ = Writable(parent);
  if (!exists && !f->folderWritable_) {
    error = fmt::format("the folder {} is read-only, so no save file can be made there", f->folder_);
    return nullptr;
  }
  f->readOnly_ = !f->folderWritable_ || (exists && !Writable(f->file_));

  // flock() locks belong to the open file, so a second claim in this very process is refused too.
  const std::string lockFile = f->file_ + ".lock";
  bool madeLock = false;
  int fd = -1;
  if (f->folderWritable_) {
    fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    madeLock = fd >= 0;
    if (fd < 0) fd = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  }
  if (fd < 0) fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0 && f->folderWritable_) {
    error = fmt::format("its lock file {} cannot be made ({})", lockFile, std::strerror(errno));
    return nullptr;
  }
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = Busy(Holder(fd));
    ::close(fd);
    return nullptr;
  }
  f->lockFd_ = fd;
  if (fd >= 0 && f->folderWritable_) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
      // The lock holds without the note; only the message of a second game is poorer.
    }
  }
  if (!f->LockFile(error)) {
    // Refused through another path: this one's lock file, if it is new, goes again.
    if (madeLock) ::unlink(lockFile.c_str());
    return nullptr;
  }
  if (f->readOnly_) {
    f->notice_ =
        !f->folderWritable_
            ? fmt::format("the folder {} is read-only: your progress is shown, but nothing new will be kept",
                          f->folder_)
            : fmt::format("the save file {} is read-only: your progress is shown, but nothing new will be kept",
                          f->file_);
  }
  return f;
}

bool SaveFile::LockFile(std::string& error) {
  if (fileFd_ >= 0) ::close(fileFd_);
  fileFd_ = -1;
  // Made here when it is new (SQLite takes an empty file for a new database), so the lock is held
  // before anything is written to it.
  int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT && !readOnly_)
    fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    error = fmt::format("it cannot be opened ({})", std::strerror(errno));
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "it is not a plain file";
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    // The same path would have met the lock file first: this is the same file by another name.
    error = Busy("through another path to the same file");
    return false;
  }
  fileFd_ = fd;
  return true;
}

void SaveFile::SetReadOnly(std::string notice) {
  readOnly_ = true;
  notice_ = std::move(notice);
}

bool SaveFile::Open(const Opener& open, std::string& error) {
  Attempt a = open(file_, readOnly_);
  if (a.outcome == Outcome::ReadOnly && !readOnly_) {
    readOnly_ = true;
    notice_ = fmt::format("the save file {} is read-only: your progress is shown, but nothing new will be kept", file_);
    a = open(file_, true);
  }
  if (a.outcome == Outcome::Opened) {
    if (readOnly_) Debug::LogWarning("save store " + path_ + ": " + notice_);
    return true;
  }
  if (a.outcome != Outcome::NotReadable) {
    error =
        readOnly_ && !folderWritable_ ? fmt::format("{} (the folder {} is read-only)", a.reason, folder_) : a.reason;
    return false;
  }
  if (!folderWritable_) {
    error = fmt::format("it is not readable ({}), and its read-only folder keeps it from being moved aside", a.reason);
    return false;
  }
  std::string aside;
  std::string why;
  if (!MoveAside(file_, aside, why)) {
    error = fmt::format("it is not readable ({}) and could not be moved aside ({})", a.reason, why);
    return false;
  }
  Debug::LogError(fmt::format("save store {} is not readable ({}); moved aside to {}; starting a fresh store", path_,
                              a.reason, aside));
  // The fresh file is a new one, writable whatever the old one was.
  readOnly_ = false;
  notice_ = fmt::format("the save file was not readable and was moved aside to {}", aside);
  if (!LockFile(error)) return false;
  a = open(file_, false);
  if (a.outcome != Outcome::Opened) {
    error = a.reason.empty() ? "a fresh store cannot be made" : a.reason;
    return false;
  }
  return true;
}

bool SaveFile::NotAStore(const std::string& file, std::string& reason) {
  if (LooksLikeSomethingElse(file)) {
    reason = "it is not an SQLite database";
    return true;
  }
  return CutShort(file, reason);
}

// The store and its journal files go aside together: a stale WAL left beside a fresh database
// would be replayed into it.
bool SaveFile::MoveAside(const std::string& file, std::string& aside, std::string& error) {
  for (int n = 1; n < 10000; ++n) {
    aside = fmt::format("{}.corrupt-{}", file, n);
    std::error_code ec;
    bool taken = fs::exists(aside, ec);
    for (const char* suffix : kJournals)
      if (fs::exists(aside + suffix, ec)) taken = true;
    if (taken) continue;
    if (!MoveNoReplace(file, aside, error)) {
      if (error == "exists") continue;
      return false;
    }
    for (const char* suffix : kJournals) {
      const std::string side = file + suffix;
      if (fs::exists(side, ec) && !MoveNoReplace(side, aside + suffix, error)) return false;
    }
    return true;
  }
  error = "no free name";
  return false;
}

}  // namespace cr
