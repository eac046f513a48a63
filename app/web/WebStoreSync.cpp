/*
 * Wraps five functions of emscripten's file system so that calls touching the store's folder raise
 * Module.crStoreChanges. Poll() compares that counter with the value it last acted on and starts
 * FS.syncfs. The browser answers later through cr_web_store_synced, which hands the result to
 * Finished() of the object in `current`; until then inFlight_ holds back the next write-back.
 */
#include "app/web/WebStoreSync.h"

#include <emscripten.h>

#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace cr {
namespace {

WebStoreSync* current = nullptr;  // the page has one

}  // namespace

WebStoreSync::WebStoreSync(std::string file) : file_(std::move(file)) {
  // Keeps the trailing slash: "/save/save.db" gives "/save/", so a path such as "/saved/x" does
  // not count.
  folder_ = file_.substr(0, file_.rfind('/') + 1);
  current = this;
  // Count the file system's changes under the folder: its writes, truncations, deletes and renames.
  EM_ASM(
      {
        var folder = UTF8ToString($0);
        Module.crStoreChanges = 0;
        var inFolder = function(path) { return typeof path === "string" && path.indexOf(folder) === 0; };
        var count = function(name, pathOf) {
          var original = FS[name];
          FS[name] = function() {
            // The wrapped call runs first: one that throws is not counted, and its result still
            // reaches the caller.
            var result = original.apply(this, arguments);
            if (pathOf.apply(null, arguments).some(inFolder)) Module.crStoreChanges++;
            return result;
          };
        };
        count("write", function(stream) { return [stream.path]; });
        count("ftruncate", function(fd) { var s = FS.getStream(fd); return [s ? s.path : ""]; });
        count("truncate", function(path) { return [typeof path === "string" ? path : ""]; });
        count("unlink", function(path) { return [path]; });
        count("rename", function(from, to) { return [from, to]; });
      },
      folder_.c_str());
}

WebStoreSync::~WebStoreSync() {
  if (current == this) current = nullptr;
}

void WebStoreSync::Poll() {
  if (inFlight_ || unread_) return;
  const int changes = EM_ASM_INT({ return Module.crStoreChanges | 0; });
  if (changes == seenChanges_) return;
  // Noted before the write-back starts, so a change made while it runs leaves the counter ahead
  // and a later Poll() picks it up.
  seenChanges_ = changes;
  inFlight_ = true;
  EM_ASM({
    FS.syncfs(false, function(err) {
      var text = err ? String(err.message || err.name || err.errno || err) : "";
      Module.ccall('cr_web_store_synced', null, [ 'number', 'string' ], [ err ? 0 : 1, text ]);
    });
  });
}

void WebStoreSync::LoadFailed() {
  // Nothing resets this flag, so Poll() returns early from here on.
  unread_ = true;
  failure_ = "Saved progress could not be read in this browser: this game is not saved";
  Debug::LogError(failure_);
}

void WebStoreSync::Finished(bool ok, const std::string& error) {
  inFlight_ = false;
  ++syncs_;
  if (ok) {
    failure_.clear();
    return;
  }
  ++failures_;
  failure_ = "Progress could not be saved in this browser";
  Debug::LogError(fmt::format("{} ({})", failure_, error.empty() ? "no reason given" : error));
}

}  // namespace cr

extern "C" EMSCRIPTEN_KEEPALIVE void cr_web_store_synced(int ok, const char* error) {
  // An answer that arrives after the object is destroyed is dropped, since the destructor clears
  // `current`.
  if (cr::current) cr::current->Finished(ok != 0, error ? error : "");
}
