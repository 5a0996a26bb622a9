// Engine core: object lifecycle, transforms, scenes, clocks, schedules,
// routines, random, log, files and input.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "support/FullDisk.h"

using namespace engine;

namespace {

// Points at the running CoreTest's event list and is null outside one, so a callback that fires
// with no test listening is dropped instead of writing into a dead vector.
std::vector<std::string>* g_events = nullptr;

// Turns each overridden callback into one "id:Callback" string in a shared list, so a test can
// check order across several objects with a single vector comparison. A copy made by Instantiate
// keeps the id of its source, so the two can't be told apart by their events.
struct Recorder : Component {
  std::string id;
  Recorder() = default;
  explicit Recorder(std::string i) : id(std::move(i)) {}
  void Note(const char* what) { if (g_events) g_events->push_back(id + ":" + what); }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

// Carries one link and remaps it by hand, in contrast to the description-driven components below.
struct Linker : Component {
  Ref<Transform> target;
  void RemapRefs(const CloneMap& map) override { target.Remap(map); }
};

// Remaps by its description alone: no RemapRefs of its own.
struct DescribedLinker : Component {
  Ref<Transform> target;
  // Mixes links that point into the copied object with links that point out of it, so remapping
  // has to decide element by element.
  std::vector<Ref<GameObject>> list;
  Ref<GameObject> outside;
  // Marked kNotContent in the description, yet a copy must still remap it: the flag does not
  // exempt a link from remapping.
  Ref<Transform> held;
  float speed = 1.0f;
  template <class V>
  void Describe(V& v) {
    v("target", target);
    v("list", list);
    v("outside", outside);
    v("speed", speed, 0.0f);
    v("held", held, kNotContent);
  }
};

// Keeps a link and a value behind a setter, handed over whole (Setter).
struct GroupedLinker : Component {
  // The group that contains a link. A copy has to read it through the getter, remap the link, and
  // hand the whole group back through the setter.
  struct Aim {
    Ref<Transform> at;
    float reach = 1.0f;
    template <class V>
    void Describe(V& v) {
      v("at", at);
      v("reach", reach);
    }
  };
  // The group with no link in it, used to show that a copy does not call a setter it has no reason
  // to call.
  struct Looks {
    float size = 1.0f;
    template <class V>
    void Describe(V& v) {
      v("size", size);
    }
  };
  Aim aim;
  Looks looks;
  // Counts setter calls. Tests assign aim directly on the template, which leaves this at 0, so a
  // value of 1 on a copy comes from the remap alone.
  int aimSets = 0;
  int looksSets = 0;
  template <class V>
  void Describe(V& v) {
    // The getter returns a copy of the group, so a change to that copy has no effect on the
    // component until the setter stores it. Both lambdas capture this, so the Setter must not
    // outlive the component.
    Setter<Aim> a{[this] { return aim; }, [this](const Aim& x) {
      aim = x;
      ++aimSets;
    }};
    Setter<Looks> l{[this] { return looks; }, [this](const Looks& x) {
      looks = x;
      ++looksSets;
    }};
    v("aim", a);
    v("looks", l);
  }
};

class CoreTest : public testsupport::EngineFixture {
 protected:
  CoreTest() : EngineFixture(false) {}
  // The list is hooked up before the engine fixture starts and unhooked after it has shut down, so
  // callbacks fired during either phase still find a live vector. Swapping the order in TearDown
  // would lose the OnDisable and OnDestroy events of shutdown.
  void SetUp() override {
    g_events = &events;
    EngineFixture::SetUp();
  }
  void TearDown() override {
    EngineFixture::TearDown();
    g_events = nullptr;
  }
  // Registers a scene whose builder creates nothing and loads it at once, not at the end of a
  // frame, so the test can add objects straight away and sees no events but its own.
  Scene& LoadEmpty(int index = 0) {
    engine->RegisterScene(index, "Test", [](Scene&) {});
    engine->LoadSceneNow(index);
    return engine->ActiveScene();
  }
  // Matches the complete string, id included, so "A:Update" does not count "A:LateUpdate" or
  // another object's update.
  size_t CountOf(const std::string& e) const { return static_cast<size_t>(std::count(events.begin(), events.end(), e)); }
  std::vector<std::string> events;
};

TEST_F(CoreTest, SceneBuildAwakesAndEnablesEveryObjectBeforeAnyStart) {
  engine->RegisterScene(0, "Game", [](Scene& s) {
    s.CreateObject("A").AddComponent<Recorder>("A");
    s.CreateObject("B").AddComponent<Recorder>("B");
  });
  engine->LoadSceneNow(0);
  EXPECT_EQ(events, (std::vector<std::string>{"A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable"}));
  events.clear();
  engine->Step(1.0 / 60.0);
  // Start for both, then a fixed step (1/60 < 0.02 gives none yet), then Update, then LateUpdate.
  EXPECT_EQ(events, (std::vector<std::string>{"A:Start", "B:Start", "A:Update", "B:Update", "A:LateUpdate",
                                              "B:LateUpdate"}));
  events.clear();
  // Two frames add up to 0.0333 s, which is past one fixed step of 0.02 s and short of a second
  // one, hence exactly one FixedUpdate. Start must not run again.
  engine->Step(1.0 / 60.0);
  EXPECT_EQ(CountOf("A:Start"), 0u);
  EXPECT_EQ(CountOf("A:FixedUpdate"), 1u);
}

TEST_F(CoreTest, ActiveStateDrivesEnableAndDisableThroughParents) {
  Scene& s = LoadEmpty();
  GameObject& parent = s.CreateObject("Parent");
  GameObject& child = s.CreateObject("Child", &parent.GetTransform());
  auto& rec = child.AddComponent<Recorder>("C");
  EXPECT_TRUE(rec.IsAwake());
  // Switching off the parent disables the child's component but leaves the child's own flag set.
  // That flag is what lets the child come back when the parent is switched on again, with no call
  // on the child.
  parent.SetActive(false);
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_EQ(events.back(), "C:OnDisable");
  parent.SetActive(true);
  EXPECT_EQ(events.back(), "C:OnEnable");
  // Here the object stays active and just the component is switched off; it must get the same
  // OnDisable as when an ancestor goes inactive.
  rec.SetEnabled(false);
  EXPECT_EQ(events.back(), "C:OnDisable");
}

TEST_F(CoreTest, InactiveObjectAwakesOnlyWhenFirstActivated) {
  Scene& s = LoadEmpty();
  GameObject& panel = s.CreateObject("Panel");
  // The object has to be inactive before the component is added. On an active object AddComponent
  // would run Awake and OnEnable immediately, and there would be no delayed Awake to observe.
  panel.SetActive(false);
  auto& rec = panel.AddComponent<Recorder>("P");
  EXPECT_FALSE(rec.IsAwake());
  EXPECT_TRUE(events.empty());
  panel.SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"P:Awake", "P:OnEnable"}));
}

TEST_F(CoreTest, DestroyIsDeferredAndRefsReadEmptyAfterTheFrame) {
  Scene& s = LoadEmpty();
  GameObject& o = s.CreateObject("Item");
  o.AddComponent<Recorder>("I");
  Ref<GameObject> ref(o);
  // A second handle, to the component and not the object, because destroying an object must also
  // empty the handles held to its components.
  Ref<Recorder> compRef(o.GetComponent<Recorder>());
  Destroy(o);
  EXPECT_TRUE(ref);  // still alive for the rest of the frame
  // Lookup by name already skips the doomed object while handles to it still read as alive, so
  // code that searches and code that holds a handle see different answers until the frame ends.
  EXPECT_EQ(s.Find("Item"), nullptr);
  engine->Step(1.0 / 60.0);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(compRef);
  EXPECT_EQ(CountOf("I:OnDisable"), 1u);
  EXPECT_EQ(CountOf("I:OnDestroy"), 1u);
  // Disable comes before destroy.
  auto dis = std::find(events.begin(), events.end(), "I:OnDisable");
  auto des = std::find(events.begin(), events.end(), "I:OnDestroy");
  // If either event were missing its iterator would be end(); the two counts above rule that out,
  // so this compares real positions.
  EXPECT_LT(dis, des);
}

// A class that overrides only Update, one that inherits it, and one with no per-frame callback.
struct UpdateOnly : Component {
  void Update() override { if (g_events) g_events->push_back("U:Update"); }
};
// Overrides nothing itself, so detection has to see an override inherited from a base class and
// not just one declared in the class.
struct InheritsUpdate : UpdateOnly {};
struct Quiet : Component {};
// The body is empty on purpose: overriding the callback is what sets the bit, whatever the
// override does.
struct Toucher : Component {
  void OnTriggerStay(Collider&) override {}
};

TEST_F(CoreTest, OnlyTheCallbacksAClassOverridesAreRun) {
  EXPECT_EQ(CallbacksOf<Quiet>(), 0);
  EXPECT_EQ(CallbacksOf<UpdateOnly>(), Component::kRunsUpdate);
  EXPECT_EQ(CallbacksOf<InheritsUpdate>(), Component::kRunsUpdate);
  EXPECT_EQ(CallbacksOf<Toucher>(), Component::kRunsTriggerStay);
  // Recorder also overrides Awake, Start, OnEnable and others, but the exact comparison shows that
  // these add no bits to the mask.
  EXPECT_EQ(CallbacksOf<Recorder>(),
            Component::kRunsFixedUpdate | Component::kRunsUpdate | Component::kRunsLateUpdate);

  Scene& s = LoadEmpty();
  GameObject& quiet = s.CreateObject("Quiet");
  quiet.AddComponent<Quiet>();
  // The object's mask combines those of its components, and the Transform it already has
  // contributes nothing, so a quiet object reads 0.
  EXPECT_EQ(quiet.RunsCallbacks(), 0);
  GameObject& o = s.CreateObject("Mixed");
  o.AddComponent<Quiet>();
  o.AddComponent<InheritsUpdate>();
  EXPECT_EQ(o.RunsCallbacks(), Component::kRunsUpdate);
  // A copy keeps its class's bits, so it updates like the original.
  s.Instantiate(o, Vec3(0.0f), QuatIdentity());
  engine->Step(1.0 / 60.0);
  // One update from the original and one from its copy; the Quiet component beside each adds none.
  EXPECT_EQ(CountOf("U:Update"), 2u);
  // A component added later to a quiet object is called from the next frame on.
  quiet.AddComponent<Recorder>("Q");
  events.clear();
  // 0.03 s alone is longer than a 0.02 s fixed step, so at least one FixedUpdate falls in this
  // frame whatever time was left over before it.
  engine->Step(0.03);
  EXPECT_GT(CountOf("Q:FixedUpdate"), 0u);
  EXPECT_EQ(CountOf("Q:Update"), 1u);
  EXPECT_EQ(CountOf("Q:LateUpdate"), 1u);
  // Once its only updating component is gone, the object drops the bit.
  Destroy(*o.GetComponent<InheritsUpdate>());
  engine->Step(1.0 / 60.0);
  EXPECT_EQ(o.RunsCallbacks(), 0);
}

TEST_F(CoreTest, GetComponentFollowsComponentsAddedAndDestroyed) {
  Scene& s = LoadEmpty();
  GameObject& o = s.CreateObject("Item");
  // A miss is remembered only until a component arrives.
  EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
  // The lookup just above missed, so adding the component must discard that remembered miss or
  // this one would stay invisible.
  auto& first = o.AddComponent<Recorder>("1");
  EXPECT_EQ(o.GetComponent<Recorder>(), &first);
  auto& second = o.AddComponent<Recorder>("2");
  // With two components of the same type the one added first wins, and adding the second must not
  // change the answer.
  EXPECT_EQ(o.GetComponent<Recorder>(), &first);
  // A base-class lookup finds the same component as the derived one.
  EXPECT_EQ(o.GetComponent<Component>(), &o.GetTransform());
  // Destroyed during the frame: already not found, and after the flush the next one is.
  Destroy(first);
  engine->Step(1.0 / 60.0);
  EXPECT_EQ(o.GetComponent<Recorder>(), &second);
  // Asking for more types than are remembered still answers each correctly.
  auto& quiet = o.AddComponent<Quiet>();
  auto& upd = o.AddComponent<UpdateOnly>();
  // Six types are asked for in turn, hits and misses mixed, and the rounds repeat so that later
  // answers come after earlier ones may have been pushed out of the remembered set.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(o.GetComponent<Recorder>(), &second);
    EXPECT_EQ(o.GetComponent<Quiet>(), &quiet);
    EXPECT_EQ(o.GetComponent<UpdateOnly>(), &upd);
    // The object has an UpdateOnly, but a lookup for the derived class must not return an instance
    // of its base.
    EXPECT_EQ(o.GetComponent<InheritsUpdate>(), nullptr);
    EXPECT_EQ(o.GetComponent<Linker>(), nullptr);
    EXPECT_NE(o.GetComponent<Transform>(), nullptr);
  }
}

TEST_F(CoreTest, DestroyingOneComponentKeepsTheObject) {
  Scene& s = LoadEmpty();
  GameObject& o = s.CreateObject("Item");
  auto& rec = o.AddComponent<Recorder>("I");
  // Destroy on a component removes just that component; passing the GameObject would take the
  // whole object with it.
  Destroy(rec);
  engine->Step(1.0 / 60.0);
  EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(s.Find("Item"), &o);
}

TEST_F(CoreTest, SetParentKeepsOrNotTheWorldPlacement) {
  Scene& s = LoadEmpty();
  GameObject& p = s.CreateObject("P");
  p.GetTransform().SetPosition({10, 0, 0});
  p.GetTransform().SetEulerAngles({0, 90, 0});
  p.GetTransform().SetLocalScale(Vec3(2.0f));
  GameObject& c = s.CreateObject("C");
  c.GetTransform().SetPosition({1, 2, 3});
  // With true the world placement is kept, so the local values are recalculated: under a parent
  // scaled by 2 the local scale must become 0.5 for the world scale to read 1.
  c.GetTransform().SetParent(&p.GetTransform(), true);
  Vec3 w = c.GetTransform().Position();
  EXPECT_NEAR(w.x, 1, 1e-4);
  EXPECT_NEAR(w.y, 2, 1e-4);
  EXPECT_NEAR(w.z, 3, 1e-4);
  EXPECT_NEAR(c.GetTransform().LossyScale().x, 1.0f, 1e-5);

  GameObject& d = s.CreateObject("D");
  d.GetTransform().SetLocalPosition({0, 0, 1});
  // With false the local values stay as they are and the world placement moves. The +2 below is
  // added to the parent's own x of 10, giving 12.
  d.GetTransform().SetParent(&p.GetTransform(), false);
  // Local (0,0,1) under a parent turned 90° about Y and scaled 2 lands at +2 on x.
  Vec3 dw = d.GetTransform().Position();
  EXPECT_NEAR(dw.x, 12, 1e-4);
  EXPECT_NEAR(dw.z, 0, 1e-4);
  EXPECT_EQ(p.GetTransform().ChildCount(), 2u);
  // Children keep the order in which they were attached: C took index 0, so D is at index 1.
  EXPECT_EQ(p.GetTransform().GetChild(1), &d.GetTransform());
  EXPECT_EQ(p.GetTransform().Find("D"), &d.GetTransform());
}

// Guards against stale cached matrices. Setting a world position needs the inverse of the parent's
// matrix, so a cache that misses a change in the parent or grandparent would put the child in the
// wrong place. The changes pile up from one pass to the next.
TEST_F(CoreTest, WorldPlacementUnderAParentFollowsEveryChangeOfThatParent) {
  Scene& s = LoadEmpty();
  GameObject& grand = s.CreateObject("Grand");
  GameObject& p = s.CreateObject("Parent", &grand.GetTransform());
  GameObject& c = s.CreateObject("Child", &p.GetTransform());
  Transform& t = c.GetTransform();
  const Vec3 target(2.0f, 1.0f, -3.0f);
  // Each change of an ancestor, then a world placement of the child read back through the new parents.
  const std::vector<std::function<void()>> changes = {
      [&] { p.GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f}); },
      [&] { p.GetTransform().SetLocalRotation(EulerToQuat({0.0f, 90.0f, 0.0f})); },
      [&] { grand.GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f}); },
      [&] { grand.GetTransform().SetLocalPosition({-4.0f, 0.0f, 5.0f}); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    t.SetPosition(target);  // fills the parents' cached matrices
    changes[i]();
    t.SetPosition(target);
    EXPECT_NEAR(glm::length(t.Position() - target), 0.0f, 1e-4f) << "change " << i;
    // Goes the other way through the same matrices: taking the child's world position back into
    // the parent's space must give its local position.
    EXPECT_NEAR(glm::length(p.GetTransform().InverseTransformPoint(t.Position()) - t.LocalPosition()), 0.0f, 1e-4f)
        << "change " << i;
  }
}

TEST(MathTest, EulerAnglesApplyZThenXThenYAndReadBackInRange) {
  struct Case { Vec3 euler; };
  // The set includes a pitch of 90 degrees, where several angle triples describe the same turn.
  // That is why the test compares rotations and does not expect the original angles back.
  for (Vec3 e : {Vec3(90, 90, 0), Vec3(10, 20, 30), Vec3(0, 270, 0), Vec3(40, 0, 0), Vec3(350, 5, 180)}) {
    Quat q = EulerToQuat(e);
    // Quaternion products apply from right to left, so this turns about Z first, then X, then Y.
    Quat manual = AngleAxis(e.y, {0, 1, 0}) * AngleAxis(e.x, {1, 0, 0}) * AngleAxis(e.z, {0, 0, 1});
    // q and -q are the same rotation, so the absolute dot product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(q, manual)), 1.0f, 1e-5);
    Vec3 back = QuatToEuler(q);
    Quat again = EulerToQuat(back);
    EXPECT_NEAR(std::abs(glm::dot(q, again)), 1.0f, 1e-4) << e.x << "," << e.y << "," << e.z;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
  }
  // The item spawn rotation (90, 90, 0) turns local up onto world +X.
  Vec3 up = EulerToQuat({90, 90, 0}) * Vec3(0, 1, 0);
  EXPECT_NEAR(up.x, 1.0f, 1e-5);
}

TEST_F(CoreTest, InstantiateMakesADeepCopyWithLinksIntoTheCopy) {
  Scene templates("Templates", -1, false);
  GameObject& t = templates.CreateObject("Customer");
  GameObject& hand = templates.CreateObject("Hand", &t.GetTransform());
  hand.GetTransform().SetLocalPosition({0, 1, 0});
  t.SetTag("NPC");
  t.SetLayer(7);
  auto& link = t.AddComponent<Linker>();
  // The link points at the template's own child. A plain member copy would leave the clone aiming
  // at the template's hand, which is what the remap has to prevent.
  link.target = &hand.GetTransform();
  t.AddComponent<Recorder>("T");
  EXPECT_TRUE(events.empty());  // templates get no callbacks

  Scene& s = LoadEmpty();
  GameObject& copy = s.Instantiate(t, {5, 0, 0}, QuatIdentity());
  EXPECT_EQ(copy.Name(), "Customer(Clone)");
  EXPECT_EQ(copy.Tag(), "NPC");
  EXPECT_EQ(copy.Layer(), 7);
  ASSERT_EQ(copy.GetTransform().ChildCount(), 1u);
  Transform* copiedHand = copy.GetTransform().GetChild(0);
  EXPECT_EQ(copiedHand->Owner().Name(), "Hand");
  EXPECT_EQ(copy.GetComponent<Linker>()->target.Get(), copiedHand);
  // The hand keeps its local offset of (0,1,0), so under a root placed at x = 5 its world x is 5
  // as well.
  EXPECT_NEAR(copiedHand->Position().x, 5.0f, 1e-5);
  // These are the copy's events, as the template recorded none. The id "T" came along with the
  // copied fields.
  EXPECT_EQ(events, (std::vector<std::string>{"T:Awake", "T:OnEnable"}));
}

TEST_F(CoreTest, ACopyRemapsEveryDescribedLinkIntoItselfAndKeepsLinksOutside) {
  Scene templates("Templates", -1, false);
  GameObject& elsewhere = templates.CreateObject("Elsewhere");
  GameObject& t = templates.CreateObject("Customer");
  GameObject& hand = templates.CreateObject("Hand", &t.GetTransform());
  auto& link = t.AddComponent<DescribedLinker>();
  link.target = &hand.GetTransform();
  // One entry lies inside the copied tree and one outside it. After the copy the first must point
  // at the new hand and the second must still point at the same object.
  link.list = {Ref<GameObject>(hand), Ref<GameObject>(elsewhere)};
  link.outside = &elsewhere;
  link.held = &t.GetTransform();
  link.speed = 2.5f;

  Scene& s = LoadEmpty();
  GameObject& copy = s.Instantiate(t, {0, 0, 0}, QuatIdentity());
  Transform* copiedHand = copy.GetTransform().GetChild(0);
  const auto* c = copy.GetComponent<DescribedLinker>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->target.Get(), copiedHand);
  ASSERT_EQ(c->list.size(), 2u);
  EXPECT_EQ(c->list[0].Get(), &copiedHand->Owner());
  EXPECT_EQ(c->list[1].Get(), &elsewhere);
  EXPECT_EQ(c->outside.Get(), &elsewhere);
  EXPECT_EQ(c->held.Get(), &copy.GetTransform());
  EXPECT_EQ(c->speed, 2.5f);
  // The template keeps its own links.
  EXPECT_EQ(link.target.Get(), &hand.GetTransform());
}

TEST_F(CoreTest, ACopyRemapsTheLinksOfAGroupBehindASetterAndLeavesGroupsWithoutLinksAlone) {
  Scene templates("Templates", -1, false);
  GameObject& t = templates.CreateObject("Customer");
  GameObject& hand = templates.CreateObject("Hand", &t.GetTransform());
  auto& link = t.AddComponent<GroupedLinker>();
  // Assigned directly and not through the setter, so the counters copied from the template start
  // at 0.
  link.aim = {Ref<Transform>(&hand.GetTransform()), 3.0f};
  link.looks.size = 2.0f;

  Scene& s = LoadEmpty();
  GameObject& copy = s.Instantiate(t, {0, 0, 0}, QuatIdentity());
  const auto* c = copy.GetComponent<GroupedLinker>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->aim.at.Get(), copy.GetTransform().GetChild(0)) << "the group's link points into the copy";
  EXPECT_EQ(c->aim.reach, 3.0f);
  EXPECT_EQ(c->aimSets, 1) << "handed back once, through its setter";
  EXPECT_EQ(c->looks.size, 2.0f);
  EXPECT_EQ(c->looksSets, 0) << "a group without links is not set again";
  EXPECT_EQ(link.aim.at.Get(), &hand.GetTransform());
}

TEST_F(CoreTest, FindObjectOfTypeSkipsInactiveObjects) {
  Scene& s = LoadEmpty();
  GameObject& a = s.CreateObject("A");
  a.AddComponent<Recorder>("A");
  // Deactivated after its component has woken, so the searches must go by the object's current
  // state and not by whether the component ever ran.
  a.SetActive(false);
  EXPECT_EQ(s.FindObjectOfType<Recorder>(), nullptr);
  GameObject& b = s.CreateObject("B");
  b.AddComponent<Recorder>("B");
  EXPECT_EQ(s.FindObjectOfType<Recorder>()->id, "B");
  // The component sits on the object itself, so this search covers the starting object too. The
  // flag decides whether inactive objects count.
  EXPECT_EQ(a.GetComponentInChildren<Recorder>(false), nullptr);
  EXPECT_NE(a.GetComponentInChildren<Recorder>(true), nullptr);
}

TEST_F(CoreTest, SceneLoadAtTheEndOfTheFrameReplacesEveryObject) {
  int builds = 0;
  engine->RegisterScene(0, "Game", [&](Scene& s) {
    ++builds;
    // The id carries the build number, so "M1" events belong to the first load and "M2" events to
    // the second.
    s.CreateObject("Manager").AddComponent<Recorder>("M" + std::to_string(builds));
  });
  engine->LoadSceneNow(0);
  Ref<GameObject> first(engine->ActiveScene().Find("Manager"));
  // Only requests the load. The old objects stay usable until the step below finishes, which is
  // why the handle is checked both before and after it.
  engine->LoadScene(0);
  EXPECT_TRUE(first);
  engine->Step(1.0 / 60.0);
  EXPECT_FALSE(first);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(CountOf("M1:OnDestroy"), 1u);
  EXPECT_EQ(CountOf("M2:Awake"), 1u);
  EXPECT_NE(engine->ActiveScene().Find("Manager"), nullptr);
}

TEST_F(CoreTest, NamedSchedulesRepeatCatchUpAndEndWithTheirOwner) {
  Scene& s = LoadEmpty();
  GameObject& o = s.CreateObject("O");
  auto& c = o.AddComponent<Recorder>("O");
  int ticks = 0, once = 0;
  // The first call comes after 0.1 s and the rest 0.5 s apart, both in game time.
  c.InvokeRepeating("Tick", 0.1f, 0.5f, [&] { ++ticks; });
  c.Invoke("Once", 1.0f, [&] { ++once; });
  EXPECT_TRUE(c.IsInvoking("Tick"));
  // At scale 20 one frame of 1/60 s is worth 0.333 s of game time.
  Time::SetTimeScale(20.0f);
  engine->RunFrames(60);  // 20 s of game time
  EXPECT_NEAR(Time::GameTime(), 20.0, 1e-4);
  // The last tick is 0.1 + 39 * 0.5 = 19.6 s and the next would be at 20.1 s, so 20 s of game time
  // hold 40 ticks.
  EXPECT_EQ(ticks, 40);   // at 0.1, 0.6, ... 19.6
  EXPECT_EQ(once, 1);
  c.CancelInvoke("Tick");
  engine->RunFrames(5);
  EXPECT_EQ(ticks, 40);
  c.InvokeRepeating("Tick", 0.0f, 0.1f, [&] { ++ticks; });
  Destroy(o);
  engine->RunFrames(1);  // still alive in this frame: its 0.333 s catch up 4 periods
  // With no delay and a period of 0.1 s, calls fall due at 0, 0.1, 0.2 and 0.3 s within that one
  // frame, so 40 becomes 44.
  EXPECT_EQ(ticks, 44);
  engine->RunFrames(5);
  EXPECT_EQ(ticks, 44);
  // Covers the three ways a schedule ends: the single call has run, the first repeat was
  // cancelled, and the second went away with its owner.
  EXPECT_EQ(engine->GetScheduler().NamedCount(), 0u);
}

TEST_F(CoreTest, RealTimeDelaysIgnoreTheTimeScale) {
  LoadEmpty();
  // Scale 20 would fire a game-time delay far too early and scale 0 would never fire it, so
  // between them they show that the delay follows real time.
  for (float scale : {20.0f, 0.0f}) {
    Time::SetTimeScale(scale);
    int fired = 0;
    engine->GetScheduler().DelayedCall(1.0f, [&] { ++fired; }, Clock::Real);
    // 59 frames are just short of one second. Two more are run, not one, so rounding in the summed
    // frame times can't fail the test.
    engine->RunFrames(59);
    EXPECT_EQ(fired, 0) << scale;
    engine->RunFrames(2);
    EXPECT_EQ(fired, 1) << scale;
  }
}

// Each source holds its own pause; the clock runs only when none holds one,
// whatever order they take and let go in, and at the scale set meanwhile.
TEST_F(CoreTest, PausesFromSeveralSourcesCompose) {
  LoadEmpty();
  struct Step {
    const char* holder;
    bool hold;
    bool pausedAfter;
  };
  const std::vector<std::vector<Step>> orders = {
      // The advert ends while the window is unfocused, focus comes back later.
      {{"advert", true, true}, {"window focus", true, true}, {"advert", false, true}, {"window focus", false, false}},
      // Focus returns first, the advert ends last.
      {{"advert", true, true}, {"window focus", true, true}, {"window focus", false, true}, {"advert", false, false}},
      // Holding twice is one hold; releasing what is not held changes nothing.
      {{"debug", true, true}, {"debug", true, true}, {"tab hidden", false, true}, {"debug", false, false},
       {"debug", false, false}},
      // Four sources at once.
      {{"advert", true, true}, {"window focus", true, true}, {"tab hidden", true, true}, {"debug", true, true},
       {"tab hidden", false, true}, {"advert", false, true}, {"debug", false, true}, {"window focus", false, false}},
  };
  for (size_t i = 0; i < orders.size(); ++i) {
    SCOPED_TRACE(i);
    // Set again for each order, while nothing is paused, so every sequence begins at the same
    // running scale.
    Time::SetTimeScale(1.5f);
    for (const Step& step : orders[i]) {
      Time::SetPauseHeld(step.holder, step.hold);
      EXPECT_EQ(Time::IsPaused(), step.pausedAfter) << step.holder;
      const double before = Time::GameTime();
      engine->RunFrames(3);
      if (step.pausedAfter) {
        // While a pause is held the scale reads 0, but the 1.5 set earlier is kept and must return
        // when the last holder lets go.
        EXPECT_EQ(Time::TimeScale(), 0.0f);
        EXPECT_EQ(Time::GameTime(), before) << "game time stands still while " << step.holder << " changes";
      } else {
        EXPECT_FLOAT_EQ(Time::TimeScale(), 1.5f);
        // Three frames of 1/60 s at scale 1.5 come to 0.075 s of game time.
        EXPECT_NEAR(Time::GameTime() - before, 1.5 * 3 / 60.0, 1e-6);
      }
    }
    EXPECT_TRUE(Time::PauseHolders().empty());
  }
}

TEST_F(CoreTest, ScaleSetWhilePausedIsTheScalePlayResumesAt) {
  LoadEmpty();
  Time::SetTimeScale(20.0f);
  Time::HoldPause("advert");
  // While paused this changes the scale to return to, not the current one. Restoring the scale
  // saved when the pause began would wrongly bring back 20.
  Time::SetTimeScale(1.0f);  // the warm-up ends by another path while paused
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  EXPECT_FLOAT_EQ(Time::ResumeTimeScale(), 1.0f);
  EXPECT_EQ(Time::PauseHolders(), std::vector<std::string>{"advert"});
  Time::HoldPause("");  // a nameless holder is no holder
  EXPECT_EQ(Time::PauseHolders().size(), 1u);
  Time::ReleasePause("advert");
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
  engine->RunFrames(60);
  EXPECT_NEAR(Time::GameTime(), 1.0, 1e-4);
}

// Leaves three marks: game and real time after the first wait, then real time after the second. It
// holds the vector by reference across its waits, so the vector must outlive the routine.
Routine Waiter(std::vector<double>& marks) {
  co_await WaitForSeconds(1.5f);
  marks.push_back(Time::GameTime());
  marks.push_back(Time::RealTime());
  co_await WaitForSecondsRealtime(0.5f);
  marks.push_back(Time::RealTime());
}

TEST_F(CoreTest, RoutinesWaitOnGameAndRealTimeAndStopWithTheirObject) {
  Scene& s = LoadEmpty();
  GameObject& o = s.CreateObject("O");
  auto& c = o.AddComponent<Recorder>("O");
  std::vector<double> marks;
  Time::SetTimeScale(20.0f);
  c.StartRoutine(Waiter(marks));
  // Six frames also make just 0.1 s of real time, so the second wait of 0.5 s can't be over yet
  // and exactly two marks exist.
  engine->RunFrames(6);  // 2 s of game time
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_GE(marks[0], 1.5);
  EXPECT_LT(marks[0], 1.5 + 0.34);  // the first frame at or past 1.5 s
  // 40 frames are about 0.67 s of real time, enough for the 0.5 s wait. At scale 20 a game-time
  // wait would have ended within two frames, and the bounds below would catch that.
  engine->RunFrames(40);
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_GE(marks[2] - marks[1], 0.5 - 1e-6);
  EXPECT_LT(marks[2] - marks[1], 0.5 + 1.0 / 60.0 + 1e-6);

  std::vector<double> stopped;
  c.StartRoutine(Waiter(stopped));
  // Deactivating ends the routine for good instead of suspending it, as the count of 0 shows.
  o.SetActive(false);
  engine->RunFrames(60);
  EXPECT_TRUE(stopped.empty());
  EXPECT_EQ(engine->Routines().Count(), 0u);
}

TEST_F(CoreTest, TimeScaleStopsFixedStepsAndGameTime) {
  Scene& s = LoadEmpty();
  s.CreateObject("O").AddComponent<Recorder>("O");
  Time::SetTimeScale(0.0f);
  engine->RunFrames(30);
  EXPECT_EQ(CountOf("O:FixedUpdate"), 0u);
  EXPECT_DOUBLE_EQ(Time::GameTime(), 0.0);
  // Real time keeps running at scale 0: 30 frames of 1/60 s are 0.5 s.
  EXPECT_NEAR(Time::RealTime(), 0.5, 1e-9);
  Time::SetTimeScale(1.0f);
  engine->RunFrames(60);
  // One second of game time holds 50 fixed steps of 0.02 s; the margin of one allows for rounding
  // in the accumulated time.
  EXPECT_NEAR(static_cast<double>(CountOf("O:FixedUpdate")), 50.0, 1.0);
}

TEST(RandomTest, SameSeedSameSequenceAndRangesStayInBounds) {
  Random::Seed(42);
  std::vector<int> a;
  for (int i = 0; i < 100; ++i) a.push_back(Random::Range(1, 17));
  Random::Seed(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(1, 17), a[static_cast<size_t>(i)]);
  // The integer range excludes its upper end, so values run from 1 to 16. The vector has room for
  // 17 as well.
  std::vector<int> seen(18, 0);
  for (int i = 0; i < 20000; ++i) {
    int v = Random::Range(1, 17);
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 17);
    seen[static_cast<size_t>(v)]++;
  }
  // 20000 draws over 16 values average 1250 each, so 1000 leaves room for chance yet catches a
  // value that is clearly favoured less. The sequence continues from the fixed seed, so the result
  // does not vary between runs.
  for (int v = 1; v < 17; ++v) EXPECT_GT(seen[static_cast<size_t>(v)], 1000);
  // An empty range returns its lower bound, so callers need no check of their own.
  EXPECT_EQ(Random::Range(5, 5), 5);
  float f = Random::Range(2.0f, 3.0f);
  EXPECT_GE(f, 2.0f);
  EXPECT_LE(f, 3.0f);
}

TEST(LogTest, MemorySinkKeepsLinesExactly) {
  Log::SetConsole(false);
  // The log is shared by the whole process, so lines left by earlier tests would upset the exact
  // counts below.
  Log::ClearMemory();
  Log::Info("选中");
  Log::Info("选中");
  Log::Warning("There is something wrong about pool! X");
  EXPECT_EQ(Log::Count("选中"), 2u);
  EXPECT_TRUE(Log::Contains("wrong about pool"));
  // A warning is stored as its bare text, with no level or time added, so tests can compare
  // complete lines.
  EXPECT_EQ(Log::Lines().back(), "There is something wrong about pool! X");
}

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test runs that go on side by side out of each other's
    // folders.
    dir = std::filesystem::temp_directory_path() / ("brindle-core-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A crashed run whose process id has come round again could have left files here, and several
    // tests count the entries in the folder.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(FileTest, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
  auto p = dir / "GameData.txt";
  ASSERT_TRUE(WriteFileAtomic(p, "first", false));
  ASSERT_TRUE(WriteFileAtomic(p, "second", true));
  EXPECT_EQ(*ReadFile(p), "second");
  // Counts the folder's entries: the target alone must remain after two writes.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
  // A leftover temporary from a killed run is never opened, nor a link planted under an old name.
  { std::ofstream(dir / "GameData.txt.tmp") << "torn"; }
  ASSERT_TRUE(WriteFileAtomic(p, "third", false));
  EXPECT_EQ(*ReadFile(p), "third");
  // The leftover file keeps its text, which shows that the write used a different temporary name.
  EXPECT_EQ(*ReadFile(dir / "GameData.txt.tmp"), "torn");
}

TEST_F(FileTest, FailedWriteKeepsTheOldFileAndSaysWhy) {
  auto p = dir / "GameData.txt";
  ASSERT_TRUE(WriteFileAtomic(p, "kept", false));
  std::string error;
  // The parent folder does not exist, and the write reports this instead of creating it.
  EXPECT_FALSE(WriteFileAtomic(dir / "missing-dir" / "x.txt", "y", false, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(*ReadFile(p), "kept");
  std::filesystem::create_directories(dir / "adir");
  EXPECT_FALSE(ReadFile(dir / "adir", 100, &error).has_value());
  EXPECT_NE(error.find("not a regular file"), std::string::npos);
  // The file holds 4 bytes and the limit is 2, so the read fails outright and does not return the
  // first part.
  EXPECT_FALSE(ReadFile(p, 2, &error).has_value());
}

TEST_F(FileTest, RewrittenFileOverwritesInPlaceOnlyWhileItIsTheSameFileOfTheSameLength) {
  auto p = dir / "GameData.txt";
  // Gives the file's identity, or 0 if it can't be read. An equal number before and after a write
  // means the same file was overwritten; a replacement by rename would bring in a different file.
  auto inode = [&] {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? static_cast<unsigned long long>(st.st_ino) : 0ull;
  };
  // One object is used throughout, because what is tested is what it remembers from its last
  // write: the path, the file and the length.
  RewrittenFile file;
  ASSERT_TRUE(file.Write(p, "{\"a\":1}", false));
  const auto first = inode();
  // Same length: the same file, new text.
  ASSERT_TRUE(file.Write(p, "{\"a\":2}", false));
  EXPECT_EQ(*ReadFile(p), "{\"a\":2}");
  EXPECT_EQ(inode(), first);
  // Shorter, longer or durable: replaced whole, never a tail of the old text.
  struct Case {
    const char* text;
    bool durable;
  };
  // The last two texts are both 14 bytes long, so the third case differs from an in-place write
  // just by being durable.
  for (const Case& c : {Case{"{}", false}, Case{"{\"long\":12345}", false}, Case{"{\"long\":54321}", true}}) {
    ASSERT_TRUE(file.Write(p, c.text, c.durable)) << c.text;
    EXPECT_EQ(*ReadFile(p), c.text);
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
  // Someone else replaced the file: the next write lands in the new one, not the old inode.
  { std::ofstream(dir / "other") << "{\"long\":99999}"; }
  // The replacement has the same 14 bytes as the last text written, so length alone would not
  // reveal the swap. A write to the old file would leave 99999 at this path.
  std::filesystem::rename(dir / "other", p);
  ASSERT_TRUE(file.Write(p, "{\"long\":11111}", false));
  EXPECT_EQ(*ReadFile(p), "{\"long\":11111}");
  // Removed: written again.
  std::filesystem::remove(p);
  // Also 14 bytes, so the missing file has to be noticed; writing into the removed one would leave
  // nothing at the path.
  ASSERT_TRUE(file.Write(p, "{\"long\":22222}", false));
  EXPECT_EQ(*ReadFile(p), "{\"long\":22222}");
  // Another path: that file gets the text, the first keeps its own.
  auto q = dir / "Other.txt";
  // The length matches once more, so the path itself must be part of the check or this text would
  // end up in the first file.
  ASSERT_TRUE(file.Write(q, "{\"long\":33333}", false));
  EXPECT_EQ(*ReadFile(q), "{\"long\":33333}");
  EXPECT_EQ(*ReadFile(p), "{\"long\":22222}");
}

TEST_F(FileTest, RewrittenFileThatCannotBeReplacedKeepsTheOldText) {
  auto p = dir / "GameData.txt";
  RewrittenFile file;
  ASSERT_TRUE(file.Write(p, "old", false));
  std::string error;
  {
    testsupport::FullDisk full;  // the temporary cannot be written
    // The text is longer than "old", which forces a full replacement through a temporary; an equal
    // length would have been written in place.
    EXPECT_FALSE(file.Write(p, "longer than the disk", false, &error));
  }
  // The message names the temporary, whose name is the target's name followed by a dot and more.
  EXPECT_NE(error.find("GameData.txt."), std::string::npos) << error;
  EXPECT_EQ(*ReadFile(p), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1)
      << "the failed temporary is removed";
}

TEST_F(FileTest, DataDirPrefersTheOverrideAndIsCreated) {
  Paths::SetDataDir(dir / "data");
  EXPECT_EQ(Paths::DataDir(), dir / "data");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "data"));
  // Drops the override, which would otherwise win over the environment variables tried next.
  Paths::Reset();
  ::setenv("BRINDLE_DATA_DIR", (dir / "env").c_str(), 1);
  EXPECT_EQ(Paths::DataDir(), dir / "env");
  ::unsetenv("BRINDLE_DATA_DIR");
  ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
  // There is no Reset between these lookups, so the environment has to be read again on each call.
  // The application's folder is added below this variable's path, while the one tested before it
  // is used as it stands.
  EXPECT_EQ(Paths::DataDir(), dir / "xdg" / "brindle");
  ::unsetenv("XDG_DATA_HOME");
}

TEST_F(FileTest, WithoutHomeTheDataDirIsTheAccountsHomeAndSaysSo) {
  const char* home = std::getenv("HOME");
  // Copied into a string because the pointer from getenv may stop being valid once the variable is
  // changed.
  const std::string savedHome = home ? home : "";
  ::unsetenv("BRINDLE_DATA_DIR");
  ::unsetenv("XDG_DATA_HOME");
  Paths::Reset();
  ::setenv("HOME", (dir / "home").c_str(), 1);
  EXPECT_EQ(Paths::DataDir(), dir / "home" / ".local" / "share" / "brindle");
  EXPECT_EQ(Paths::DataDirNote(), "") << "a folder the player's environment names needs no note";

  ::unsetenv("HOME");
  // The folder and its note are both fetched while HOME is missing, and HOME is put back before
  // the checks, so later tests find the environment as it was.
  const std::filesystem::path chosen = Paths::DataDir();
  const std::string note = Paths::DataDirNote();
  if (home) ::setenv("HOME", savedHome.c_str(), 1);
  EXPECT_NE(chosen, std::filesystem::current_path() / "brindle-data") << "not quietly in the current folder";
  EXPECT_EQ(chosen.filename(), "brindle");
  EXPECT_NE(note.find("HOME is not set"), std::string::npos) << note;
  EXPECT_NE(note.find(chosen.string()), std::string::npos) << note;
  EXPECT_NE(note.find("--data-dir"), std::string::npos) << note;
}

TEST(JsonTest, CompactOrderedDumpAndSafeParse) {
  Json j;
  j["totalMoney"] = 10;
  j["levelCount"] = 2;
  j["AllSo"]["AISO"]["instanceID"] = 1;
  // Keys come out in the order they were added; sorted output would put "AllSo" first.
  EXPECT_EQ(DumpJson(j), R"({"totalMoney":10,"levelCount":2,"AllSo":{"AISO":{"instanceID":1}}})");
  std::string error;
  EXPECT_FALSE(ParseJson("{\"a\":", &error).has_value());
  EXPECT_FALSE(error.empty());
  // Deep nesting must come back as an ordinary error and not exhaust the stack.
  EXPECT_FALSE(ParseJson(std::string(10000, '['), &error).has_value());
  EXPECT_TRUE(ParseJson("[[[1]]]").has_value());
  // These two bytes are not valid UTF-8, and dumping them must still produce text instead of
  // throwing.
  EXPECT_NO_THROW(DumpJson(Json(std::string("\xff\xfe"))));
}

TEST_F(CoreTest, AQuickTapShowsAHeldFrameThenARelease) {
  LoadEmpty();
  Input::QueueDown({100, 200});
  // Press and release are queued before the same frame. Applied together they would cancel out and
  // code that polls once per frame would miss the tap, so the release waits for the next frame.
  Input::QueueUp({100, 200});
  engine->Step(1.0 / 60.0);
  EXPECT_TRUE(Input::Held());
  EXPECT_TRUE(Input::Pressed());
  EXPECT_FALSE(Input::Released());
  engine->Step(1.0 / 60.0);
  EXPECT_FALSE(Input::Held());
  EXPECT_TRUE(Input::Released());
  // The position stays readable in the release frame, when the pointer is already up, so a release
  // handler can still tell where the tap was.
  EXPECT_EQ(Input::PointerPosition(), Vec2(100, 200));
  engine->Step(1.0 / 60.0);
  EXPECT_FALSE(Input::Released());
}

}  // namespace
