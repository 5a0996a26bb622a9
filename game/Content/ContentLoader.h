#pragma once
// ContentLoader: builds scene objects from the JSON that designers author under
// assets/ (the editor's role): the item, customer, belt-segment and particle
// templates (assets/templates/*.json, into the asset store's template scene)
// and the game scene layout (assets/scene/Game.json, built into every new game
// scene from a copy parsed and checked once at start).
//
// An object is {"name", "tag", "layer", "active", "position", "rotation"
// (Euler degrees), "scale", "components": [{"type": ..., fields...}],
// "children": [...]}; positions are local to the parent. A field that links
// another object is a string: "@Name" (an object of the same document, by its
// unique name, or "@Name/Child/..." a path below it) or "template:Name" (a
// template). Unknown types, unknown fields, wrong types, bad links and
// out-of-range values fail the load with one message naming the file and the
// field ("assets/scene/Game.json: objects[3].components[0].lockOpenLevel:
// expected a number"); nothing is half-built into a live scene.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Scene.h"

namespace Brindle {

/// Where a value being loaded comes from, and what was wrong with it.
class LoadContext {
 public:
  explicit LoadContext(std::string file) : file_(std::move(file)) {}

  /// Records the first failure at the current field path; always returns false.
  bool Fail(const std::string& problem);
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  std::string Where() const;

  /// Scoped field path: ctx.Push("components[2]"), ..., ctx.Pop().
  void Push(std::string part) { path_.push_back(std::move(part)); }
  void Pop() { path_.pop_back(); }

  /// Runs after every object of the document exists (links), in order.
  void Defer(std::function<void(LoadContext&)> fn);
  void RunDeferred();

  /// The document's objects by name (for "@Name" links); duplicates are remembered.
  void NoteObject(engine::GameObject& object);
  engine::GameObject* ResolveObject(const std::string& link);

  /// A link field a component read (Fields::Link, LinkList), kept when RecordLinks is
  /// on: the check that a copy of a template leaves no link pointing into it reads the
  /// same field of the copy's component through `targets`.
  struct LinkRecord {
    const engine::Component* component = nullptr;
    std::string field;
    std::function<void(const engine::Component&, std::vector<const engine::Object*>&)> targets;
  };
  void RecordLinks(bool on) { recordLinks_ = on; }
  bool RecordsLinks() const { return recordLinks_; }
  /// Fields: a link field at `address`, read back by `read`; belongs to the component being loaded.
  void NoteLinkField(const void* address, std::string field,
                     std::function<void(const void*, std::vector<const engine::Object*>&)> read);
  /// The loader: the link fields noted since the last call belong to the components of
  /// `object` from index `first` on (those its last component loader added).
  void AttributeLinks(const engine::GameObject& object, size_t first);
  const std::vector<LinkRecord>& Links() const { return links_; }

 private:
  std::string file_;
  std::vector<std::string> path_;
  std::string error_;
  struct Pending {
    std::vector<std::string> path;
    std::function<void(LoadContext&)> fn;
  };
  std::vector<Pending> deferred_;
  std::map<std::string, engine::GameObject*> byName_;
  std::map<std::string, int> nameCount_;
  bool recordLinks_ = false;
  struct NotedLink {
    const void* address;
    std::string field;
    std::function<void(const void*, std::vector<const engine::Object*>&)> read;
  };
  std::vector<NotedLink> noted_;
  std::vector<LinkRecord> links_;
};

using ComponentLoader = std::function<bool(engine::GameObject&, const engine::Json&, LoadContext&)>;

/// Adds the user-interface types (ContentTypesUi.cpp).
void AddUiContentTypes(std::map<std::string, ComponentLoader>& types);

class ContentLoader {
 public:
  /// The component types the content may name (engine and game types).
  static const std::map<std::string, ComponentLoader>& Types();

  /// Builds one object (and its children) into `scene`; nullptr on failure.
  static engine::GameObject* LoadObject(engine::Scene& scene, const engine::Json& object,
                                        engine::Transform* parent, LoadContext& ctx);
  /// Builds a document {"objects": [...]} into `scene`, links included.
  static bool LoadDocument(engine::Scene& scene, const engine::Json& document, LoadContext& ctx);

  /// Loads every template file under <assets>/templates into the asset store's
  /// template scene and binds the data tables to them. Checks that every food
  /// kind has an item and a customer template of the right kind.
  static bool LoadTemplates(const std::filesystem::path& assetsDir, std::string* error);

  /// Parses <assets>/scene/Game.json and checks it by building it into a scratch
  /// scene that is not live. Keeps the parsed layout for BuildLayout.
  static bool LoadLayout(const std::filesystem::path& assetsDir, std::string* error);
  static bool HasLayout();
  /// Builds the kept layout into a new game scene (called inside its build scope).
  static void BuildLayout(engine::Scene& scene);
  /// Forgets the kept layout (tests).
  static void Reset();

  /// Reads a JSON file (size-limited) with one clear message on failure.
  static std::optional<engine::Json> ReadJsonFile(const std::filesystem::path& path, std::string* error);
};

}  // namespace Brindle
