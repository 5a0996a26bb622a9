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
