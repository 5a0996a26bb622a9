#pragma once
// ModelLibrary: the authored models of assets/models, read once, by file stem
// ("Burger" for Burger.json). The renderer draws the bubble icons from it and
// the gallery lays it out. Models here belong to the library, not to a scene.
//
// LoadDirectory reads every *.json of a directory in name order; a file that
// fails to parse is skipped and its message kept in Errors(), so one bad
// model never hides the others.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Model.h"

namespace brindle::render {

class ModelLibrary {
 public:
  /// Loads every model of `dir`; returns how many loaded.
  int LoadDirectory(const std::filesystem::path& dir);
  /// The model named `name`, or nullptr.
  const engine::render::Model* Find(std::string_view name) const;
  std::vector<std::string> Names() const;
  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  std::map<std::string, std::unique_ptr<engine::render::Model>, std::less<>> models_;
  std::vector<std::string> errors_;
};

}  // namespace brindle::render
