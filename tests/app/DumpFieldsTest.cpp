// The state dump writes a component from its description: the fields marked
// DumpAs, in the order described, each value in the dump's form.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/observers/DumpFields.h"
#include "engine/EngineFixture.h"
#include "engine/core/Component.h"
#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "game/Data/BaggageType.h"

namespace brindle {
namespace {

using engine::DumpAs;

// Checks the JSON that DumpEntry builds from a component's Describe method. Probe offers one field
// of each kind along with an unmarked one, and OneField has a single marked field, which is dumped
// as a bare value instead of an object. The tests create their objects in the fixture's active
// scene, set the references and compare the result.
enum class Mood { Calm, Cross };
// Indexed by the enum's value, so the order must follow Mood: Cross is 1 and gives "Cross".
constexpr std::array<const char*, 2> kMoodNames{"Calm", "Cross"};

struct Spot {
  engine::Vec2 at{1.0f, 2.0f};
  template <class V>
  void Describe(V& v) {
    v("at", at, DumpAs{"at"});
  }
};

struct Probe : engine::Component {
  Brindle::BaggageType kind = Brindle::BaggageType::Burger;
  bool on = true;
  int count = 3;
  float drag = 0.5f;
  std::string label = "x";
  Mood mood = Mood::Cross;
  engine::Vec3 offset{1.0f, 2.0f, 3.0f};
  engine::Ref<engine::GameObject> target;
  // Never set, to show that an empty reference is written as null.
  engine::Ref<engine::Transform> empty;
  std::vector<engine::Ref<engine::Transform>> marks;
  int hidden = 9;
  Spot spot;

  template <class V>
  void Describe(V& v) {
    v("kind", kind, engine::kNotContent, DumpAs{"kind"});
    v("on", on, DumpAs{"on"});
    v("hidden", hidden);
    // The dump name wins over the described one: this field comes out as "n", not "count".
    v("count", count, 0, DumpAs{"n"});
    v("drag", drag, 0.0f, 1.0f, DumpAs{"drag"});
    v("label", label, DumpAs{"label"});
    v("mood", mood, kMoodNames, DumpAs{"mood"});
    v("offset", offset, DumpAs{"offset"});
    v("target", target, DumpAs{"target"});
    v("empty", empty, DumpAs{"empty"});
    v("marks", marks, DumpAs{"marks"});
    // Spot is reached through a getter and a setter, and its marked field lands directly in
    // Probe's object as "at", with no "spot" level around it.
    engine::Setter<Spot> s{[this] { return spot; }, [this](const Spot& x) { spot = x; }};
    v("spot", s);
  }
};

struct OneField : engine::Component {
  Brindle::BaggageType kind = Brindle::BaggageType::Sushi;
  float other = 1.0f;
  template <class V>
  void Describe(V& v) {
    // Described first but unmarked, so it must not count towards the number of dumped fields.
    v("other", other);
    v("kind", kind, DumpAs{"kind"});
  }
};

using DumpFieldsTest = testsupport::EngineFixture;

TEST_F(DumpFieldsTest, WritesTheMarkedFieldsInTheirOrderUnderTheirDumpNames) {
  engine::Scene& scene = engine->ActiveScene();
  engine::GameObject& a = scene.CreateObject("A");
  engine::GameObject& b = scene.CreateObject("B");
  engine::GameObject& c = scene.CreateObject("C");
  auto& probe = a.AddComponent<Probe>();
  probe.target = &b;
  // A Transform is written as its object's name, and the unset second entry keeps its place:
  // ["C",null].
  probe.marks = {engine::Ref<engine::Transform>(&c.GetTransform()), engine::Ref<engine::Transform>()};

  const engine::Json dumped = DumpEntry(probe);
  // Compared as text, so the order of the members counts too.
  EXPECT_EQ(engine::DumpJson(dumped),
            R"({"kind":"Burger","on":true,"n":3,"drag":0.5,"label":"x","mood":"Cross","offset":[1.0,2.0,3.0],)"
            R"("target":"B","empty":null,"marks":["C",null],"at":[1.0,2.0]})");
}

TEST_F(DumpFieldsTest, AComponentWithOneMarkedFieldIsThatValue) {
  auto& one = engine->ActiveScene().CreateObject("A").AddComponent<OneField>();
  EXPECT_EQ(DumpEntry(one), engine::Json("Sushi"));
}

}  // namespace
}  // namespace brindle
