#pragma once
// A file layer under SQLite that fails on purpose: it wraps the real one and, once armed, answers
// the Nth open, write or sync (counted from arming) with an I/O error or "disk full", once or from
// then on. Installed as SQLite's default while a test holds a FaultyVfs::Scope.
#include <sqlite3.h>

namespace cr::test {

class FaultyVfs {
 public:
  enum class Op { Open, Write, Sync };

  // Makes the faulty layer SQLite's default for the scope's life.
  struct Scope {
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };

  // From now on the `nth` (1-based) call of `op` fails with `code`; with `always`, every later one
  // too. Counts start again at each Arm.
  static void Arm(Op op, int nth, bool always, int code = SQLITE_IOERR);
  // No more failures; counting goes on.
  static void Disarm();
  // Calls of `op` since the last Arm (or Reset).
  static int Count(Op op);
  static void ResetCounts();
  // Failures answered since the last Arm.
  static int Failures();
};

}  // namespace cr::test
