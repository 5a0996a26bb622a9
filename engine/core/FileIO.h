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

/// Whole file as bytes; nullopt (with `error`) when missing, not a regular file,
/// unreadable, or larger than `maxBytes`.
std::optional<std::string> ReadFile(const std::filesystem::path& path, size_t maxBytes = 64u << 20,
                                    std::string* error = nullptr);

}  // namespace engine
