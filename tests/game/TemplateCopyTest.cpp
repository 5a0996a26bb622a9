// A copy of a template links its own parts, never the template's: every link a
// component read from a template file (Fields::Link, LinkList) is checked on a
// copy of every shipped template.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/AI/AIState/AIStateManager.h"
#include "game/Content/ContentLoader.h"

namespace Brindle {
namespace {

namespace fs = std::filesystem;
using engine::Component;
using engine::GameObject;

// Null, or an object that is neither kind, gives null. The set of template objects never holds
// null, so an unset link is not reported.
const GameObject* OwnerOf(const engine::Object* o) {
  if (const auto* g = dynamic_cast<const GameObject*>(o)) return g;
  if (const auto* c = dynamic_cast<const Component*>(o)) return &c->Owner();
  return nullptr;
}

// Walks both hierarchies together, parent before children, and matches child i with child i. This
// relies on the copy keeping the child order; the smaller count bounds the loop, so neither list
// is read past its end.
void Pair(const GameObject& templ, const GameObject& copy,
          std::vector<std::pair<const GameObject*, const GameObject*>>& out) {
  out.emplace_back(&templ, &copy);
  const auto& a = templ.GetTransform().Children();
  const auto& b = copy.GetTransform().Children();
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) Pair(a[i]->Owner(), b[i]->Owner(), out);
}

// One line per link of `copy` that still points at an object of `templ`'s hierarchy;
// `checked` counts the links looked at.
std::vector<std::string> LinksLeftInTemplate(const GameObject& templ, const GameObject& copy,
                                             const std::vector<LoadContext::LinkRecord>& links, size_t& checked) {
  std::vector<std::pair<const GameObject*, const GameObject*>> pairs;
  Pair(templ, copy, pairs);
  // Filled completely before any link is checked, because a link may point to an object that comes
  // later in the walk.
  std::set<const GameObject*> inTemplate;
  for (const auto& [t, c] : pairs) inTemplate.insert(t);
  std::vector<std::string> left;
  for (const auto& [t, c] : pairs) {
    // Components are matched by index, so unequal counts would compare unrelated parts or read
    // past the end. The mismatch is reported as a line of its own and the object's links are
    // skipped.
    if (t->Components().size() != c->Components().size()) {
      left.push_back(t->Name() + ": the copy has another number of components");
      continue;
    }
    for (size_t k = 0; k < t->Components().size(); ++k) {
      for (const LoadContext::LinkRecord& link : links) {
        // A record names the template's component by address, but its reader is applied to the
        // copy's component at the same index, which yields the copy's value of that field.
        if (link.component != t->Components()[k].get()) continue;
        std::vector<const engine::Object*> targets;
        link.targets(*c->Components()[k], targets);
        // Counts records, not targets: a list link with four targets adds one, and so does an
        // empty link.
        ++checked;
        for (const engine::Object* target : targets) {
          if (inTemplate.count(OwnerOf(target)) != 0) {
            left.push_back(templ.Name() + ": " + t->Name() + "." + link.field + " still points into the template");
          }
        }
      }
    }
  }
  return left;
}

class TemplateCopyTest : public testing::SceneFixture {
 protected:
  // The records in ctx hold addresses of components owned by scene, so keep both together for as
  // long as the links are read.
  struct Loaded {
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<LoadContext> ctx;
  };
  // A template file built into a scene of its own (not live), its links recorded.
  Loaded Load(const fs::path& file) {
    Loaded l{std::make_unique<engine::Scene>("Templates under test", -1, false),
             std::make_unique<LoadContext>(file.string())};
    std::string error;
    auto json = ContentLoader::ReadJsonFile(file, &error);
    EXPECT_TRUE(json.has_value()) << error;
    // The failure is already noted above; the caller then gets an empty scene without roots and
    // carries on with the next file.
    if (!json) return l;
    // Switched on before the load, since the links are noted while the document is being read.
    l.ctx->RecordLinks(true);
    EXPECT_TRUE(ContentLoader::LoadDocument(*l.scene, *json, *l.ctx)) << l.ctx->Error();
    return l;
  }
  static std::vector<fs::path> TemplateFiles() {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(BRINDLE_ASSETS_DIR) / "templates")) {
      if (e.path().extension() == ".json") files.push_back(e.path());
    }
    // Directory iteration has no fixed order; sorting makes every run go through the files alike.
    std::sort(files.begin(), files.end());
    return files;
  }
  // Only objects without a parent, because Pair reaches the children itself and they would
  // otherwise be checked again.
  static std::vector<const GameObject*> Roots(const engine::Scene& scene) {
    std::vector<const GameObject*> roots;
    for (const auto& o : scene.Objects()) {
      if (!o->GetTransform().Parent()) roots.push_back(o.get());
    }
    return roots;
  }
};

TEST_F(TemplateCopyTest, ACopyOfEveryShippedTemplateLinksNothingInsideTheTemplate) {
  LoadGame();
  size_t templates = 0;
  size_t checked = 0;
  for (const fs::path& file : TemplateFiles()) {
    SCOPED_TRACE(file.filename().string());
    Loaded l = Load(file);
    for (const GameObject* root : Roots(*l.scene)) {
      // The copy goes into the fixture's scene while the template stays in its own, so the two
      // hierarchies share no objects.
      GameObject& copy = Scene().Instantiate(*root, engine::Vec3(0.0f, -50.0f, 0.0f), engine::Quat(1, 0, 0, 0));
      const auto left = LinksLeftInTemplate(*root, copy, l.ctx->Links(), checked);
      for (const std::string& line : left) ADD_FAILURE() << line;
      engine::Destroy(copy);
      ++templates;
    }
  }
  Frames(1);
  EXPECT_GT(templates, 0u);
  EXPECT_GT(checked, 0u) << "the shipped templates link their own parts: the check must have links to look at";
}

// Proves that the checker can fail: one link of a good copy is turned back to the template, and
// exactly that link must be reported.
TEST_F(TemplateCopyTest, ALinkLeftOnTheTemplateIsFound) {
  LoadGame();
  Loaded l = Load(fs::path(BRINDLE_ASSETS_DIR) / "templates" / "Customers.json");
  const std::vector<const GameObject*> roots = Roots(*l.scene);
  ASSERT_FALSE(roots.empty());
  const GameObject& templ = *roots.front();
  const AIStateManager* original = templ.GetComponent<AIStateManager>();
  ASSERT_TRUE(original && original->baggageSlot) << "a customer template links its carry point";
  GameObject& copy = Scene().Instantiate(templ, engine::Vec3(0.0f, -50.0f, 0.0f), engine::Quat(1, 0, 0, 0));
  size_t checked = 0;
  // The untouched copy must give no lines first, so that the single line found later can only come
  // from the changed link.
  ASSERT_TRUE(LinksLeftInTemplate(templ, copy, l.ctx->Links(), checked).empty());
  // As if RemapRefs forgot the field.
  copy.GetComponent<AIStateManager>()->baggageSlot.Reset(original->baggageSlot.Get());
  const auto left = LinksLeftInTemplate(templ, copy, l.ctx->Links(), checked);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_NE(left.front().find("baggageSlot still points into the template"), std::string::npos) << left.front();
}

}  // namespace
}  // namespace Brindle
