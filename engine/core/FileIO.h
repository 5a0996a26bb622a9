#pragma once
// Small, careful file helpers.
//
// WriteFileAtomic writes a temporary file in the same directory, flushes it and
// renames it over the target, so readers only ever see the old or the new
// complete file. With `durable`, the file and its directory are also fsync'ed
// so the new contents survive a power loss. On failure the old file is left
// as it was and `error` says what went wrong.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view contents, bool durable,
                     std::string* error = nullptr);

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
  void Close();

 private:
  bool Replace(const std::filesystem::path& path, std::string_view contents, bool durable, std::string* error);

  int fd_ = -1;
  std::filesystem::path path_;
  unsigned long long device_ = 0;
  unsigned long long inode_ = 0;
};

/// Whole file as bytes; nullopt (with `error`) when missing, not a regular file,
/// unreadable, or larger than `maxBytes`.
std::optional<std::string> ReadFile(const std::filesystem::path& path, size_t maxBytes = 64u << 20,
                                    std::string* error = nullptr);

}  // namespace engine
