#pragma once
// The save store's file on disk, apart from what SQLite keeps in it: which file a path names (a
// link is followed to its target), whether that can hold a store at all, the lock that makes it
// one game's, whether it is opened read-only, and what happens to a file that is not a readable
// store (it is moved aside, never written over, and a fresh one is made in its place).
//
// One game a file. The game that claims a file holds two exclusive locks until it lets go:
// "<file>.lock" (with its process id, so a second game can say who holds it) and the file itself
// (flock on its inode), so that any two paths to one file, a hard link among them, are one game.
// Both are refused to a second claim from this process as well as from another.
//
// Opening goes through Open() with the database layer's own try (SaveStore's): read-write where
// the file and its folder allow it, else read-only; read-only again when SQLite finds the file
// cannot be written after all; and once more on a fresh file after a bad one has been moved aside.
//
// Main thread only. The owner (SaveStore) keeps it for as long as its database is open and lets
// it go (releasing the locks) only after closing the database.
#include <functional>
#include <memory>
#include <string>

namespace cr {

class SaveFile {
 public:
  // What one try of the database layer on the file gave.
  enum class Outcome {
    Opened,       // the store is open (read-only when asked so)
    ReadOnly,     // it can be read but not written: try again read-only
    NotReadable,  // the bytes are not a store this game can read: move them aside
    Failed,       // anything else (busy, I/O error, out of memory): the file is left alone
  };
  struct Attempt {
    Outcome outcome = Outcome::Failed;
    std::string reason;  // in words, for Failed and NotReadable
  };
  using Opener = std::function<Attempt(const std::string& file, bool readOnly)>;

  // Claims the file at `path` for this game. Null with `error` (in words, without the path) when
  // there is no usable file there: a folder, a device, a dangling link or a link loop, a folder
  // that cannot be made, a read-only folder with no store yet, another game holding it.
  static std::unique_ptr<SaveFile> Claim(const std::string& path, std::string& error);
  ~SaveFile();
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  // Opens the database on the file through `open` (see the top). False with `error` in words.
  bool Open(const Opener& open, std::string& error);

  // The path given to Claim().
  const std::string& Path() const { return path_; }
  // The file in use: Path() with links resolved.
  const std::string& File() const { return file_; }
  bool ReadOnly() const { return readOnly_; }
  // From now on the file is only read (the database layer found a reason not to write it).
  void SetReadOnly(std::string notice);
  // What the player should know about the file since it was claimed (read-only, moved aside).
  const std::string& Notice() const { return notice_; }

  // The bytes at `file` cannot be a store of ours whatever SQLite makes of them: something other
  // than an SQLite file, or one cut short. `reason` says how.
  static bool NotAStore(const std::string& file, std::string& reason);
  // "<file>.corrupt-<n>" for the first n whose name and journals are free; the file and its
  // journals moved there, never over an earlier copy. False with `error`.
  static bool MoveAside(const std::string& file, std::string& aside, std::string& error);

 private:
  SaveFile() = default;
  bool LockFile(std::string& error);

  std::string path_;
  std::string file_;
  std::string folder_;
  bool folderWritable_ = false;
  bool readOnly_ = false;
  std::string notice_;
  int lockFd_ = -1;  // "<file>.lock"
  int fileFd_ = -1;  // the file itself
};

}  // namespace cr
