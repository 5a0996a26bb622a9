/*
 * Turns JSON documents into game objects, for the template store and for the game scene. Each
 * document is built depth first: values are set at once, while links are queued and resolved when
 * all its objects exist, so a link may point forward. One LoadContext per document carries the
 * path and the first error, and a failed step returns false or null up to the caller. The data
 * assets come first, then the templates, then the layout if it links to templates. The layout is
 * built once in a scratch scene and its JSON is kept for later builds.
 */
#include "game/Content/ContentLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

#include "engine/core/FileIO.h"
#include "engine/core/Log.h"
#include "game/Content/ContentFields.h"
#include "game/AI/AIState/AIStateManager.h"
#include "game/Baggage/Baggage.h"
#include "game/Data/Assets.h"
#include "game/SO/AISO.h"
#include "game/SO/BaggageSO.h"
#include "game/SO/LevelDataSO.h"
#include "game/SO/ParticleSO.h"

namespace Brindle {

using engine::Json;

// ---------------------------------------------------------------- LoadContext

bool LoadContext::Fail(const std::string& problem) {
  // The first problem wins, and its path is put into words right here. Loaders can therefore
  // return after a failure without popping their path segments. The constant false lets a caller
  // write "return ctx.Fail(...)".
  if (error_.empty()) error_ = Where() + ": " + problem;
  return false;
}

std::string LoadContext::Where() const {
  std::string where = file_;
  std::string path;
  // Segments are joined with dots, except that one starting with a bracket is attached directly:
  // "objects[2]", "components[0]" and "speed" become "objects[2].components[0].speed" after the
  // file name.
  for (const auto& p : path_) {
    if (!path.empty() && p.front() != '[') path += '.';
    path += p;
  }
  if (!path.empty()) where += ": " + path;
  return where;
}

void LoadContext::Defer(std::function<void(LoadContext&)> fn) { deferred_.push_back({path_, std::move(fn)}); }

void LoadContext::NoteLinkField(const void* address, std::string field,
                                std::function<void(const void*, std::vector<const engine::Object*>&)> read) {
  // The link is still unresolved at this point, so a reader function is stored instead of a
  // target. Unless recording is on, nothing is kept.
  if (recordLinks_) noted_.push_back({address, std::move(field), std::move(read)});
}

void LoadContext::AttributeLinks(const engine::GameObject& object, size_t first) {
  // Only components from index `first` on are candidates, since those are the ones the loader just
  // added. With two of them at addresses 1000 and 2000, a field at 2040 lies above both and goes
  // to the one at 2000.
  const auto& components = object.Components();
  for (NotedLink& n : noted_) {
    // A field lies inside its own component: the added component nearest below it.
    const engine::Component* owner = nullptr;
    for (size_t i = first; i < components.size(); ++i) {
      const engine::Component* c = components[i].get();
      const auto at = reinterpret_cast<std::uintptr_t>(c);
      if (at <= reinterpret_cast<std::uintptr_t>(n.address) &&
          (!owner || reinterpret_cast<std::uintptr_t>(owner) < at)) {
        owner = c;
      }
    }
    if (!owner) continue;
    const engine::Component& component = *owner;
    // The field's place inside its component, the same in every copy of it.
    const std::ptrdiff_t offset = static_cast<const char*>(n.address) - reinterpret_cast<const char*>(owner);
    // The stored reader takes a component and adds the offset to its address, so it can read the
    // same field in another instance of that component type.
    auto read = std::move(n.read);
    links_.push_back({&component, std::move(n.field),
                      [offset, read](const engine::Component& c, std::vector<const engine::Object*>& out) {
                        read(reinterpret_cast<const char*>(&c) + offset, out);
                      }});
  }
  // Emptied for the next component, whose fields would otherwise be attributed together with
  // these.
  noted_.clear();
}

void LoadContext::RunDeferred() {
  // Links resolved late still report the field they came from.
  std::vector<Pending> pending;
  // The swap gives the loop a list of its own. A function that defers more work then appends to
  // the empty member without disturbing the iteration, and that work waits for another call.
  pending.swap(deferred_);
  for (auto& p : pending) {
    auto saved = path_;
    path_ = p.path;
    p.fn(*this);
    path_ = saved;
    // The path is restored before this test, and the links left in the list are dropped after a
    // failure.
    if (Failed()) return;
  }
}

void LoadContext::NoteObject(engine::GameObject& object) {
  // A repeated name is accepted here: the later object replaces the earlier one and the count goes
  // up. It becomes an error only when a link uses that name. Children are noted too, so names
  // count across the whole document.
  byName_[object.Name()] = &object;
  nameCount_[object.Name()]++;
}

engine::GameObject* LoadContext::ResolveObject(const std::string& link) {
  std::string name = link;
  std::string rest;
  // The split is at the first slash, so "Belt/Ramp/End" looks up "Belt" by name and then
  // "Ramp/End" below it.
  if (size_t slash = link.find('/'); slash != std::string::npos) {
    name = link.substr(0, slash);
    rest = link.substr(slash + 1);
  }
  auto it = byName_.find(name);
  if (it == byName_.end()) {
    Fail("no object named \"" + name + "\" in this file");
    return nullptr;
  }
  if (nameCount_[name] > 1) {
    Fail("\"" + name + "\" names more than one object; give the target a unique name");
    return nullptr;
  }
  // A link that ends in its only slash, such as "Belt/", also gets here and gives the named object
  // itself.
  if (rest.empty()) return it->second;
  engine::Transform* t = it->second->GetTransform().Find(rest);
  if (!t) {
    Fail("\"" + name + "\" has no child path \"" + rest + "\"");
    return nullptr;
  }
  return &t->Owner();
}

// --------------------------------------------------------------------- Fields

bool Fields::Fail(const char* key, const std::string& problem) {
  // The key is pushed only while the message is made, so the error names the field and the path
  // stays balanced.
  ctx_.Push(key);
  ctx_.Fail(problem);
  ctx_.Pop();
  return false;
}

const Json* Fields::Raw(const char* key) {
  // Marked as read even when absent, which does no harm in Done. The pointer returned leads into
  // the document, so it is good only while that JSON lives.
  used_.insert(key);
  return j_.contains(key) ? &j_.at(key) : nullptr;
}

bool Fields::Float(const char* key, float& out, std::optional<float> min, std::optional<float> max) {
  used_.insert(key);
  if (!j_.contains(key)) return true;
  const Json& v = j_.at(key);
  if (!v.is_number()) return Fail(key, "expected a number");
  // Read as a double so that size is tested before narrowing: 1e39 is finite here but beyond the
  // largest float, about 3.4e38. Both bounds are inclusive, and `out` is written only after the
  // checks pass.
  double d = v.get<double>();
  if (!std::isfinite(d)) return Fail(key, "expected a finite number");
  if (std::fabs(d) > std::numeric_limits<float>::max()) return Fail(key, "beyond the range of a float");
  if ((min && d < *min) || (max && d > *max)) {
    return Fail(key, "out of range (" + (min ? std::to_string(*min) : std::string("-inf")) + " to " +
                         (max ? std::to_string(*max) : std::string("inf")) + ")");
  }
  out = static_cast<float>(d);
  return true;
}

bool Fields::Int(const char* key, int& out, std::optional<int> min, std::optional<int> max) {
  used_.insert(key);
  if (!j_.contains(key)) return true;
  const Json& v = j_.at(key);
  if (!v.is_number_integer()) return Fail(key, "expected a whole number");
  // The bounds are compared in the wider type, before the cast. A layer of 4294967296 is refused
  // against 31, where casting first could have turned it into 0.
  long long n = v.get<long long>();
  if ((min && n < *min) || (max && n > *max)) {
    return Fail(key, "out of range (" + (min ? std::to_string(*min) : std::string("-inf")) + " to " +
                         (max ? std::to_string(*max) : std::string("inf")) + ")");
  }
  out = static_cast<int>(n);
  return true;
}

bool Fields::Bool(const char* key, bool& out) {
  used_.insert(key);
  if (!j_.contains(key)) return true;
  if (!j_.at(key).is_boolean()) return Fail(key, "expected true or false");
  out = j_.at(key).get<bool>();
  return true;
}

bool Fields::String(const char* key, std::string& out) {
  used_.insert(key);
  if (!j_.contains(key)) return true;
  if (!j_.at(key).is_string()) return Fail(key, "expected a string");
  out = j_.at(key).get<std::string>();
  return true;
}

namespace {
// Writes one number per array entry, so `out` must have room for maxCount and any slots past the
// array's length keep their preset. A failure may leave the first slots changed, which is why
// callers read into a local array.
bool ReadNumbers(const Json& v, float* out, size_t minCount, size_t maxCount) {
  if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return false;
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) return false;
    double d = v[i].get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out[i] = static_cast<float>(d);
  }
  return true;
}
}  // namespace

bool Fields::Vec2(const char* key, engine::Vec2& out) {
  used_.insert(key);
  if (!j_.contains(key)) return true;
  float f[2];
  if (!ReadNumbers(j_.at(key), f, 2, 2)) return Fail(key, "expected [x, y]");
  out = {f[0], f[1]};
  return true;
}

bool Fields::Vec3(const char* key, engine::Vec3& out) {
  used_.insert(key);
  if (!j_.contains(key)) return true;
  float f[3];
  if (!ReadNumbers(j_.at(key), f, 3, 3)) return Fail(key, "expected [x, y, z] of finite float numbers");
  out = {f[0], f[1], f[2]};
  return true;
}

bool Fields::Color(const char* key, engine::Vec4& out) {
  used_.insert(key);
  if (!j_.contains(key)) return true;
  // The preset supplies the alpha when only three numbers are given: [1, 0.5, 0] becomes (1, 0.5,
  // 0, 1).
  float f[4] = {1, 1, 1, 1};
  if (!ReadNumbers(j_.at(key), f, 3, 4)) return Fail(key, "expected [r, g, b] or [r, g, b, a]");
  for (float c : f) {
    if (c < 0.0f || c > 1.0f) return Fail(key, "colour channels go from 0 to 1");
  }
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

bool Fields::Kind(const char* key, BaggageType& out, bool allowNone) {
  used_.insert(key);
  if (!j_.contains(key)) return true;
  if (!j_.at(key).is_string()) return Fail(key, "expected a food kind name such as \"Burger\"");
  auto kind = BaggageTypeFromName(j_.at(key).get<std::string>());
  if (!kind) return Fail(key, "unknown food kind \"" + j_.at(key).get<std::string>() + "\"");
  // "None" is a name the lookup knows, so it needs its own refusal. FieldReader leaves allowNone
  // at false, so described fields do not accept it.
  if (*kind == BaggageType::None && !allowNone) return Fail(key, "\"None\" is not a food kind here");
  out = *kind;
  return true;
}

bool Fields::Vec3List(const char* key, std::vector<engine::Vec3>& out) {
  used_.insert(key);
  if (!j_.contains(key)) return true;
  const Json& arr = j_.at(key);
  if (!arr.is_array()) return Fail(key, "expected a list of [x, y, z]");
  // A list in the document replaces the default points instead of adding to them, and an empty
  // list leaves none.
  out.clear();
  for (size_t i = 0; i < arr.size(); ++i) {
    float f[3];
    if (!ReadNumbers(arr[i], f, 3, 3)) return Fail(key, "entry " + std::to_string(i) + " is not [x, y, z]");
    out.push_back({f[0], f[1], f[2]});
  }
  return true;
}

bool Fields::LinkString(const char* key, std::string& out) {
  used_.insert(key);
  if (!j_.contains(key)) return true;
  const Json& v = j_.at(key);
  // Null counts as absent: `out` stays empty, and Link takes an empty string as no link.
  if (v.is_null()) return true;
  if (!v.is_string()) return Fail(key, "expected a link such as \"@Name\" or \"template:Name\"");
  out = v.get<std::string>();
  // Searching backwards from position 0 can match only at the start, so these are prefix tests. An
  // empty string in the document has neither prefix and is refused.
  if (out.rfind("@", 0) != 0 && out.rfind("template:", 0) != 0) {
    return Fail(key, "a link starts with \"@\" (an object of this file) or \"template:\"");
  }
  return true;
}

engine::GameObject* Fields::ResolveObject(LoadContext& ctx, const std::string& link) {
  if (link.rfind("template:", 0) == 0) {
    // Nine is the length of "template:". The whole remainder is compared with object names, so
    // this form takes no child path, unlike an "@" link.
    std::string name = link.substr(9);
    if (Assets::IsLoaded()) {
      for (const auto& o : Assets::Templates().Objects()) {
        // Only root objects match, and a placeholder is passed over even when its name fits.
        if (o->Name() == name && !o->GetTransform().Parent() && !Assets::IsPlaceholder(*o)) return o.get();
      }
    }
    ctx.Fail("no template named \"" + name + "\"");
    return nullptr;
  }
  return ctx.ResolveObject(link.substr(1));
}

bool Fields::StringList(const char* key, std::vector<std::string>& out) {
  used_.insert(key);
  if (!j_.contains(key)) return true;
  const Json& arr = j_.at(key);
  std::vector<std::string> read;
  if (arr.is_array()) {
    for (const Json& a : arr) {
      if (!a.is_string()) break;
      read.push_back(a.get<std::string>());
    }
  }
  // The loop stops at the first entry that is not a string, which leaves the copy shorter than the
  // list: ["a", 5, "b"] gives one string for three entries and fails here.
  if (!arr.is_array() || read.size() != arr.size()) return ctx_.Fail(std::string(key) + ": expected a list of strings");
  out = std::move(read);
  return true;
}

bool Fields::Done() {
  // Has to run after the last read, since a member counts as unknown until some reader has marked
  // it. The constructor marks "type" in advance.
  for (auto it = j_.begin(); it != j_.end(); ++it) {
    if (!used_.count(it.key())) {
      ctx_.Push(it.key());
      ctx_.Fail("unknown field");
      ctx_.Pop();
      return false;
    }
  }
  return true;
}

// -------------------------------------------------------------- ContentLoader

engine::GameObject* ContentLoader::LoadObject(engine::Scene& scene, const Json& j, engine::Transform* parent,
                                              LoadContext& ctx) {
  if (!j.is_object()) {
    ctx.Fail("expected an object");
    return nullptr;
  }
  std::string name = "GameObject";
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  engine::Vec3 position{0.0f}, rotation{0.0f}, scale{1.0f};
  Fields f(j, ctx);
  // Fetched before the other fields so that Done knows both names. Their contents are handled
  // further down, once the object exists.
  const Json* components = f.Raw("components");
  const Json* children = f.Raw("children");
  // The chain stops at the first problem and ends with Done, so no object is created from a
  // description whose own fields are wrong.
  if (!f.String("name", name) || !f.String("tag", tag) || !f.Int("layer", layer, 0, 31) || !f.Bool("active", active) ||
      !f.Vec3("position", position) || !f.Vec3("rotation", rotation) || !f.Vec3("scale", scale) || !f.Done()) {
    return nullptr;
  }
  if (name.empty()) {
    ctx.Push("name");
    ctx.Fail("an object needs a name");
    ctx.Pop();
    return nullptr;
  }
  // From here on the object stays in the scene even if a component or child fails and null is
  // returned.
  engine::GameObject& o = scene.CreateObject(name, parent);
  o.SetTag(tag);
  o.SetLayer(layer);
  o.GetTransform().SetLocalPosition(position);
  o.GetTransform().SetLocalEulerAngles(rotation);
  o.GetTransform().SetLocalScale(scale);
  ctx.NoteObject(o);
  if (components) {
    if (!components->is_array()) {
      ctx.Push("components");
      ctx.Fail("expected a list");
      ctx.Pop();
      return nullptr;
    }
    const auto& types = Types();
    for (size_t i = 0; i < components->size(); ++i) {
      const Json& c = (*components)[i];
      ctx.Push("components[" + std::to_string(i) + "]");
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        ctx.Fail("a component needs a \"type\"");
        return nullptr;
      }
      std::string type = c["type"].get<std::string>();
      auto it = types.find(type);
      if (it == types.end()) {
        ctx.Fail("unknown component type \"" + type + "\"");
        return nullptr;
      }
      // A loader may add more than one component, so the count before it runs marks where its
      // additions begin.
      const size_t first = o.Components().size();
      // The context is asked as well, because a loader could return true after a problem was
      // recorded.
      if (!it->second(o, c, ctx) || ctx.Failed()) return nullptr;
      if (ctx.RecordsLinks()) ctx.AttributeLinks(o, first);
      ctx.Pop();
    }
  }
  if (children) {
    if (!children->is_array()) {
      ctx.Push("children");
      ctx.Fail("expected a list");
      return nullptr;
    }
    for (size_t i = 0; i < children->size(); ++i) {
      ctx.Push("children[" + std::to_string(i) + "]");
      // The recursion shares the context, so paths grow with depth, as in
      // "objects[0].children[1].components[0]", and nested objects can be link targets too.
      if (!LoadObject(scene, (*children)[i], &o.GetTransform(), ctx)) return nullptr;
      ctx.Pop();
    }
  }
  // Set last, so components added to an inactive object wait for activation.
  if (!active) o.SetActive(false);
  return &o;
}

namespace {
// True when some object of the list, or of its children, lists a component.
bool AnyComponent(const Json& objects, int depth = 0) {
  // Children deeper than the limit are not searched and count as having no component.
  if (!objects.is_array() || depth > 64) return false;
  for (const Json& o : objects) {
    if (!o.is_object()) continue;
    if (auto c = o.find("components"); c != o.end() && c->is_array() && !c->empty()) return true;
    if (auto k = o.find("children"); k != o.end() && AnyComponent(*k, depth + 1)) return true;
  }
  return false;
}

// A template is found by its name: two of one name would make one of them unreachable.
bool CheckTemplateNames(const Json& document, const std::filesystem::path& file,
                        std::map<std::string, std::filesystem::path>& seen, std::string* error) {
  // Only the top-level names are compared, as a template link finds root objects only. `seen` is
  // shared by all the template files, so a clash between two files is caught too.
  const Json& objects = document["objects"];
  for (size_t i = 0; i < objects.size(); ++i) {
    const Json& o = objects[i];
    if (!o.is_object() || !o.contains("name") || !o["name"].is_string()) continue;
    const std::string name = o["name"].get<std::string>();
    // emplace leaves an existing entry alone, so on a clash `it` still holds the file that used
    // the name first.
    auto [it, fresh] = seen.emplace(name, file);
    if (!fresh) {
      if (error) {
        *error = file.string() + ": objects[" + std::to_string(i) + "].name: the template name \"" + name +
                 "\" is already used in " + it->second.filename().string() + "; give every template its own name";
      }
      return false;
    }
  }
  return true;
}
}  // namespace

bool ContentLoader::LoadDocument(engine::Scene& scene, const Json& document, LoadContext& ctx) {
  if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
    return ctx.Fail("expected {\"objects\": [...]}");
  }
  const Json& objects = document["objects"];
  if (objects.empty()) {
    ctx.Push("objects");
    return ctx.Fail("the file has no objects");
  }
  // The scope lasts until the function returns, so links are resolved while it is still open.
  engine::Scene::BuildScope scope(scene);
  for (size_t i = 0; i < objects.size(); ++i) {
    ctx.Push("objects[" + std::to_string(i) + "]");
    if (!LoadObject(scene, objects[i], nullptr, ctx)) return false;
    ctx.Pop();
  }
  ctx.RunDeferred();
  // Checked after the links, so a broken link is reported in preference to a document without
  // components.
  if (!ctx.Failed() && !AnyComponent(objects)) {
    ctx.Push("objects");
    return ctx.Fail("no object has a component, so nothing here would act or show");
  }
  return !ctx.Failed();
}

std::optional<Json> ContentLoader::ReadJsonFile(const std::filesystem::path& path, std::string* error) {
  std::string readError;
  auto text = engine::ReadFile(path, 8u << 20, &readError);
  // A file that cannot be read and one that cannot be parsed both give no value. The reason goes
  // to `error` only if the caller passed one.
  if (!text) {
    if (error) *error = readError;
    return std::nullopt;
  }
  std::string parseError;
  auto json = engine::ParseJson(*text, &parseError, 64);
  if (!json) {
    if (error) *error = path.string() + ": not valid JSON: " + parseError;
    return std::nullopt;
  }
  return json;
}

namespace {
// Set by LoadLayout only after the document has built without an error, so a held value means a
// layout that passed the check. BuildLayout reads it and Reset drops it.
std::optional<Json> g_layout;
std::filesystem::path g_layoutPath;
}  // namespace

namespace {
// A reference can be set and still lead to a placeholder, which does not count as a template.
bool IsReal(const engine::Ref<engine::GameObject>& t) { return t && !Assets::IsPlaceholder(*t); }

// Every food kind needs an item (the filler queue draws all sixteen); every kind
// a level brings needs a customer; the belt and the merge need theirs.
bool CheckTemplates(const std::filesystem::path& dir, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = dir.string() + ": " + what;
    return false;
  };
  for (BaggageType kind : kAllBaggageKinds) {
    std::string name(BaggageTypeName(kind));
    engine::Ref<engine::GameObject> item = Assets::Baggage()->Template(kind);
    if (!IsReal(item)) return fail("BaggageSO." + name + ": no item template named \"" + name + "\"");
    Baggage* b = item->GetComponent<Baggage>();
    // The kind is compared as well as the name, so a template with the right name but another kind
    // in its Baggage is refused.
    if (!b || b->baggageType != kind) return fail("item template " + item->Name() + ": needs a Baggage of kind " + name);
  }
  for (size_t i = 0; i < Assets::LevelData()->Levels.size(); ++i) {
    for (const auto& group : Assets::LevelData()->Levels[i].LevelStickmanProperty) {
      std::string name(BaggageTypeName(group.StickManType));
      engine::Ref<engine::GameObject> customer = Assets::Ai()->Template(group.StickManType);
      if (!IsReal(customer)) {
        // Levels are counted from 1 in the message, so table entry 0 is reported as level 1.
        return fail("AISO.AI_" + name + ": level " + std::to_string(i + 1) + " needs a customer template AI_" + name);
      }
      AIStateManager* ai = customer->GetComponent<AIStateManager>();
      if (!ai || ai->AIType != group.StickManType) {
        return fail("customer template " + customer->Name() + ": needs an AIStateManager wanting " + name);
      }
    }
  }
  if (!IsReal(Assets::Particle()->baggageMerge_Part)) return fail("ParticleSO.baggageMerge_Part: no merge particle template");
  return true;
}
}  // namespace

bool ContentLoader::LoadTemplates(const std::filesystem::path& assetsDir, std::string* error) {
  if (!Assets::IsLoaded()) {
    if (error) *error = "the data assets must be loaded before the templates";
    return false;
  }
  std::filesystem::path dir = assetsDir / "templates";
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // With an error code, a folder that cannot be opened gives an empty loop instead of an
  // exception, and is reported here like an empty one.
  if (ec || files.empty()) {
    if (error) *error = dir.string() + ": no template files (*.json)";
    return false;
  }
  // Directory order is unspecified, and order matters: template links are resolved at the end of
  // each file, so "b.json" can link to a template in "a.json" but not the other way round.
  std::sort(files.begin(), files.end());
  engine::Scene& templates = Assets::Templates();
  std::map<std::string, std::filesystem::path> names;
  for (const auto& file : files) {
    auto json = ReadJsonFile(file, error);
    if (!json) return false;
    // A document of the wrong shape skips the name check and gets its error from LoadDocument.
    if (json->is_object() && json->contains("objects") && (*json)["objects"].is_array() &&
        !CheckTemplateNames(*json, file, names, error)) {
      return false;
    }
    // Each file gets its own context, so "@" links reach only objects of the same file.
    LoadContext ctx(file.string());
    if (!LoadDocument(templates, *json, ctx)) {
      if (error) *error = ctx.Error();
      return false;
    }
  }
  // Binding waits until all files are built and comes before the check, which looks the templates
  // up through the data assets.
  Assets::BindTemplates();
  return CheckTemplates(dir, error);
}

bool ContentLoader::LoadLayout(const std::filesystem::path& assetsDir, std::string* error) {
  std::filesystem::path path = assetsDir / "scene" / "Game.json";
  auto json = ReadJsonFile(path, error);
  if (!json) return false;
  // Check it once, completely, in a scene that is not live.
  engine::Scene scratch("LayoutCheck", -1, false);
  LoadContext ctx(path.string());
  if (!LoadDocument(scratch, *json, ctx)) {
    if (error) *error = ctx.Error();
    return false;
  }
  // Replaced only after the full check, so a failed load leaves an earlier layout in place.
  g_layout = std::move(json);
  g_layoutPath = path;
  return true;
}

bool ContentLoader::HasLayout() { return g_layout.has_value(); }

void ContentLoader::BuildLayout(engine::Scene& scene) {
  if (!g_layout) return;
  // A new context for each build keeps names and errors of an earlier one out. The stored JSON is
  // only read, so the same layout can be built again.
  LoadContext ctx(g_layoutPath.string());
  if (!LoadDocument(scene, *g_layout, ctx)) {
    // Checked at start, so only a changed asset store can get here.
    engine::Log::Error("The game scene could not be built: " + ctx.Error());
  }
}

void ContentLoader::Reset() {
  // Afterwards HasLayout is false and BuildLayout does nothing until another layout is loaded.
  g_layout.reset();
  g_layoutPath.clear();
}

}  // namespace Brindle
