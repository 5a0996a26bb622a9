#pragma once
// Shared by the fuzz targets: a scratch directory of this process (in memory
// when /dev/shm exists) and writing an input there as a file, so each target
// goes through the same file reader, size limits and parser as the game.
// A broken promise of a loader (a crash, a hang, a record left unusable) is a
// finding: Require aborts so libFuzzer keeps the input.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace brindle::fuzz {

// Removed when the process ends, so runs leave nothing behind in memory.
struct Scratch {
  std::filesystem::path dir;
  Scratch() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::exists("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    dir = base / ("brindle-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir, ec);
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

inline const std::filesystem::path& ScratchDir() {
  static const Scratch scratch;
  return scratch.dir;
}

inline void WriteInput(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
  std::abort();
}

}  // namespace brindle::fuzz
