#include "engine/core/FileIO.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The browser build (emscripten) keeps its files in an in-memory file system:
// there is no second process to lock out and no signal to catch, and hard
// links are not offered. Those three places are guarded below; everything
// else is plain POSIX and works there as it is.

namespace engine {

namespace {
std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool WriteAll(int fd, std::string_view data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// What a non-regular file is, for messages.
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

void SyncFolder(const std::filesystem::path& path) {
  std::filesystem::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  int dfd = OpenRetrying(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

// A name no other writer uses: this process, a count, and a random number
// (two processes in two containers may share a pid).
std::filesystem::path TemporaryName(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter{0};
  static const unsigned salt = std::random_device{}();
  const unsigned n = counter.fetch_add(1);
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".%ld.%u.%08x.tmp", static_cast<long>(::getpid()), n, salt ^ (n * 2654435761u));
  std::filesystem::path tmp = path;
  tmp += suffix;
  return tmp;
}

// Empty when a rename may replace what is at `path` (a regular file or nothing).
std::string ReplaceProblem(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return {};
    return Errno("cannot check " + path.string());
  }
  if (S_ISREG(st.st_mode)) return {};
  return "will not replace " + path.string() + ": it is " + KindOf(st.st_mode) + ", not a regular file";
}

std::optional<std::string> ReadImpl(const std::filesystem::path& path, size_t maxBytes, std::string* error,
                                    FileFault* fault, bool followLinks) {
  auto fail = [&](FileFault f, const std::string& why) -> std::optional<std::string> {
    if (fault) *fault = f;
    if (error) *error = why;
    return std::nullopt;
  };
  if (fault) *fault = FileFault::None;
  // O_NONBLOCK: opening a pipe must not wait for a writer; it is refused below.
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW);
  const int fd = OpenRetrying(path.c_str(), flags);
  if (fd < 0) {
    const int e = errno;
    if (e == ENOENT) return fail(FileFault::Missing, path.string() + " does not exist");
    if (!followLinks && e == ELOOP) return fail(FileFault::Link, path.string() + " is a symbolic link");
    if (e == ENXIO || e == EOPNOTSUPP) return fail(FileFault::NotRegular, path.string() + " is not a regular file");
    errno = e;
    return fail(FileFault::Unreadable, Errno("cannot open " + path.string()));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const std::string why = Errno("cannot check " + path.string());
    ::close(fd);
    return fail(FileFault::Unreadable, why);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(FileFault::NotRegular, path.string() + " is not a regular file (it is " + KindOf(st.st_mode) + ")");
  }
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    return fail(FileFault::TooLarge,
                path.string() + " is too large (" + std::to_string(static_cast<long long>(st.st_size)) + " bytes)");
  }
  std::string data(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  // Reads to the end, which may move if the file grows meanwhile (up to the limit).
  for (;;) {
    if (got == data.size()) {
      if (data.size() >= maxBytes) break;
      data.resize(std::min(maxBytes, data.size() + 4096));
    }
    const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::string why = Errno("cannot read " + path.string());
      ::close(fd);
      return fail(FileFault::Unreadable, why);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  data.resize(got);
  return data;
}

}  // namespace

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view contents, bool durable, std::string* error) {
  if (std::string problem = ReplaceProblem(path); !problem.empty()) {
    if (error) *error = problem;
    return false;
  }
  std::filesystem::path tmp;
  int fd = -1;
  // O_EXCL never opens what is there, a planted link or pipe included.
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    tmp = TemporaryName(path);
    fd = OpenRetrying(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    if (error) *error = Errno("cannot create " + tmp.string());
    return false;
  }
  bool ok = WriteAll(fd, contents);
  if (!ok && error) *error = Errno("cannot write " + tmp.string());
  if (ok && durable && ::fsync(fd) != 0) {
    ok = false;
    if (error) *error = Errno("cannot flush " + tmp.string());
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    if (error) *error = Errno("cannot close " + tmp.string());
  }
  // Checked again right before the rename: something may have been planted meanwhile.
  if (ok) {
    if (std::string problem = ReplaceProblem(path); !problem.empty()) {
      ok = false;
      if (error) *error = problem;
    }
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    if (error) *error = Errno("cannot replace " + path.string());
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  if (durable) SyncFolder(path);
  return true;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path, size_t maxBytes, std::string* error,
                                    FileFault* fault) {
  return ReadImpl(path, maxBytes, error, fault, true);
}

std::optional<std::string> ReadOwnFile(const std::filesystem::path& path, size_t maxBytes, std::string* error,
                                       FileFault* fault) {
  return ReadImpl(path, maxBytes, error, fault, false);
}

std::string OutputPathProblem(const std::filesystem::path& path) {
  if (path.empty()) return "is empty";
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode)) return {};
    if (S_ISLNK(st.st_mode)) {
      struct stat target {};
      if (::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) {
        return std::string("is a symbolic link to ") + KindOf(target.st_mode);
      }
      return "is a symbolic link (name the file itself)";
    }
    return std::string("is ") + KindOf(st.st_mode);
  }
  // Nothing there (or no such folder: the write itself then fails and says so).
  if (errno == ENOENT || errno == ENOTDIR) return {};
  return std::string("cannot be checked: ") + std::strerror(errno);
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec)) {
    const bool same = std::filesystem::equivalent(a, b, ec);
    if (!ec) return same;
  }
  const auto ca = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec), ec);
  const auto cb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec), ec);
  return !ca.empty() && ca == cb;
}

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string_view tag,
                                               std::string* error) {
  char stamp[32] = "";
  const std::time_t now = std::time(nullptr);
  std::tm tm {};
  if (::localtime_r(&now, &tm)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  for (int n = 0; n < 100; ++n) {
    std::string suffix = ".";
    suffix.append(tag);
    suffix += '-';
    suffix += stamp;
    if (n > 0) {
      suffix += '-';
      suffix += std::to_string(n);
    }
    std::filesystem::path aside = path;
    aside += suffix;
#ifndef __EMSCRIPTEN__
    // A hard link never replaces what is there; then the old name goes.
    if (::link(path.c_str(), aside.c_str()) == 0) {
      ::unlink(path.c_str());
      return aside;
    }
    if (errno == EEXIST) continue;
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK && errno != ENOSYS) {
      if (error) *error = Errno("cannot keep " + path.string() + " aside");
      return std::nullopt;
    }
#endif
    // No hard links here: a rename onto a name checked to be free.
    struct stat st {};
    if (::lstat(aside.c_str(), &st) == 0 || errno != ENOENT) continue;
    // Not synced: lost to a power cut, the damaged file is simply found again under its own name.
    if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
    if (error) *error = Errno("cannot keep " + path.string() + " aside");
    return std::nullopt;
  }
  if (error) *error = "cannot keep " + path.string() + " aside: too many kept copies of it";
  return std::nullopt;
}

void RemoveStaleTemporaries(const std::filesystem::path& dir, const std::vector<std::string>& names) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    if (file.size() < 4 || file.compare(file.size() - 4, 4, ".tmp") != 0) continue;
    for (const std::string& name : names) {
      if (file.size() > name.size() + 1 && file.compare(0, name.size() + 1, name + ".") == 0) {
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(it->path().c_str());
        break;
      }
    }
  }
}

RewrittenFile::~RewrittenFile() { Close(); }

void RewrittenFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool RewrittenFile::Replace(const std::filesystem::path& path, std::string_view contents, bool durable,
                            std::string* error) {
  Close();
  if (!WriteFileAtomic(path, contents, durable, error)) return false;
  // Kept open for the next writes; if that fails they simply replace the file again.
  int fd = OpenRetrying(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    fd_ = fd;
    path_ = path;
    device_ = static_cast<unsigned long long>(st.st_dev);
    inode_ = static_cast<unsigned long long>(st.st_ino);
  } else if (fd >= 0) {
    ::close(fd);
  }
  return true;
}

bool RewrittenFile::SameFileOpen(const std::filesystem::path& path, size_t size) const {
  if (fd_ < 0 || path.native() != path_.native()) return false;
  struct stat st {};
  return ::lstat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         static_cast<unsigned long long>(st.st_dev) == device_ && static_cast<unsigned long long>(st.st_ino) == inode_ &&
         st.st_size >= 0 && static_cast<size_t>(st.st_size) == size;
}

bool RewrittenFile::Holds(const std::filesystem::path& path, std::string_view contents) {
  if (contents.size() > kMaxInPlace || !SameFileOpen(path, contents.size())) return false;
  char buffer[kMaxInPlace];
  ssize_t n;
  do {
    n = ::pread(fd_, buffer, contents.size(), 0);
  } while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(contents.size()) && std::memcmp(buffer, contents.data(), contents.size()) == 0;
}

bool RewrittenFile::Write(const std::filesystem::path& path, std::string_view contents, bool durable,
                          std::string* error) {
  // The same file as the one held open, still a regular file, and exactly as
  // long as the new text: otherwise replace it.
  if (durable || contents.size() > kMaxInPlace || !SameFileOpen(path, contents.size())) {
    return Replace(path, contents, durable, error);
  }
  ssize_t n;
  do {
    n = ::pwrite(fd_, contents.data(), contents.size(), 0);
  } while (n < 0 && errno == EINTR);
  if (n == static_cast<ssize_t>(contents.size())) return true;
  // Not expected for an overwrite within the file; the atomic path leaves one whole text.
  return Replace(path, contents, durable, error);
}

AppendFile::~AppendFile() { Close(); }

void AppendFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool AppendFile::Open(const std::filesystem::path& path, size_t rotateBytes, std::string* error) {
  Close();
  const int fd = OpenRetrying(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = errno == ELOOP ? path.string() + " is a symbolic link" : Errno("cannot open " + path.string());
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error) *error = path.string() + " is not a regular file";
    ::close(fd);
    return false;
  }
  fd_ = fd;
  path_ = path;
  size_ = static_cast<size_t>(st.st_size);
  rotateBytes_ = rotateBytes;
  return true;
}

void AppendFile::Append(std::string_view data) {
  if (fd_ < 0) return;
  if (rotateBytes_ > 0 && size_ > 0 && size_ + data.size() > rotateBytes_) {
    std::filesystem::path older = path_;
    older += ".1";
    // The older file goes only if it is a regular one; otherwise the log just grows on.
    if (ReplaceProblem(older).empty() && ::rename(path_.c_str(), older.c_str()) == 0) {
      const std::filesystem::path path = path_;
      const size_t rotate = rotateBytes_;
      if (!Open(path, rotate)) return;
      size_ = 0;
    }
  }
  if (WriteAll(fd_, data)) size_ += data.size();
}

FolderLock::~FolderLock() { Release(); }

void FolderLock::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

FolderLock::Result FolderLock::Take(const std::filesystem::path& dir, std::string* error) {
  Release();
  const std::filesystem::path path = dir / kFileName;
  int fd = OpenRetrying(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  // A read-only folder may still hold the lock file: a read-only open locks as well.
  if (fd < 0 && (errno == EROFS || errno == EACCES)) fd = OpenRetrying(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = Errno("cannot open the lock file " + path.string());
    return Result::Unavailable;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error) *error = "the lock file " + path.string() + " is not a regular file";
    ::close(fd);
    return Result::Unavailable;
  }
#ifndef __EMSCRIPTEN__
  // flock: held by the open file, dropped by the kernel when the process ends.
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const bool busy = errno == EWOULDBLOCK;
    if (error) *error = busy ? "another copy of the game is using " + dir.string() : Errno("cannot lock " + path.string());
    ::close(fd);
    return busy ? Result::HeldByAnother : Result::Unavailable;
  }
#endif
  fd_ = fd;
  return Result::Taken;
}

namespace {
volatile std::sig_atomic_t g_stop = 0;

extern "C" void OnStopSignal(int) { g_stop = 1; }
}  // namespace

void InstallStopSignals() {
#ifndef __EMSCRIPTEN__
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocked call returns EINTR. SA_RESETHAND: a second signal ends the process.
  action.sa_flags = SA_RESETHAND;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
#endif
}

bool StopRequested() { return g_stop != 0; }

void ClearStopRequest() { g_stop = 0; }

}  // namespace engine
