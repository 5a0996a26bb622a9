#include "engine/core/Log.h"

#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>

namespace engine {

namespace {
struct LogState {
  std::mutex mutex;
  std::deque<std::string> memory;
  bool console = true;
  std::ofstream file;
};
LogState& State() {
  static LogState s;
  return s;
}
}  // namespace

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::Write(LogLevel level, std::string_view line) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.memory.emplace_back(line);
  if (s.memory.size() > kMemoryLines) s.memory.pop_front();
  // Console lines go to stderr: stdout carries the runner's results.
  if (s.console) {
    const char* prefix = level == LogLevel::Warning ? "warning: " : level == LogLevel::Error ? "error: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
  }
  if (s.file.is_open()) {
    s.file << line << '\n';
    s.file.flush();
  }
}

void Log::SetConsole(bool on) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().console = on;
}

bool Log::OpenFile(const std::filesystem::path& path) {
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().file.close();
    State().file.open(path, std::ios::app);
    if (State().file.is_open()) return true;
  }
  Warning("Could not open the log file " + path.string() + "; logging to the console only");
  return false;
}

void Log::CloseFile() {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().file.close();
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
