// Physics in a live scene: collider registration, ray casts with layer masks,
// trigger stays, and dynamic bodies falling and resting.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplinePath.h"

using namespace engine;

namespace {

// Counts the trigger stays its object hears, by the other side's object name.
struct StayCounter : Component {
  // One entry per call, in the order heard, so repeated stays with the same object show up as
  // repeated names.
  std::vector<std::string> others;
  // The name is stored as text during the call, so it can still be read after the other object is
  // gone.
  void OnTriggerStay(Collider& other) override { others.push_back(other.Owner().Name()); }
  size_t CountOf(const std::string& name) const {
    return static_cast<size_t>(std::count(others.begin(), others.end(), name));
  }
};

class PhysicsTest : public testsupport::EngineFixture {
 protected:
  // Looked up on each call, because several tests reload the scene between cases and a kept
  // reference would point at the one before.
  Scene& S() { return engine->ActiveScene(); }
  physics::World& W() { return engine->Physics(); }

  // Layer and position are set before the collider is added, so it starts out in its final place.
  // The size is the full edge length: a default box at height 0 has its top at 0.5.
  GameObject& BoxAt(const std::string& name, Vec3 pos, Vec3 size = Vec3(1.0f), bool trigger = false, int layer = 0) {
    GameObject& o = S().CreateObject(name);
    o.SetLayer(layer);
    o.GetTransform().SetPosition(pos);
    o.AddComponent<BoxCollider>(BoxColliderDesc{.size = size, .isTrigger = trigger});
    return o;
  }
  GameObject& BallAt(const std::string& name, Vec3 pos, float radius = 0.5f, bool trigger = false) {
    GameObject& o = S().CreateObject(name);
    o.GetTransform().SetPosition(pos);
    o.AddComponent<SphereCollider>(SphereColliderDesc{.radius = radius, .isTrigger = trigger});
    return o;
  }
  // A ray straight down from high above `x`.
  static Ray Down(float x = 0.0f) { return Ray{Vec3(x, 100.0f, 0.0f), Vec3(0, -1, 0)}; }
};

}  // namespace

TEST_F(PhysicsTest, CollidersRegisterWhileActiveAndEnabled) {
  GameObject& box = BoxAt("Box", Vec3(0.0f));
  auto* col = box.GetComponent<BoxCollider>();
  EXPECT_TRUE(col->IsInWorld());
  EXPECT_EQ(W().ColliderCount(), 1u);
  // Disabling the collider and deactivating its object are separate switches, and either one alone
  // takes the collider out of the world.
  col->SetEnabled(false);
  EXPECT_FALSE(col->IsInWorld());
  col->SetEnabled(true);
  box.SetActive(false);
  EXPECT_EQ(W().ColliderCount(), 0u);
  box.SetActive(true);
  EXPECT_EQ(W().ColliderCount(), 1u);
  Destroy(box);
  // Destruction waits for the end of the frame, so a step is needed before the count drops.
  engine->Step(1.0 / 60.0);
  EXPECT_EQ(W().ColliderCount(), 0u);
}

TEST_F(PhysicsTest, TemplateCollidersNeverRegisterButTheirCopiesDo) {
  // This scene is held beside the engine's active one. Components added in it exist and can be
  // copied, but do not take part in physics.
  Scene templates("Templates", -1, false);
  GameObject& templ = templates.CreateObject("Item");
  templ.AddComponent<SphereCollider>();
  templ.AddComponent<Rigidbody>();
  EXPECT_EQ(W().ColliderCount(), 0u);
  EXPECT_EQ(W().BodyCount(), 0u);
  EXPECT_FALSE(physics::Raycast(Down()));

  // The copy is made in the active scene, so its collider and body register, while the template
  // stays out.
  GameObject& copy = S().Instantiate(templ, Vec3(0, 0, 0), QuatIdentity());
  EXPECT_EQ(W().ColliderCount(), 1u);
  EXPECT_EQ(W().BodyCount(), 1u);
  physics::RaycastHit hit;
  ASSERT_TRUE(physics::Raycast(Down(), physics::kInfinity, physics::kAllLayers, hit));
  EXPECT_EQ(hit.gameObject, &copy);
  EXPECT_FALSE(templ.GetComponent<SphereCollider>()->IsInWorld());
}

TEST_F(PhysicsTest, RaycastLayerMasks) {
  BoxAt("OnLayer0", Vec3(0, 0, 0), Vec3(1), false, 0);
  BoxAt("OnLayer2", Vec3(3, 0, 0), Vec3(1), false, physics::kIgnoreRaycastLayer);
  BoxAt("OnLayer6", Vec3(6, 0, 0), Vec3(1), false, 6);
  // The boxes are 1 wide and 3 apart, so a ray at a given x can meet one of them at most, and the
  // mask alone decides the result.
  struct Case {
    float x;
    uint32_t mask;
    const char* expected;  // nullptr: no hit
  };
  // A set bit lets the layer of that number be hit, bits may be combined, and a mask of 0 hits
  // nothing.
  const Case cases[] = {
      {0, physics::kDefaultRaycastLayers, "OnLayer0"},
      {3, physics::kDefaultRaycastLayers, nullptr},  // the default mask leaves out layer 2
      {3, physics::kAllLayers, "OnLayer2"},
      {3, physics::LayerBit(2), "OnLayer2"},
      {6, physics::kDefaultRaycastLayers, "OnLayer6"},
      {6, physics::LayerBit(5), nullptr},
      {6, physics::LayerBit(6) | physics::LayerBit(0), "OnLayer6"},
      {0, 0u, nullptr},
  };
  for (const auto& c : cases) {
    physics::RaycastHit hit;
    bool got = physics::Raycast(Down(c.x), physics::kInfinity, c.mask, hit);
    ASSERT_EQ(got, c.expected != nullptr) << "x=" << c.x << " mask=" << c.mask;
    if (got) {
      EXPECT_EQ(hit.gameObject->Name(), c.expected);
    }
  }
}

TEST_F(PhysicsTest, RaycastHitsTriggersButNotDisabledOrInactive) {
  GameObject& trigger = BoxAt("Trigger", Vec3(0, 0, 0), Vec3(1), true);
  GameObject& disabled = BoxAt("Disabled", Vec3(3, 0, 0));
  disabled.GetComponent<BoxCollider>()->SetEnabled(false);
  GameObject& parent = S().CreateObject("Parent");
  GameObject& inactiveChild = BoxAt("Child", Vec3(6, 0, 0));
  // The parent stands at the origin, so the child remains at x = 6.
  inactiveChild.GetTransform().SetParent(&parent.GetTransform());
  // The child's own active flag stays on; an inactive parent is enough to take its collider out.
  parent.SetActive(false);

  physics::RaycastHit hit;
  ASSERT_TRUE(physics::Raycast(Down(0), physics::kInfinity, physics::kDefaultRaycastLayers, hit));
  EXPECT_EQ(hit.gameObject, &trigger);
  EXPECT_FALSE(physics::Raycast(Down(3)));
  EXPECT_FALSE(physics::Raycast(Down(6)));

  // Switching the parent back on must register the child's collider again without touching the
  // child.
  parent.SetActive(true);
  ASSERT_TRUE(physics::Raycast(Down(6), physics::kInfinity, physics::kDefaultRaycastLayers, hit));
  EXPECT_EQ(hit.gameObject, &inactiveChild);
}

TEST_F(PhysicsTest, RaycastReportsTheNearestOfSeveral) {
  // Created far to near, so the nearest is not the first registered.
  BoxAt("Far", Vec3(0, 0, 30));
  BallAt("Middle", Vec3(0, 0, 20), 1.0f);
  GameObject& nearBox = BoxAt("Near", Vec3(0, 0, 10), Vec3(2));
  // The body is there so that the hit has a rigidbody to report. Being kinematic, it does not
  // fall.
  Rigidbody& body = nearBox.AddComponent<Rigidbody>(RigidbodyDesc{.isKinematic = true});

  physics::RaycastHit hit;
  // The direction is 5 long, yet distances are in world units: the box face at z = 10 - 1 is
  // reported at 9, not at 9 / 5.
  Ray ray{Vec3(0, 0, 0), Vec3(0, 0, 5)};  // not unit length on purpose
  ASSERT_TRUE(physics::Raycast(ray, physics::kInfinity, physics::kDefaultRaycastLayers, hit));
  EXPECT_EQ(hit.gameObject, &nearBox);
  EXPECT_EQ(hit.transform, &nearBox.GetTransform());
  EXPECT_EQ(hit.collider, nearBox.GetComponent<BoxCollider>());
  EXPECT_EQ(hit.rigidbody, &body);
  EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
  EXPECT_NEAR(hit.point.z, 9.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);

  // With the near box out of the way the ball is next, with its surface at 20 - 1 = 19. It has no
  // body, so the rigidbody must be null and not left over from the previous hit.
  nearBox.SetActive(false);
  ASSERT_TRUE(physics::Raycast(ray, physics::kInfinity, physics::kDefaultRaycastLayers, hit));
  EXPECT_EQ(hit.gameObject->Name(), "Middle");
  EXPECT_NEAR(hit.distance, 19.0f, 1e-4f);
  EXPECT_EQ(hit.rigidbody, nullptr);
  // Too short to reach it.
  EXPECT_FALSE(physics::Raycast(ray, 18.5f, physics::kDefaultRaycastLayers, hit));
}

TEST_F(PhysicsTest, RaycastFromInsideAColliderLooksPastIt) {
  // An item casting along its own up axis must not see its own collider.
  GameObject& self = BoxAt("Self", Vec3(0, 0, 0));
  BoxAt("Ahead", Vec3(0, 1.2f, 0));
  physics::RaycastHit hit;
  Ray up{self.GetTransform().Position(), self.GetTransform().Up()};
  // The ray starts at the centre of its own box and passes out through the top. The next box
  // begins at 1.2 - 0.5 = 0.7, within a reach of 1 but beyond the 0.6 tried last.
  ASSERT_TRUE(physics::Raycast(up, 1.0f, physics::kDefaultRaycastLayers, hit));
  EXPECT_EQ(hit.gameObject->Name(), "Ahead");
  EXPECT_NEAR(hit.distance, 0.7f, 1e-4f);
  EXPECT_FALSE(physics::Raycast(up, 0.6f));
}

TEST_F(PhysicsTest, RaycastFollowsTransformMovesWithoutAStep) {
  GameObject& box = BoxAt("Box", Vec3(0, 0, 0));
  box.GetTransform().SetPosition(Vec3(5, 0, 0));
  // Scaled to 4 wide and centred at x = 5, the box spans 3 to 7, so a ray at 3.1 hits by the scale
  // and one at 0 finds the old place empty. No step runs in between.
  box.GetTransform().SetLocalScale(Vec3(4, 1, 1));
  EXPECT_FALSE(physics::Raycast(Down(0)));
  EXPECT_TRUE(physics::Raycast(Down(3.1f)));
  EXPECT_FALSE(physics::Raycast(Ray{Vec3(0.0f), Vec3(0.0f)}));  // zero direction
}

// The flags say which side is a trigger and which has a body, and whether the two overlap;
// expectStay holds for both sides alike.
struct StayCase {
  const char* name;
  bool aTrigger;
  bool aBody;
  bool bTrigger;
  bool bBody;
  bool overlapping;
  bool expectStay;
};

TEST_F(PhysicsTest, TriggerStayNeedsATriggerAndABody) {
  // A stay needs an overlap, at least one trigger and at least one body. The body may be on either
  // side, even on the trigger itself, and two solid bodies produce none.
  const StayCase cases[] = {
      {"trigger and body", true, false, false, true, true, true},
      {"body is the trigger", false, false, true, true, true, true},
      {"two triggers, one body", true, false, true, true, true, true},
      {"two bodies, one trigger", true, true, false, true, true, true},
      {"trigger without any body", true, false, false, false, true, false},
      {"two triggers without body", true, false, true, false, true, false},
      {"two solid bodies", false, true, false, true, true, false},
      {"trigger and body apart", true, false, false, true, false, false},
  };
  for (const auto& c : cases) {
    GameObject& a = BoxAt("A", Vec3(0, 0, 0), Vec3(1), c.aTrigger);
    // The ball's radius is 0.5 and the box face is at 0.5, so a centre at 0.6 overlaps and one at
    // 3 is well clear.
    GameObject& b = BallAt("B", Vec3(c.overlapping ? 0.6f : 3.0f, 0, 0), 0.5f, c.bTrigger);
    for (auto [obj, body] : {std::pair{&a, c.aBody}, std::pair{&b, c.bBody}}) {
      if (body) obj->AddComponent<Rigidbody>(RigidbodyDesc{.isKinematic = true});
    }
    auto& aStay = a.AddComponent<StayCounter>();
    auto& bStay = b.AddComponent<StayCounter>();
    // The world is stepped directly, so the number of steps is exact. Two steps must give two
    // stays each, since a stay repeats for as long as the overlap lasts.
    W().Step(0.02f);
    W().Step(0.02f);
    size_t expected = c.expectStay ? 2u : 0u;
    EXPECT_EQ(aStay.CountOf("B"), expected) << c.name;
    EXPECT_EQ(bStay.CountOf("A"), expected) << c.name;
    EXPECT_EQ(aStay.others.size(), expected) << c.name;
    // The cases share one scene, so each pair is switched off before the next is built in the same
    // spot.
    a.SetActive(false);
    b.SetActive(false);
  }
}

TEST_F(PhysicsTest, TriggerStayRunsOncePerFixedStepInTheFrameLoop) {
  BoxAt("Segment", Vec3(0, 0, 0), Vec3(2, 0.2f, 2), true);
  // The ball's bottom at 0.05 lies below the segment's top at 0.1, and without gravity it keeps
  // that overlap for the whole run.
  GameObject& item = BallAt("Item", Vec3(0, 0.3f, 0), 0.25f);
  item.AddComponent<Rigidbody>(RigidbodyDesc{.useGravity = false});
  auto& stay = item.AddComponent<StayCounter>();
  engine->RunFrames(60);  // one second: 50 fixed steps of 0.02 s
  EXPECT_EQ(stay.CountOf("Segment"), 50u);
  item.GetTransform().SetPosition(Vec3(10, 0, 0));
  // Several fixed steps fall within these 6 frames, and the item, now 10 away, must hear nothing
  // in them.
  engine->RunFrames(6);
  EXPECT_EQ(stay.CountOf("Segment"), 50u);
}

TEST_F(PhysicsTest, CollidersOfOneBodyDoNotTriggerEachOther) {
  GameObject& item = BoxAt("Item", Vec3(0, 0, 0));
  item.AddComponent<Rigidbody>(RigidbodyDesc{.isKinematic = true});
  GameObject& sensor = BallAt("Sensor", Vec3(0, 0, 0), 1.0f, true);
  // As a child of the item, the sensor belongs to the item's body. Both colliders share a centre,
  // and without that common body the trigger would report the overlap.
  sensor.GetTransform().SetParent(&item.GetTransform());
  auto& itemStay = item.AddComponent<StayCounter>();
  auto& sensorStay = sensor.AddComponent<StayCounter>();
  W().Step(0.02f);
  EXPECT_TRUE(itemStay.others.empty());
  EXPECT_TRUE(sensorStay.others.empty());
}

TEST_F(PhysicsTest, ChildColliderOverlapsReachTheBodyObjectToo) {
  BoxAt("Zone", Vec3(0, 0, 0), Vec3(2), true);
  GameObject& body = S().CreateObject("Body");
  body.GetTransform().SetPosition(Vec3(0, 0, 0));
  body.AddComponent<Rigidbody>(RigidbodyDesc{.isKinematic = true});
  // The collider sits on the child and the body on its parent, so one overlap with the zone has
  // two listeners on this side: the collider's own object and the body's object.
  GameObject& part = BallAt("Part", Vec3(0.5f, 0, 0));
  part.GetTransform().SetParent(&body.GetTransform());
  auto& bodyStay = body.AddComponent<StayCounter>();
  auto& partStay = part.AddComponent<StayCounter>();
  W().Step(0.02f);
  EXPECT_EQ(partStay.CountOf("Zone"), 1u);
  EXPECT_EQ(bodyStay.CountOf("Zone"), 1u);
}

namespace {

// Belt-joining shape: takes the item under the segment that it overlaps, then
// on the next stay disables the other side.
struct Reparenter : Component {
  int calls = 0;
  void OnTriggerStay(Collider& other) override {
    // Calls are counted even when the object already has a parent, so the count shows how often
    // the pair was delivered.
    ++calls;
    if (GetTransform().Parent() == nullptr) {
      GetTransform().SetParent(&other.GetTransform());
    }
  }
};

struct Killer : Component {
  void OnTriggerStay(Collider& other) override {
    Destroy(other.Owner());
    // Destroy takes effect at the end of the frame. Disabling the collider as well takes it out of
    // the world at once, in the middle of the step.
    other.SetEnabled(false);
  }
};

}  // namespace

TEST_F(PhysicsTest, CallbacksMayReparentDisableOrDestroy) {
  GameObject& segment = BoxAt("Segment", Vec3(0, 0, 0), Vec3(2), true);
  GameObject& item = BallAt("Item", Vec3(0, 0, 0));
  item.AddComponent<Rigidbody>(RigidbodyDesc{.isKinematic = true});
  auto& rep = item.AddComponent<Reparenter>();
  W().Step(0.02f);
  EXPECT_EQ(item.GetTransform().Parent(), &segment.GetTransform());
  // Changing the parent during the callback must not cause the same pair to be delivered again
  // within the step.
  EXPECT_EQ(rep.calls, 1);

  // A trigger that kills every body it touches: the first pair's callback
  // removes the victim, so the victim's own side of the pair is skipped.
  GameObject& killerZone = BoxAt("Killer", Vec3(20, 0, 0), Vec3(4), true);
  killerZone.AddComponent<Killer>();
  // A Ref tests false once its object is gone, so the victims can be asked about safely after they
  // are destroyed.
  std::vector<Ref<GameObject>> victims;
  for (int i = 0; i < 3; ++i) {
    // The victims stand at x = 19, 20 and 21, inside the zone's 18 to 22, so one step has three
    // pairs to deliver while colliders keep dropping out.
    GameObject& v = BallAt("Victim", Vec3(19.0f + static_cast<float>(i), 0, 0));
    v.AddComponent<Rigidbody>(RigidbodyDesc{.isKinematic = true});
    v.AddComponent<StayCounter>();
    victims.emplace_back(v);
  }
  // Stepping the world alone does not end the frame: the victims' colliders are out, but the
  // objects still exist until the engine's step below.
  W().Step(0.02f);
  for (auto& v : victims) {
    ASSERT_TRUE(v);  // destruction waits for the end of the frame
    EXPECT_FALSE(v->GetComponent<SphereCollider>()->IsInWorld());
  }
  engine->Step(1.0 / 60.0);
  for (auto& v : victims) EXPECT_FALSE(v);
  EXPECT_TRUE(killerZone.GetComponent<BoxCollider>()->IsInWorld());
}

TEST_F(PhysicsTest, DynamicBodyDropsOntoABoxAndRests) {
  // Floor top at y = 0; a trigger plate halfway down must not catch the body.
  BoxAt("Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
  // The plate's top is at 2.05, so a body stopped by it would rest at 2.55 instead of 0.5.
  BoxAt("TriggerPlate", Vec3(0, 2.0f, 0), Vec3(10, 0.1f, 10), true);
  GameObject& ball = BallAt("Ball", Vec3(0.3f, 5.0f, 0.2f), 0.5f);
  Rigidbody& body = ball.AddComponent<Rigidbody>();

  float lastY = ball.GetTransform().Position().y;
  bool monotonic = true;
  // The drop of 4.5 takes a little under one second, so two seconds leave time to settle. Tracking
  // the height in each frame catches a bounce or an upward correction that the end position would
  // hide.
  for (int i = 0; i < 120; ++i) {
    engine->Step(1.0 / 60.0);
    float y = ball.GetTransform().Position().y;
    if (y > lastY + 1e-6f) monotonic = false;
    lastY = y;
  }
  EXPECT_TRUE(monotonic);
  // The ball's radius of 0.5 above a floor top of 0 gives the resting height.
  EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 1e-4f);
  EXPECT_NEAR(ball.GetTransform().Position().x, 0.3f, 1e-6f);
  EXPECT_TRUE(body.IsGrounded());
  EXPECT_NEAR(glm::length(body.velocity), 0.0f, 1e-6f);

  // Still resting after many more steps (no jitter, no sinking).
  engine->RunFrames(120);
  EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 1e-4f);

  // Take the floor away: it falls again.
  Destroy(*S().Find("Floor"));
  // Half a second of free fall is about 1.2, enough to carry the ball's centre from 0.5 to below
  // 0. It also shows that a resting body notices when its support goes.
  engine->RunFrames(30);
  EXPECT_LT(ball.GetTransform().Position().y, 0.0f);
  EXPECT_FALSE(body.IsGrounded());
}

TEST_F(PhysicsTest, BodyFallsFreelyByGravity) {
  GameObject& ball = BallAt("Ball", Vec3(0, 100, 0));
  Rigidbody& body = ball.AddComponent<Rigidbody>();
  // The velocity is updated before the position, so the fall is a little longer than the formula:
  // 9.81 * 0.02 * 0.02 * (1 + 2 + ... + 50) is about 5.00 against 4.905, inside the 0.2 allowed.
  for (int i = 0; i < 50; ++i) W().Step(0.02f);
  // One second of semi-implicit Euler: v = g t exactly, y within a step of 1/2 g t^2.
  EXPECT_NEAR(body.velocity.y, -9.81f, 1e-3f);
  float fallen = 100.0f - ball.GetTransform().Position().y;
  EXPECT_NEAR(fallen, 0.5f * 9.81f, 0.2f);
}

TEST_F(PhysicsTest, KinematicAndWeightlessBodiesStayPut) {
  BoxAt("Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
  GameObject& kin = BoxAt("Kinematic", Vec3(0, 3, 0));
  kin.AddComponent<Rigidbody>(RigidbodyDesc{.isKinematic = true});
  GameObject& floating = BoxAt("Floating", Vec3(2, 3, 0));
  floating.AddComponent<Rigidbody>(RigidbodyDesc{.useGravity = false});
  // The box is placed with its bottom exactly on the floor's top, so gravity acts on it while its
  // sideways speed of 1 carries it from -2 to -1 in one second.
  GameObject& sliding = BoxAt("Sliding", Vec3(-2, 0.5f, 0));
  sliding.AddComponent<Rigidbody>(RigidbodyDesc{.velocity = Vec3(1, 0, 0)});
  engine->RunFrames(60);
  EXPECT_FLOAT_EQ(kin.GetTransform().Position().y, 3.0f);
  EXPECT_FLOAT_EQ(floating.GetTransform().Position().y, 3.0f);
  // No lateral response: the resting box slides on at its own speed.
  EXPECT_NEAR(sliding.GetTransform().Position().x, -1.0f, 1e-3f);
  EXPECT_NEAR(sliding.GetTransform().Position().y, 0.5f, 1e-4f);
}

TEST_F(PhysicsTest, BodyRestsOnARotatedAndScaledBoxOfItsChildren) {
  // The body's solid colliders are on a child object; the support is a
  // scaled box. The body lands when its lowest collider reaches the top.
  GameObject& floor = BoxAt("Floor", Vec3(0, 1.0f, 0));
  // The box is 1 high before scaling, so a scale of 2 around the centre at y = 1 puts the top at
  // 2.
  floor.GetTransform().SetLocalScale(Vec3(6, 2, 6));  // top at y = 2
  GameObject& body = S().CreateObject("Body");
  body.GetTransform().SetPosition(Vec3(0, 6, 0));
  body.AddComponent<Rigidbody>();
  GameObject& foot = BoxAt("Foot", Vec3(0, 5, 0), Vec3(1, 0.5f, 1));  // 1 below the body
  // Parenting keeps the foot's world position, so it hangs 1 below the body. With half its height
  // at 0.25 it comes to rest at 2.25 and holds the body at 3.25.
  foot.GetTransform().SetParent(&body.GetTransform());
  engine->RunFrames(120);
  EXPECT_NEAR(foot.GetTransform().Position().y, 2.25f, 1e-4f);
  EXPECT_NEAR(body.GetTransform().Position().y, 3.25f, 1e-4f);
}

namespace {

// Joins the first free "Conveyor" trigger it overlaps, as a dropped item does.
struct Joiner : Component {
  void OnTriggerStay(Collider& other) override {
    // An item that already has a parent stays with it, so later overlaps cannot move it to another
    // segment.
    if (GetTransform().Parent() || !other.Owner().CompareTag("Conveyor")) return;
    // A segment carries one item at a time; an occupied one is passed over.
    if (other.GetTransform().ChildCount() != 0) return;
    GetTransform().SetParent(&other.GetTransform());
  }
};

}  // namespace

TEST_F(PhysicsTest, DroppedItemFallsOntoAMovingSegmentAndRidesIt) {
  // The belt surface is a static floor; the segment is a trigger moved by a path.
  BoxAt("BeltFloor", Vec3(0, -0.5f, 0), Vec3(40, 1, 4));
  auto& path = S().CreateObject("Path").AddComponent<spline::SplinePath>(
      std::vector<Vec3>{{-10, 0.25f, 0}, {10, 0.25f, 0}}, false, spline::SplineMode::Straight);
  GameObject& segment = BoxAt("Segment", Vec3(0.0f), Vec3(1.5f, 0.5f, 1.5f), true);
  segment.SetTag("Conveyor");
  auto& follower = segment.AddComponent<spline::SplineFollower>();
  // One unit a second along x makes the expected places easy to follow: the segment starts at -10
  // and reaches -7 after the 180 frames run in all.
  follower.followSpeed = 1.0f;
  follower.Bind(path);

  // Falling from 2, the ball reaches the segment's top at 0.5 after about half a second. By then
  // the segment's centre is near -9.5, and its half width of 0.75 still covers x = -10.
  GameObject& item = BallAt("Item", Vec3(-10, 2.0f, 0), 0.25f);
  item.AddComponent<Rigidbody>();
  item.AddComponent<Joiner>();
  engine->RunFrames(120);
  ASSERT_EQ(item.GetTransform().Parent(), &segment.GetTransform());
  EXPECT_NEAR(item.GetTransform().Position().y, 0.25f, 1e-4f);  // resting on the belt floor
  // It rides along at the spot where it joined.
  float offset = item.GetTransform().Position().x - segment.GetTransform().Position().x;
  // Joining keeps the item where it touched, so its offset lies within the segment's half width
  // instead of snapping to the centre.
  EXPECT_LT(std::fabs(offset), 0.75f);
  engine->RunFrames(60);
  EXPECT_NEAR(segment.GetTransform().Position().x, -7.0f, 1e-3f);
  // The item has moved along with its parent and kept its offset, while gravity and the floor go
  // on holding its height.
  EXPECT_NEAR(item.GetTransform().Position().x - segment.GetTransform().Position().x, offset, 1e-4f);
  EXPECT_NEAR(item.GetTransform().Position().y, 0.25f, 1e-4f);
}

TEST_F(PhysicsTest, DisabledBehavioursStillHearStaysButDisabledCollidersDoNot) {
  GameObject& zone = BoxAt("Zone", Vec3(0, 0, 0), Vec3(2), true);
  GameObject& item = BallAt("Item", Vec3(0, 0, 0));
  item.AddComponent<Rigidbody>(RigidbodyDesc{.isKinematic = true});
  auto& stay = item.AddComponent<StayCounter>();
  // The enabled flag of a listening component does not stop stays from reaching it; the flag of a
  // collider does, as the second half shows.
  stay.SetEnabled(false);  // may wake itself on an overlap
  W().Step(0.02f);
  EXPECT_EQ(stay.CountOf("Zone"), 1u);
  zone.GetComponent<BoxCollider>()->SetEnabled(false);
  W().Step(0.02f);
  EXPECT_EQ(stay.CountOf("Zone"), 1u);
}

// The World keeps world shapes, bounding spheres and body links between casts
// and steps. Every change that moves a shape must be seen by the very next
// ray cast and the very next step, even right after both have run.
TEST_F(PhysicsTest, CachedShapesFollowEveryChangeAtOnce) {
  struct Case {
    const char* name;
    // Builds the target somewhere that does not reach x = 10.
    std::function<GameObject&()> make;
    // Afterwards the target covers x = 10.
    std::function<void(GameObject&)> change;
  };
  // The targets are triggers, so the probe's body can hear them. Each change works on a different
  // input of the shape: turning the box 24 deep gives it -12 to 12 in x, a width of 12 around x =
  // 5 reaches from -1 to 11, and a radius of 6 there reaches 11.
  const Case cases[] = {
      {"moved", [&]() -> GameObject& { return BoxAt("Target", Vec3(0, 0, 0), Vec3(1), true); },
       [](GameObject& t) { t.GetTransform().SetPosition(Vec3(10, 0, 0)); }},
      {"rotated", [&]() -> GameObject& { return BoxAt("Target", Vec3(0, 0, 0), Vec3(1, 1, 24), true); },
       [](GameObject& t) { t.GetTransform().SetEulerAngles(Vec3(0, 90, 0)); }},
      {"rescaled", [&]() -> GameObject& { return BoxAt("Target", Vec3(5, 0, 0), Vec3(1), true); },
       [](GameObject& t) { t.GetTransform().SetLocalScale(Vec3(12, 1, 1)); }},
      {"reparented",
       [&]() -> GameObject& {
         // The holder waits at x = 10. Parenting with false keeps the local position, so a target
         // at local 0 jumps to the holder's place.
         GameObject& holder = S().CreateObject("Holder");
         holder.GetTransform().SetPosition(Vec3(10, 0, 0));
         return BoxAt("Target", Vec3(0, 0, 0), Vec3(1), true);
       },
       [&](GameObject& t) { t.GetTransform().SetParent(&S().Find("Holder")->GetTransform(), false); }},
      {"parent moved",
       [&]() -> GameObject& {
         GameObject& holder = S().CreateObject("Holder");
         GameObject& t = BoxAt("Target", Vec3(0, 0, 0), Vec3(1), true);
         // The holder is still at the origin here. Moving it later shifts the target without a
         // change to the target's own transform.
         t.GetTransform().SetParent(&holder.GetTransform());
         return t;
       },
       [&](GameObject& t) { t.GetTransform().Parent()->SetPosition(Vec3(10, 0, 0)); }},
      {"box resized", [&]() -> GameObject& { return BoxAt("Target", Vec3(5, 0, 0), Vec3(1), true); },
       [](GameObject& t) { t.GetComponent<BoxCollider>()->size = Vec3(12, 1, 1); }},
      {"centre shifted", [&]() -> GameObject& { return BoxAt("Target", Vec3(0, 0, 0), Vec3(1), true); },
       [](GameObject& t) { t.GetComponent<BoxCollider>()->center = Vec3(10, 0, 0); }},
      {"sphere grown", [&]() -> GameObject& { return BallAt("Target", Vec3(5, 0, 0), 0.5f, true); },
       [](GameObject& t) { t.GetComponent<SphereCollider>()->radius = 6.0f; }},
  };
  for (const auto& c : cases) {
    // A fresh scene removes the previous case's probe and target, which would otherwise be hit or
    // heard as well.
    engine->LoadSceneNow(0);
    // The probe gives the first cast something to hit at x = 10 and listens for stays. Its top at
    // 0.1 is below that of the changed targets, so a ray from above meets the target first.
    GameObject& probe = BallAt("Probe", Vec3(10, 0, 0), 0.1f);
    probe.AddComponent<Rigidbody>(RigidbodyDesc{.isKinematic = true});
    auto& stay = probe.AddComponent<StayCounter>();
    GameObject& target = c.make();
    const Collider* targetCollider = target.GetComponent<Collider>();

    // Warm every cache: a cast and a step with the target elsewhere.
    physics::RaycastHit hit;
    ASSERT_TRUE(physics::Raycast(Down(10), physics::kInfinity, physics::kAllLayers, hit)) << c.name;
    EXPECT_NE(hit.collider, targetCollider) << c.name;
    W().Step(0.02f);
    EXPECT_EQ(stay.CountOf("Target"), 0u) << c.name;

    c.change(target);
    // Casting straight after the change, with no step between, leaves the ray cast itself to
    // notice that the kept shape is out of date.
    ASSERT_TRUE(physics::Raycast(Down(10), physics::kInfinity, physics::kAllLayers, hit)) << c.name;
    EXPECT_EQ(hit.collider, targetCollider) << c.name;
    EXPECT_NEAR(hit.point.x, 10.0f, 1e-4f) << c.name;
    W().Step(0.02f);
    // The count was 0 before the change, so exactly one stay shows that the first step after it
    // already used the new shape.
    EXPECT_EQ(stay.CountOf("Target"), 1u) << c.name;
  }
}

TEST_F(PhysicsTest, AShapeThatOnlyMovedIsTheShapeMadeAfresh) {
  // A turned, stretched box and a scaled ball are cast at, moved (only
  // moved, then turned, then resized) and cast at again: each hit is exactly
  // the one the collider's freshly made shape gives.
  struct Step {
    const char* name;
    std::function<void(GameObject&)> change;
  };
  // The order matters: moves follow the first cast, the turn and the resize, so a shape that is
  // merely shifted must build on the latest turn and size, not on an older one.
  const Step steps[] = {
      {"moved", [](GameObject& o) { o.GetTransform().SetPosition(o.GetTransform().Position() + Vec3(0.37f, 0, 0.11f)); }},
      {"moved again", [](GameObject& o) { o.GetTransform().SetPosition(o.GetTransform().Position() - Vec3(0.2f, 0, 0.05f)); }},
      {"turned", [](GameObject& o) { o.GetTransform().SetEulerAngles(Vec3(10, 33, 0)); }},
      {"moved after the turn", [](GameObject& o) { o.GetTransform().SetPosition(o.GetTransform().Position() + Vec3(0.1f, 0, 0)); }},
      {"resized", [](GameObject& o) {
         // One list serves both kinds of target, and the collider that is absent comes back null
         // and is passed over.
         if (auto* box = o.GetComponent<BoxCollider>()) box->size = Vec3(1.5f, 0.7f, 2.5f);
         if (auto* ball = o.GetComponent<SphereCollider>()) ball->radius = 0.9f;
       }},
      {"moved after the resize", [](GameObject& o) { o.GetTransform().SetPosition(o.GetTransform().Position() + Vec3(0, 0, 0.3f)); }},
  };
  for (bool ball : {false, true}) {
    engine->LoadSceneNow(0);
    GameObject& o = ball ? BallAt("Target", Vec3(0.1f, 0, 0.2f), 0.6f) : BoxAt("Target", Vec3(0.1f, 0, 0.2f), Vec3(1, 0.5f, 2));
    o.GetTransform().SetEulerAngles(Vec3(0, 27, 5));
    o.GetTransform().SetLocalScale(Vec3(1.3f, 0.8f, 1.1f));
    const Collider& c = *o.GetComponent<Collider>();
    for (const Step& step : steps) {
      physics::RaycastHit hit;
      // This cast and the step after it make the world take up the shape as it is now, so the
      // change that follows meets kept data.
      ASSERT_TRUE(physics::Raycast(Down(0.15f), physics::kInfinity, physics::kAllLayers, hit)) << step.name;
      W().Step(0.02f);
      step.change(o);
      const Ray ray = Down(0.15f);
      ASSERT_TRUE(physics::Raycast(ray, physics::kInfinity, physics::kAllLayers, hit)) << step.name << " ball " << ball;
      physics::RayContact fresh;
      // The reference is worked out from the collider's present transform and settings, apart from
      // what the world keeps between casts.
      ASSERT_TRUE(physics::RayShape(ray.origin, ray.direction, physics::kInfinity, c.ComputeWorldShape(), fresh));
      // The comparison is exact on purpose: small rounding errors from repeated shifting would add
      // up and make results depend on the path taken.
      EXPECT_EQ(hit.distance, fresh.distance) << step.name << " ball " << ball;
      EXPECT_EQ(hit.point, fresh.point) << step.name << " ball " << ball;
      EXPECT_EQ(hit.normal, fresh.normal) << step.name << " ball " << ball;
    }
  }
}

TEST_F(PhysicsTest, LayerChangesAfterACastAreHonoured) {
  GameObject& box = BoxAt("Box", Vec3(0, 0, 0));
  // Every layer except 5 is let through, so the same cast hits before the change of layer and
  // misses after it.
  const uint32_t notFive = ~physics::LayerBit(5);
  EXPECT_TRUE(physics::Raycast(Down(0), physics::kInfinity, notFive));
  box.SetLayer(5);
  EXPECT_FALSE(physics::Raycast(Down(0), physics::kInfinity, notFive));
  EXPECT_TRUE(physics::Raycast(Down(0), physics::kInfinity, physics::LayerBit(5)));
  box.SetLayer(physics::kIgnoreRaycastLayer);
  // The default mask leaves out this layer, so a second change must be seen as well.
  EXPECT_FALSE(physics::Raycast(Down(0)));
}

TEST_F(PhysicsTest, CollidersThatLeaveAreNeverHitAgain) {
  struct Case {
    const char* name;
    std::function<void(GameObject&)> leave;
  };
  const Case cases[] = {
      {"collider disabled", [](GameObject& o) { o.GetComponent<BoxCollider>()->SetEnabled(false); }},
      {"object deactivated", [](GameObject& o) { o.SetActive(false); }},
      {"object destroyed", [&](GameObject& o) {
         // Destruction is complete at the end of the frame, so these two cases run a frame as part
         // of leaving; the other two take effect at once.
         S().Destroy(o);
         engine->Step(1.0 / 60.0);
       }},
      {"collider destroyed", [&](GameObject& o) {
         S().Destroy(*o.GetComponent<BoxCollider>());
         engine->Step(1.0 / 60.0);
       }},
  };
  for (const auto& c : cases) {
    engine->LoadSceneNow(0);
    // This box stands above the far one and hides it from a ray coming down, so a stale entry
    // would show up as a hit on "Near".
    GameObject& nearBox = BoxAt("Near", Vec3(0, 5, 0));
    BoxAt("Far", Vec3(0, 0, 0));
    physics::RaycastHit hit;
    ASSERT_TRUE(physics::Raycast(Down(0), physics::kInfinity, physics::kAllLayers, hit)) << c.name;
    ASSERT_EQ(hit.gameObject->Name(), "Near") << c.name;
    W().Step(0.02f);
    c.leave(nearBox);
    ASSERT_TRUE(physics::Raycast(Down(0), physics::kInfinity, physics::kAllLayers, hit)) << c.name;
    EXPECT_EQ(hit.gameObject->Name(), "Far") << c.name;
    // The ray starts at 100 and the far box has its top at 0.5.
    EXPECT_NEAR(hit.distance, 99.5f, 1e-4f) << c.name;
  }
}

// Which body a collider belongs to is kept between steps; it must follow bodies
// joining and leaving and the hierarchy changing around the collider.
TEST_F(PhysicsTest, BodyLinksFollowBodiesAndTheHierarchy) {
  struct Case {
    const char* name;
    std::function<void(GameObject& part, GameObject& carrier)> change;
    bool partHearsAfter;
    bool carrierHearsAfter;
  };
  // A body on the part itself makes the part alone report. When the body is found further up, at
  // the parent or the parent's parent, both the part and the carrier hear the zone.
  const Case cases[] = {
      {"body added to the part", [](GameObject& p, GameObject&) {
         p.AddComponent<Rigidbody>(RigidbodyDesc{.isKinematic = true});
       }, true, false},
      {"part put under the carrier", [](GameObject& p, GameObject& c) {
         p.GetTransform().SetParent(&c.GetTransform());
       }, true, true},
      {"part's parent put under the carrier", [](GameObject& p, GameObject& c) {
         // The part hangs under a plain holder; the holder goes under the carrier.
         p.GetTransform().Parent()->SetParent(&c.GetTransform());
       }, true, true},
  };
  for (const auto& c : cases) {
    engine->LoadSceneNow(0);
    BoxAt("Zone", Vec3(0, 0, 0), Vec3(2), true);
    GameObject& carrier = S().CreateObject("Carrier");
    // The carrier has no collider and stands 30 away, so it can hear the zone only through the
    // part. Parenting keeps world positions, so the part stays in the zone when it is put under
    // it.
    carrier.GetTransform().SetPosition(Vec3(30, 0, 0));
    carrier.AddComponent<Rigidbody>(RigidbodyDesc{.isKinematic = true});
    auto& carrierStay = carrier.AddComponent<StayCounter>();
    GameObject& holder = S().CreateObject("Holder");
    GameObject& part = BallAt("Part", Vec3(0.5f, 0, 0));
    // The holder has no body, so at first the search up from the part finds none.
    part.GetTransform().SetParent(&holder.GetTransform());
    auto& partStay = part.AddComponent<StayCounter>();

    W().Step(0.02f);  // no body yet: nothing to report
    EXPECT_TRUE(partStay.others.empty()) << c.name;
    c.change(part, carrier);
    W().Step(0.02f);
    EXPECT_EQ(partStay.CountOf("Zone"), c.partHearsAfter ? 1u : 0u) << c.name;
    EXPECT_EQ(carrierStay.CountOf("Zone"), c.carrierHearsAfter ? 1u : 0u) << c.name;

    // The body goes again: the part is back to reporting nothing.
    for (Rigidbody* b : {part.GetComponent<Rigidbody>(), carrier.GetComponent<Rigidbody>()}) {
      if (b) b->SetEnabled(false);
    }
    // The lists are emptied so that the last checks see this step alone.
    partStay.others.clear();
    carrierStay.others.clear();
    W().Step(0.02f);
    EXPECT_TRUE(partStay.others.empty()) << c.name;
    EXPECT_TRUE(carrierStay.others.empty()) << c.name;
  }
}

namespace {

// Records which zone each stay came from, in delivery order, across objects.
struct OrderLog {
  std::vector<std::string> zones;
};
struct ZoneListener : Component {
  // Must be set before the first step, because the callback uses it without a test. All listeners
  // share one log, which is what makes the order between objects visible.
  OrderLog* log = nullptr;
  void OnTriggerStay(Collider&) override { log->zones.push_back(Owner().Name()); }
};

}  // namespace

// Pairs are delivered in order of the shapes' positions along x, whatever
// order they had in the step before.
TEST_F(PhysicsTest, StaysFollowTheCurrentOrderAfterShapesOvertakeEachOther) {
  OrderLog log;
  const std::vector<std::string> names = {"Z0", "Z1", "Z2", "Z3", "Z4"};
  std::vector<GameObject*> zones;
  for (size_t i = 0; i < names.size(); ++i) {
    // The zones are 1 wide and 4 apart, so each overlaps its own ball alone and adds one entry to
    // the log per step.
    GameObject& zone = BoxAt(names[i], Vec3(4.0f * static_cast<float>(i), 0, 0), Vec3(1), true);
    zone.AddComponent<ZoneListener>().log = &log;
    GameObject& ball = BallAt("Ball", Vec3(0.0f), 0.2f);
    ball.AddComponent<Rigidbody>(RigidbodyDesc{.isKinematic = true});
    // With false the ball keeps its local position of 0 and so lands at the zone's centre; as a
    // child it also moves along when the zones are shuffled.
    ball.GetTransform().SetParent(&zone.GetTransform(), false);
    zones.push_back(&zone);
  }
  W().Step(0.02f);
  EXPECT_EQ(log.zones, names);

  // Shuffle them along x.
  const int places[] = {3, 4, 0, 2, 1};
  std::vector<std::string> expected(names.size());
  for (size_t i = 0; i < zones.size(); ++i) {
    zones[i]->GetTransform().SetPosition(Vec3(4.0f * static_cast<float>(places[i]), 0, 0));
    // The name goes to the slot of its new place. With places 3, 4, 0, 2, 1 the order along x
    // becomes Z2, Z4, Z3, Z0, Z1.
    expected[static_cast<size_t>(places[i])] = names[i];
  }
  log.zones.clear();
  // The step before left the pairs in the old order, so this one must sort them anew by present
  // position.
  W().Step(0.02f);
  EXPECT_EQ(log.zones, expected);
}

namespace {

// A trigger that sends every body it touches away, the way `leave` says.
struct Evictor : Component {
  std::function<void(Collider&)> leave;
  int calls = 0;
  void OnTriggerStay(Collider& other) override {
    // Counted before the other side is sent away, so each pair that reaches the zone is recorded
    // whatever leave does.
    ++calls;
    leave(other);
  }
};

}  // namespace

TEST_F(PhysicsTest, APairIsNotDeliveredFurtherOnceOneSideLeaves) {
  struct Case {
    const char* name;
    std::function<void(Collider&)> leave;
  };
  // Each way takes the victim's collider out of the world during the callback. The last acts on
  // the carrier, so the victim becomes inactive through its parent.
  const Case cases[] = {
      {"collider disabled", [](Collider& c) { c.SetEnabled(false); }},
      {"object deactivated", [](Collider& c) { c.Owner().SetActive(false); }},
      {"body's object deactivated", [](Collider& c) { c.AttachedRigidbody()->Owner().SetActive(false); }},
  };
  for (const auto& c : cases) {
    engine->LoadSceneNow(0);
    GameObject& zone = BoxAt("Zone", Vec3(0, 0, 0), Vec3(4), true);
    auto& evictor = zone.AddComponent<Evictor>();
    evictor.leave = c.leave;
    std::vector<StayCounter*> heard;
    for (int i = 0; i < 3; ++i) {
      // The body sits on a carrier and the collider on its child, so each pair has two more
      // listeners that must be skipped once the zone's callback has run.
      GameObject& carrier = S().CreateObject("Carrier");
      carrier.AddComponent<Rigidbody>(RigidbodyDesc{.isKinematic = true});
      heard.push_back(&carrier.AddComponent<StayCounter>());
      // The victims stand at -1, 0 and 1, well inside the zone's -2 to 2.
      GameObject& v = BallAt("Victim", Vec3(static_cast<float>(i) - 1.0f, 0, 0));
      v.GetTransform().SetParent(&carrier.GetTransform());
      heard.push_back(&v.AddComponent<StayCounter>());
    }
    W().Step(0.02f);
    // The zone comes first along x, so its side runs first and the victim's
    // side (and its body's) never hears of the pair.
    EXPECT_EQ(evictor.calls, 3) << c.name;
    for (const StayCounter* s : heard) EXPECT_TRUE(s->others.empty()) << c.name;
  }
}
