#pragma once
// BinaryRun: starts the built brindle binary as a player or a script would,
// its standard output and error going to files in a scratch folder (made if
// missing), so tests read exactly what it printed. Exit codes: the process's
// own, or 128 + the signal that ended it; -1 when it could not be started.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/FileIO.h"

extern char** environ;

namespace testsupport {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

/// Starts the binary with `args`; its pid, or -1.
inline pid_t StartBrindle(const std::vector<std::string>& args, const std::filesystem::path& scratch) {
  std::filesystem::create_directories(scratch);
  const std::filesystem::path out = scratch / "stdout.txt";
  const std::filesystem::path err = scratch / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all{BRINDLE_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

/// Waits for a started binary; its exit code.
inline int WaitForBrindle(pid_t pid) {
  if (pid < 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

/// Runs the binary with `args` to its end.
inline RunResult RunBrindle(const std::vector<std::string>& args, const std::filesystem::path& scratch) {
  RunResult r;
  r.exitCode = WaitForBrindle(StartBrindle(args, scratch));
  r.out = engine::ReadFile(scratch / "stdout.txt").value_or("");
  r.err = engine::ReadFile(scratch / "stderr.txt").value_or("");
  return r;
}

}  // namespace testsupport
