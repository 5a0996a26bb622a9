/*
 * Gathers the paths a run will write and looks for the first one that cannot be used, returning a
 * message for it or an empty string when there is none. Each path is judged by itself, then
 * against the replay being read, the game's own files in dataDir and the outputs before it in the
 * list.
 */
#include "app/program/OutputPaths.h"

#include "app/program/AppOptions.h"
#include "engine/core/FileIO.h"

namespace brindle {

std::vector<std::pair<std::string, std::string>> OutputFlags(const AppOptions& o) {
  std::vector<std::pair<std::string, std::string>> outputs;
  if (!o.dumpStatePath.empty()) outputs.emplace_back("--dump-state", o.dumpStatePath);
  if (!o.recordPath.empty()) outputs.emplace_back("--record", o.recordPath);
  if (!o.screenshotPath.empty()) outputs.emplace_back("--screenshot", o.screenshotPath);
  return outputs;
}

std::string OutputPathsProblem(const std::vector<std::pair<std::string, std::string>>& outputs,
                               const std::filesystem::path& dataDir, const std::vector<std::string>& ownFiles,
                               const std::string& replayPath) {
  for (size_t i = 0; i < outputs.size(); ++i) {
    const auto& [flag, path] = outputs[i];
    const std::string named = flag + " " + path;
    if (std::string problem = engine::OutputPathProblem(path); !problem.empty()) {
      return named + " " + problem + ": give the path of a regular file to write";
    }
    if (!replayPath.empty() && engine::SameFile(path, replayPath)) {
      return named + " is the replay file being read: give another file";
    }
    for (const std::string& own : ownFiles) {
      if (engine::SameFile(path, dataDir / own)) {
        return named + " is the game's own " + own + " in " + dataDir.string() + ": give another file";
      }
    }
    // Looking back only at earlier entries tests each pair once. With --dump-state a and --record
    // a, the message starts with "--record a" and ends with --dump-state.
    for (size_t j = 0; j < i; ++j) {
      if (engine::SameFile(path, outputs[j].second)) return named + " is also the file of " + outputs[j].first;
    }
  }
  return {};
}

}  // namespace brindle
