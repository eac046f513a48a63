/*
 * Puts a layer between SQLite and its default file system that counts opens, writes and syncs and
 * makes chosen ones fail. While a Scope lives, the layer is SQLite's default VFS, so databases
 * opened without naming a VFS go through it. Open wraps each real file in a File with its own
 * method table; reads, locks and the rest are passed straight on, while Write and Sync ask Hit
 * first. Arm selects the operation and the call that fails, and the counters share one static
 * State.
 */
#include "FaultyVfs.h"

#include <array>
#include <cstring>

namespace cr::test {
namespace {

struct State {
  sqlite3_vfs* real = nullptr;
  bool armed = false;
  FaultyVfs::Op op = FaultyVfs::Op::Write;
  int nth = 0;
  bool always = false;
  int code = SQLITE_IOERR;
  // Indexed by the numeric value of Op, with one slot each for opens, writes and syncs.
  std::array<int, 3> counts{};
  int failures = 0;
};

State& S() {
  static State s;
  return s;
}

// True when this call of `op` is to fail.
bool Hit(FaultyVfs::Op op) {
  State& s = S();
  // Counts before looking at whether a fault is armed, so a test can first run without faults to
  // learn how many calls there are.
  const int n = ++s.counts[static_cast<int>(op)];
  if (!s.armed || s.op != op) return false;
  // With nth 2, the first call passes, the second fails and the third passes again; with always
  // set, the third and later ones fail too.
  if (n == s.nth || (s.always && n > s.nth)) {
    ++s.failures;
    return true;
  }
  return false;
}

struct File {
  // Has to stay the first member: SQLite sees just a sqlite3_file pointer, and the casts rely on
  // both having the same address.
  sqlite3_file base;
  sqlite3_file* real;  // points just past this struct, in the same allocation
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

int Close(sqlite3_file* f) {
  sqlite3_file* r = Real(f);
  return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) { return Real(f)->pMethods->xRead(Real(f), buf, n, off); }
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  // The armed code chooses between a full disk and the I/O error that fits the operation; a code
  // other than SQLITE_FULL gives the latter. The real write is skipped, so the file stays as it
  // was.
  if (Hit(FaultyVfs::Op::Write)) return S().code == SQLITE_FULL ? SQLITE_FULL : SQLITE_IOERR_WRITE;
  return Real(f)->pMethods->xWrite(Real(f), buf, n, off);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) {
  if (Hit(FaultyVfs::Op::Sync)) return S().code == SQLITE_FULL ? SQLITE_FULL : SQLITE_IOERR_FSYNC;
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); }
int Fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) { return Real(f)->pMethods->xFetch(Real(f), off, n, out); }
int Unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), off, p); }

sqlite3_io_methods MethodsFor(const sqlite3_io_methods* real) {
  sqlite3_io_methods m{};
  // Reports the real version and fills in the later methods just when the real table is new
  // enough, as SQLite uses the version to decide which of them it may call.
  m.iVersion = real->iVersion;
  m.xClose = Close;
  m.xRead = Read;
  m.xWrite = Write;
  m.xTruncate = Truncate;
  m.xSync = Sync;
  m.xFileSize = FileSize;
  m.xLock = Lock;
  m.xUnlock = Unlock;
  m.xCheckReservedLock = CheckReservedLock;
  m.xFileControl = FileControl;
  m.xSectorSize = SectorSize;
  m.xDeviceCharacteristics = DeviceCharacteristics;
  if (real->iVersion >= 2) {
    m.xShmMap = ShmMap;
    m.xShmLock = ShmLock;
    m.xShmBarrier = ShmBarrier;
    m.xShmUnmap = ShmUnmap;
  }
  if (real->iVersion >= 3) {
    m.xFetch = Fetch;
    m.xUnfetch = Unfetch;
  }
  return m;
}

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  File* file = reinterpret_cast<File*>(f);
  // SQLite calls xClose after a failed xOpen if the methods are set, so they stay null until the
  // real file is open.
  file->base.pMethods = nullptr;
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  file->real->pMethods = nullptr;
  // Comes before the real open, so a failed open neither creates nor touches a file.
  if (Hit(FaultyVfs::Op::Open)) return SQLITE_CANTOPEN;
  sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
  const int rc = real->xOpen(real, name, file->real, flags, outFlags);
  if (rc != SQLITE_OK || !file->real->pMethods) return rc;
  // One table of methods per real table (the unix layer has a few).
  static const sqlite3_io_methods* seen[8] = {};
  static sqlite3_io_methods made[8];
  for (int i = 0; i < 8; ++i) {
    if (seen[i] == file->real->pMethods) {
      file->base.pMethods = &made[i];
      return rc;
    }
    if (!seen[i]) {
      seen[i] = file->real->pMethods;
      made[i] = MethodsFor(file->real->pMethods);
      file->base.pMethods = &made[i];
      return rc;
    }
  }
  return SQLITE_CANTOPEN;
}

sqlite3_vfs& Vfs() {
  static sqlite3_vfs vfs = [] {
    // Looked up once, before the layer is registered: Vfs() is evaluated as an argument of the
    // register call, so the default found here is the real VFS and not the layer itself.
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    S().real = real;
    // Copying the real VFS keeps its other functions, such as deleting files, which are thus
    // neither counted nor made to fail.
    sqlite3_vfs v = *real;
    v.zName = "cr-faulty";
    v.pAppData = real;
    v.pNext = nullptr;
    // SQLite allocates this many bytes per file, so it must cover the wrapper and the real file
    // placed right behind it.
    v.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    v.xOpen = Open;
    return v;
  }();
  return vfs;
}

}  // namespace

FaultyVfs::Scope::Scope() {
  sqlite3_initialize();
  // The 1 makes it the default VFS.
  sqlite3_vfs_register(&Vfs(), 1);
}

FaultyVfs::Scope::~Scope() {
  Disarm();
  sqlite3_vfs_unregister(&Vfs());
  // Registering the real VFS again with 1 makes it the default once more.
  if (S().real) sqlite3_vfs_register(S().real, 1);
}

void FaultyVfs::Arm(Op op, int nth, bool always, int code) {
  State& s = S();
  s.armed = true;
  s.op = op;
  s.nth = nth;
  s.always = always;
  s.code = code;
  // Counting restarts here, so nth is relative to this call and not to the start of the process.
  s.counts = {};
  s.failures = 0;
}

void FaultyVfs::Disarm() { S().armed = false; }
int FaultyVfs::Count(Op op) { return S().counts[static_cast<int>(op)]; }
// Also moves an armed fault, because Hit compares nth with these counts: after a reset the count
// to the nth call begins anew.
void FaultyVfs::ResetCounts() { S().counts = {}; }
int FaultyVfs::Failures() { return S().failures; }

}  // namespace cr::test
