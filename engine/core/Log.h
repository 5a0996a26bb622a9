#pragma once
// Log: the engine's log. Every line goes to the in-memory sink (the last
// kMemoryLines lines, read back by tests), to the console unless muted, and to
// the log file once one is opened (brindle.log in the data directory).
// Lines are written as given (UTF-8), one per call; a warning or error line
// longer than kMaxWarningChars is cut there (it says how long it was). The
// file is opened without following links and, past kRotateBytes, renamed to
// brindle.log.1 and started afresh: at most two files of about 1 MB.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  static void Info(std::string_view line);
  static void Warning(std::string_view line);
  static void Error(std::string_view line);
  static void Write(LogLevel level, std::string_view line);

  /// Console output on or off (on by default; headless tests mute it).
  static void SetConsole(bool on);
  /// Appends every later line to `path`; false (and one warning) if it cannot be opened.
  static bool OpenFile(const std::filesystem::path& path);
  static void CloseFile();

  /// Lines kept in memory, oldest first.
  static std::vector<std::string> Lines();
  /// How many kept lines equal `line` exactly.
  static size_t Count(std::string_view line);
  /// True if some kept line contains `text`.
  static bool Contains(std::string_view text);
  static void ClearMemory();

  static constexpr size_t kMemoryLines = 20000;
  static constexpr size_t kMaxWarningChars = 400;
  static constexpr size_t kRotateBytes = 1u << 20;
};

}  // namespace engine
