#pragma once
// An SQLite file layer over the default one that fails on command, as a full disk, a read-only
// folder or a failing disk would. Stores opened with the layer's name use it.
#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace augur::testing {

class FaultVfs {
 public:
  static constexpr const char* kName = "augur-fault";
  // Error code every file write returns while set (SQLITE_FULL: the disk is full).
  static std::atomic<int>& FailWrites() {
    static std::atomic<int> code{SQLITE_OK};
    return code;
  }
  // While set, files open read-only, as in a folder that cannot be written.
  static std::atomic<bool>& ReadOnly() {
    static std::atomic<bool> on{false};
    return on;
  }
  // Every sync of a file through the layer (a commit that waits for the disk), counted.
  static std::atomic<int>& Syncs() {
    static std::atomic<int> count{0};
    return count;
  }
  static void Register() {
    static const bool once = [] {
      Real() = sqlite3_vfs_find(nullptr);
      static sqlite3_vfs vfs{};
      vfs.iVersion = 2;
      vfs.szOsFile = static_cast<int>(sizeof(File)) + Real()->szOsFile;
      vfs.mxPathname = Real()->mxPathname;
      vfs.zName = kName;
      vfs.xOpen = Open;
      vfs.xDelete = [](sqlite3_vfs*, const char* n, int s) { return Real()->xDelete(Real(), n, s); };
      vfs.xAccess = [](sqlite3_vfs*, const char* n, int f, int* r) {
        const int rc = Real()->xAccess(Real(), n, f, r);
        if (rc == SQLITE_OK && f == SQLITE_ACCESS_READWRITE && ReadOnly()) *r = 0;
        return rc;
      };
      vfs.xFullPathname = [](sqlite3_vfs*, const char* n, int s, char* o) {
        return Real()->xFullPathname(Real(), n, s, o);
      };
      vfs.xDlOpen = [](sqlite3_vfs*, const char* n) { return Real()->xDlOpen(Real(), n); };
      vfs.xDlError = [](sqlite3_vfs*, int n, char* m) { Real()->xDlError(Real(), n, m); };
      vfs.xDlSym = [](sqlite3_vfs*, void* h, const char* s) { return Real()->xDlSym(Real(), h, s); };
      vfs.xDlClose = [](sqlite3_vfs*, void* h) { Real()->xDlClose(Real(), h); };
      vfs.xRandomness = [](sqlite3_vfs*, int n, char* o) { return Real()->xRandomness(Real(), n, o); };
      vfs.xSleep = [](sqlite3_vfs*, int us) { return Real()->xSleep(Real(), us); };
      vfs.xCurrentTime = [](sqlite3_vfs*, double* t) { return Real()->xCurrentTime(Real(), t); };
      vfs.xGetLastError = [](sqlite3_vfs*, int n, char* m) { return Real()->xGetLastError(Real(), n, m); };
      vfs.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* t) { return Real()->xCurrentTimeInt64(Real(), t); };
      sqlite3_vfs_register(&vfs, 0);
      return true;
    }();
    (void)once;
  }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the default layer's file, right behind this struct
  };
  static sqlite3_vfs*& Real() {
    static sqlite3_vfs* real = nullptr;
    return real;
  }
  static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    File* f = reinterpret_cast<File*>(file);
    f->base.pMethods = nullptr;
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    if (ReadOnly() && (flags & SQLITE_OPEN_READWRITE)) {
      // As the default layer does when the folder refuses writing: the file opens read-only,
      // and a file that does not exist yet cannot be made.
      flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    const int rc = Real()->xOpen(Real(), name, f->real, flags, outFlags);
    if (rc != SQLITE_OK || f->real->pMethods == nullptr) return rc;
    f->base.pMethods = Methods();
    return SQLITE_OK;
  }

  static const sqlite3_io_methods* Methods() {
    static const sqlite3_io_methods methods = [] {
      sqlite3_io_methods m{};
      m.iVersion = 3;
      m.xClose = [](sqlite3_file* f) { return R(f)->pMethods->xClose(R(f)); };
      m.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return R(f)->pMethods->xRead(R(f), b, n, o); };
      m.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        if (const int code = FailWrites(); code != SQLITE_OK) return code;
        return R(f)->pMethods->xWrite(R(f), b, n, o);
      };
      m.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) { return R(f)->pMethods->xTruncate(R(f), s); };
      m.xSync = [](sqlite3_file* f, int fl) {
        ++Syncs();
        return R(f)->pMethods->xSync(R(f), fl);
      };
      m.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return R(f)->pMethods->xFileSize(R(f), s); };
      m.xLock = [](sqlite3_file* f, int l) { return R(f)->pMethods->xLock(R(f), l); };
      m.xUnlock = [](sqlite3_file* f, int l) { return R(f)->pMethods->xUnlock(R(f), l); };
      m.xCheckReservedLock = [](sqlite3_file* f, int* r) { return R(f)->pMethods->xCheckReservedLock(R(f), r); };
      m.xFileControl = [](sqlite3_file* f, int op, void* a) { return R(f)->pMethods->xFileControl(R(f), op, a); };
      m.xSectorSize = [](sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); };
      m.xDeviceCharacteristics = [](sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); };
      m.xShmMap = [](sqlite3_file* f, int p, int s, int e, void volatile** o) {
        return R(f)->pMethods->xShmMap(R(f), p, s, e, o);
      };
      m.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return R(f)->pMethods->xShmLock(R(f), o, n, fl); };
      m.xShmBarrier = [](sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); };
      m.xShmUnmap = [](sqlite3_file* f, int d) { return R(f)->pMethods->xShmUnmap(R(f), d); };
      m.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
        return R(f)->pMethods->xFetch(R(f), o, n, p);
      };
      m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return R(f)->pMethods->xUnfetch(R(f), o, p); };
      return m;
    }();
    return &methods;
  }
};

}  // namespace augur::testing
