#pragma once
// OutputPaths: where the run's output files (--dump-state, --record,
// --screenshot, and any other flag that names a file to write) may go. An
// output must be a regular file or a new name in an existing folder: a
// device, pipe, socket, folder or link is refused, as is any spelling of a
// file the run reads or the game keeps (the save, its last good copy, the
// log, the lock, the account, the settings, the replay being read), or of
// another output. The message names the flag.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace brindle {

struct AppOptions;

/// The flags naming files to write, with their paths (empty paths left out).
std::vector<std::pair<std::string, std::string>> OutputFlags(const AppOptions& options);

/// Empty when every output may be written; else one message ("--record ... is a pipe ...").
std::string OutputPathsProblem(const std::vector<std::pair<std::string, std::string>>& outputs,
                               const std::filesystem::path& dataDir, const std::vector<std::string>& ownFiles,
                               const std::string& replayPath);

}  // namespace brindle
