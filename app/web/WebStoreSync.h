#pragma once
// Keeps the save store of the web page in the browser. The store is an SQLite file in a folder that
// lives in IndexedDB (emscripten's IDBFS): read back once before the game starts, and written back
// after every change. The file system's writes, truncations, deletes and renames under the folder are counted; after
// a tick (every save call of the tick has returned, so the file is whole) Poll() starts writing the
// folder back when something changed, one write-back at a time (changes made meanwhile go in the
// next one). A failed write-back leaves a line for the screen (failure()) until a later write-back
// succeeds. A folder that could not be read back at start is never written back: the game plays on
// a store that lacks the player's progress, and writing it would put that empty store over the
// progress still kept in the browser; the line on the screen says so for the whole run.
#include <string>

namespace cr {

class WebStoreSync {
 public:
  // `file`: the store's path inside the kept folder.
  explicit WebStoreSync(std::string file);
  ~WebStoreSync();
  WebStoreSync(const WebStoreSync&) = delete;
  WebStoreSync& operator=(const WebStoreSync&) = delete;

  const std::string& path() const { return file_; }
  void Poll();
  // The folder could not be read back from the browser at start: nothing is written back from now on.
  void LoadFailed();

  // Empty while the progress is kept; otherwise what to tell the player.
  const std::string& failure() const { return failure_; }
  int syncs() const { return syncs_; }
  int failures() const { return failures_; }

  // The browser's answer to a write-back (called from the page's script).
  void Finished(bool ok, const std::string& error);

 private:
  std::string file_;
  std::string folder_;
  int seenChanges_ = 0;
  bool inFlight_ = false;
  bool unread_ = false;  // the kept folder was not read back: never written over
  int syncs_ = 0;
  int failures_ = 0;
  std::string failure_;
};

}  // namespace cr
