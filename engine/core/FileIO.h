#pragma once
// FileIO: the game's one door to the platform's files (and to the two stop
// signals). Everything POSIX lives in FileIO.cpp, so that a port with other
// file rules (the browser build's in-memory file system) changes one file.
//
// Reading never blocks: a pipe, socket, device or folder where a file was
// expected is refused ("is not a regular file"). ReadOwnFile, for the game's
// own files in the data folder (save, settings, account), also refuses a
// symbolic link, so a planted link cannot make the game read or write the file
// it points at.
//
// WriteFileAtomic writes a temporary file with a unique name in the same
// folder (created exclusively, so two writers never share one), flushes it and
// renames it over the target, so readers only ever see the old or the new
// complete file. It only ever replaces a regular file or nothing: a link,
// folder, device, pipe or socket at the path is refused and left as it is.
// With `durable`, the file and its folder are also fsync'ed so the new
// contents survive a power loss. On failure the old file is left as it was and
// `error` says what went wrong.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Why a read gave nothing.
enum class FileFault { None, Missing, NotRegular, Link, Unreadable, TooLarge };

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view contents, bool durable,
                     std::string* error = nullptr);

/// Whole file as bytes; nullopt (with `error` and `fault`) when missing, not a
/// regular file, unreadable, or larger than `maxBytes`. Follows links.
std::optional<std::string> ReadFile(const std::filesystem::path& path, size_t maxBytes = 64u << 20,
                                    std::string* error = nullptr, FileFault* fault = nullptr);
/// The same for the game's own files: a symbolic link is refused (FileFault::Link).
std::optional<std::string> ReadOwnFile(const std::filesystem::path& path, size_t maxBytes = 64u << 20,
                                       std::string* error = nullptr, FileFault* fault = nullptr);

/// Empty when `path` may be written as an output file (a regular file, or
/// nothing yet); otherwise why not, e.g. "is a pipe".
std::string OutputPathProblem(const std::filesystem::path& path);
/// True when the two paths name the same file (another spelling, a link, a
/// hard link); for paths that do not exist yet, the same place once resolved.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

/// Renames a file that must not be overwritten to a new name beside it,
/// `<name>.<tag>-<date>-<time>[-N]`, never over anything. The new path, or
/// nullopt with `error`.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string_view tag,
                                               std::string* error = nullptr);
/// Removes the temporary files a killed writer left beside `names` in `dir`.
/// Only safe while holding the folder's lock.
void RemoveStaleTemporaries(const std::filesystem::path& dir, const std::vector<std::string>& names);

/// A small file rewritten whole many times a second (the save file), without
/// a rename each time. A write that is durable, that is the first to this
/// path, that finds the file replaced, removed or not a regular file, or whose
/// text differs in length from the file or is longer than one page, goes
/// through WriteFileAtomic; the file is then kept open. Any other write
/// overwrites the file in place with one write at offset 0: same length, so
/// it allocates no new space and cannot run out of it, and within one page, so
/// a kill cannot split it; the file always holds one complete text. Not for
/// files other programs write while we do. Main thread; no allocation once
/// the file is open.
class RewrittenFile {
 public:
  static constexpr size_t kMaxInPlace = 4096;

  RewrittenFile() = default;
  ~RewrittenFile();
  RewrittenFile(const RewrittenFile&) = delete;
  RewrittenFile& operator=(const RewrittenFile&) = delete;

  /// True when the file now holds `contents`; on failure the file holds what it held before and `error` says why.
  bool Write(const std::filesystem::path& path, std::string_view contents, bool durable,
             std::string* error = nullptr);
  /// True when the file at `path` is still the one last written and holds
  /// exactly `contents` (read back from the open file: a deleted, replaced or
  /// damaged file answers false). Cheap: one stat and one small read.
  bool Holds(const std::filesystem::path& path, std::string_view contents);
  void Close();

 private:
  bool Replace(const std::filesystem::path& path, std::string_view contents, bool durable, std::string* error);
  bool SameFileOpen(const std::filesystem::path& path, size_t size) const;

  int fd_ = -1;
  std::filesystem::path path_;
  unsigned long long device_ = 0;
  unsigned long long inode_ = 0;
};

/// A file lines are appended to (the log): opened without following links or
/// blocking; past `rotateBytes` it is renamed to `<name>.1` (replacing the
/// older one) and started afresh, so it never holds much more than twice that.
class AppendFile {
 public:
  AppendFile() = default;
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  bool Open(const std::filesystem::path& path, size_t rotateBytes, std::string* error = nullptr);
  bool IsOpen() const { return fd_ >= 0; }
  /// Appends the bytes in one write; rotates first when the file is full.
  void Append(std::string_view data);
  void Close();

 private:
  int fd_ = -1;
  std::filesystem::path path_;
  size_t size_ = 0;
  size_t rotateBytes_ = 0;
};

/// One game per data folder: an exclusive lock on `<dir>/brindle.lock`, which
/// the kernel releases when the process ends, however it ends.
class FolderLock {
 public:
  enum class Result { Taken, HeldByAnother, Unavailable };

  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  static constexpr const char* kFileName = "brindle.lock";
  /// Unavailable (with `error`) when the lock file cannot be made or opened,
  /// e.g. in a read-only folder: the caller may go on without it.
  Result Take(const std::filesystem::path& dir, std::string* error = nullptr);
  void Release();
  bool IsHeld() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

/// SIGINT and SIGTERM set a flag that the frame loops read; a call blocked in
/// the kernel returns at once rather than restarting. A second signal ends the
/// process as the signal's default does.
void InstallStopSignals();
bool StopRequested();
void ClearStopRequest();

}  // namespace engine
