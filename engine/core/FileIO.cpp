#include "engine/core/FileIO.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {
std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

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
}  // namespace

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view contents, bool durable, std::string* error) {
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    if (error) *error = Errno("cannot replace " + path.string());
    ::unlink(tmp.c_str());
    return false;
  }
  if (durable) {
    std::filesystem::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  return true;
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
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0) {
    fd_ = fd;
    path_ = path;
    device_ = static_cast<unsigned long long>(st.st_dev);
    inode_ = static_cast<unsigned long long>(st.st_ino);
  } else if (fd >= 0) {
    ::close(fd);
  }
  return true;
}

bool RewrittenFile::Write(const std::filesystem::path& path, std::string_view contents, bool durable,
                          std::string* error) {
  if (durable || fd_ < 0 || contents.size() > kMaxInPlace || path.native() != path_.native()) {
    return Replace(path, contents, durable, error);
  }
  // The same file as the one held open, still a regular file, and exactly as
  // long as the new text: otherwise replace it.
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<unsigned long long>(st.st_dev) != device_ || static_cast<unsigned long long>(st.st_ino) != inode_ ||
      st.st_size < 0 || static_cast<size_t>(st.st_size) != contents.size()) {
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

std::optional<std::string> ReadFile(const std::filesystem::path& path, size_t maxBytes, std::string* error) {
  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    if (error) *error = path.string() + " does not exist";
    return std::nullopt;
  }
  if (!std::filesystem::is_regular_file(status)) {
    if (error) *error = path.string() + " is not a regular file";
    return std::nullopt;
  }
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    if (error) *error = "cannot read the size of " + path.string() + ": " + ec.message();
    return std::nullopt;
  }
  if (size > maxBytes) {
    if (error) *error = path.string() + " is too large (" + std::to_string(size) + " bytes)";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path.string();
    return std::nullopt;
  }
  std::string data(static_cast<size_t>(size), '\0');
  in.read(data.data(), static_cast<std::streamsize>(size));
  if (static_cast<size_t>(in.gcount()) != size) {
    if (error) *error = "cannot read " + path.string();
    return std::nullopt;
  }
  return data;
}

}  // namespace engine
