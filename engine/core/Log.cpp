/*
 * Passes each line to memory, the console and the open file, in that order, under one mutex, so
 * lines from several threads reach all three in the same order. Warnings and errors are shortened
 * first, so all three get the same shortened text; only the console adds a level prefix. Info
 * lines are kept whole.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>

#include "engine/core/FileIO.h"

namespace engine {

namespace {
struct LogState {
  std::mutex mutex;
  std::deque<std::string> memory;
  bool console = true;
  AppendFile file;
  std::string buffer;
};
// Built on first use, so logging also works from the constructors of other static objects.
LogState& State() {
  static LogState s;
  return s;
}
// A warning quotes what it found; a value of half a megabyte is cut to its
// start, on a whole UTF-8 character, with the length it had.
std::string_view Cut(std::string_view line, std::string& storage) {
  if (line.size() <= Log::kMaxWarningChars) return line;
  // This indexes the first byte to be dropped. If a two-byte character fills bytes 399 and 400,
  // byte 400 is a continuation byte, so the cut moves back to 399 and drops the whole character.
  size_t end = Log::kMaxWarningChars;
  while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
  storage.assign(line.substr(0, end));
  storage += "... (cut; " + std::to_string(line.size()) + " characters in all)";
  return storage;
}
}  // namespace

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::Write(LogLevel level, std::string_view line) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Declared out here because a shortened line is a view into this string and must stay valid
  // until the file write below.
  std::string cut;
  if (level != LogLevel::Info) line = Cut(line, cut);
  s.memory.emplace_back(line);
  if (s.memory.size() > kMemoryLines) s.memory.pop_front();
  // Console lines go to stderr: stdout carries the runner's results.
  if (s.console) {
    const char* prefix = level == LogLevel::Warning ? "warning: " : level == LogLevel::Error ? "error: " : "";
    // The view need not end in a zero byte, so its length is passed along.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
  }
  if (s.file.IsOpen()) {
    // Line and newline are joined first so they go out in one Append; the buffer keeps its
    // capacity between lines.
    s.buffer.assign(line);
    s.buffer += '\n';
    s.file.Append(s.buffer);
  }
}

void Log::SetConsole(bool on) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().console = on;
}

bool Log::OpenFile(const std::filesystem::path& path) {
  std::string why;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().file.Open(path, kRotateBytes, &why)) return true;
  }
  // Warning takes the same mutex, which is not recursive, so the lock above must be released
  // before this call.
  Warning("Could not open the log file " + path.string() + " (" + why + "); logging to the console only");
  return false;
}

void Log::CloseFile() {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().file.Close();
}

std::vector<std::string> Log::Lines() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return {State().memory.begin(), State().memory.end()};
}

size_t Log::Count(std::string_view line) {
  std::lock_guard<std::mutex> lock(State().mutex);
  size_t n = 0;
  for (const auto& l : State().memory) {
    if (l == line) ++n;
  }
  return n;
}

bool Log::Contains(std::string_view text) {
  std::lock_guard<std::mutex> lock(State().mutex);
  for (const auto& l : State().memory) {
    if (l.find(text) != std::string::npos) return true;
  }
  return false;
}

void Log::ClearMemory() {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().memory.clear();
}

}  // namespace engine
