/*
 * Lists the directory first, then parses the sorted files into a map keyed by stem. Failures
 * become messages in errors_ rather than stopping the load.
 */
#include "app/render/ModelLibrary.h"

#include <algorithm>
#include <system_error>

namespace brindle::render {

int ModelLibrary::LoadDirectory(const std::filesystem::path& dir) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".json" && it->is_regular_file(ec)) files.push_back(it->path());
  }
  // A listing that breaks off is reported, yet the files found before that still load.
  if (ec) errors_.push_back(dir.string() + ": " + ec.message());
  // Directory iteration has no specified order; sorting keeps the order of loads and error
  // messages repeatable.
  std::sort(files.begin(), files.end());
  int loaded = 0;
  for (const auto& file : files) {
    auto model = std::make_unique<engine::render::Model>();
    std::string error;
    if (!engine::render::LoadModelFile(file.string(), *model, &error)) {
      errors_.push_back(error);
      continue;
    }
    // Loading the same stem again destroys the earlier model, so pointers Find gave out for it
    // dangle.
    models_[file.stem().string()] = std::move(model);
    ++loaded;
  }
  return loaded;
}

const engine::render::Model* ModelLibrary::Find(std::string_view name) const {
  auto it = models_.find(name);
  return it == models_.end() ? nullptr : it->second.get();
}

std::vector<std::string> ModelLibrary::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, model] : models_) names.push_back(name);
  return names;
}

}  // namespace brindle::render
