/*
 * Checks that spawning takes a returned copy of a template from its pool, or makes a new copy if
 * none is waiting, and that returning a copy deactivates it and lists it for reuse. Names link the
 * two calls: a pool is kept under the template's name, and a copy finds its way back through that
 * name followed by "(Clone)". The pool list is static and outlives a scene load, while the holders
 * and copies belong to the loaded scene. So the game scene is loaded before anything is spawned,
 * and the templates live in a scene of their own.
 */
#include "game/Manager/ObjectPool.h"

#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace Brindle {
namespace {

// The templates have their own scene so that a second LoadGame does not destroy them; one test
// loads twice and then spawns from burger again.
class ObjectPoolTest : public testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    templates = std::make_unique<engine::Scene>("PoolTemplates", -1, false);
    burger = &templates->CreateObject("Burger");
    cake = &templates->CreateObject("Cake");
    LoadGame();
  }
  void TearDown() override {
    // The game is taken down while the templates still exist; burger and cake dangle after the
    // reset below.
    GameFixture::TearDown();
    templates.reset();
  }

  // Allows for float rounding in positions that pass through a parent's transform.
  static bool Near(engine::Vec3 a, engine::Vec3 b) { return glm::length(a - b) < 1e-4f; }

  std::unique_ptr<engine::Scene> templates;
  // Owned by the templates scene.
  engine::GameObject* burger = nullptr;
  engine::GameObject* cake = nullptr;
};

TEST_F(ObjectPoolTest, AwakeCreatesTheHolders) {
  engine::GameObject* top = Scene().Find("Pooled Objects");
  ASSERT_NE(top, nullptr);
  ASSERT_NE(ObjectPool::GameobjectsHolder(), nullptr);
  ASSERT_NE(ObjectPool::ParticleEffectsHolder(), nullptr);
  EXPECT_EQ(ObjectPool::GameobjectsHolder()->Name(), "Gameobjects");
  EXPECT_EQ(ObjectPool::ParticleEffectsHolder()->Name(), "Particle Effects");
  EXPECT_EQ(ObjectPool::GameobjectsHolder()->GetTransform().Parent(), &top->GetTransform());
  EXPECT_EQ(ObjectPool::ParticleEffectsHolder()->GetTransform().Parent(), &top->GetTransform());
  // Particle Effects is made before Gameobjects.
  EXPECT_EQ(top->GetTransform().GetChild(0), &ObjectPool::ParticleEffectsHolder()->GetTransform());
}

TEST_F(ObjectPoolTest, FirstSpawnCreatesThePoolAndACopy) {
  const engine::Vec3 at(1, 2, 3);
  engine::GameObject* a = ObjectPool::SpawnObjects(*burger, at, engine::QuatIdentity());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Name(), "Burger(Clone)");
  EXPECT_TRUE(Near(a->GetTransform().Position(), at));
  EXPECT_EQ(a->GetTransform().Parent(), nullptr);  // PoolType None: top level
  // Fatal, since element 0 is read next.
  ASSERT_EQ(ObjectPool::ObjectPools.size(), 1u);
  EXPECT_EQ(ObjectPool::ObjectPools[0].LookupString, "Burger");
  engine::GameObject* b = ObjectPool::SpawnObjects(*burger, at, engine::QuatIdentity());
  EXPECT_NE(a, b);  // nothing was returned: a new copy
  EXPECT_EQ(ObjectPool::ObjectPools.size(), 1u);
  ObjectPool::SpawnObjects(*cake, at, engine::QuatIdentity());
  EXPECT_EQ(ObjectPool::ObjectPools.size(), 2u);
}

TEST_F(ObjectPoolTest, PoolTypeChoosesTheHolder) {
  struct Case {
    PoolType type;
    engine::GameObject* holder;
  };
  // The value 9 is outside the enum and is treated like None: the copy ends up at the top level.
  const Case cases[] = {{PoolType::None, nullptr},
                        {PoolType::Gameobject, ObjectPool::GameobjectsHolder()},
                        {PoolType::ParticleSystem, ObjectPool::ParticleEffectsHolder()},
                        {static_cast<PoolType>(9), nullptr}};
  for (const Case& c : cases) {
    engine::GameObject* copy = ObjectPool::SpawnObjects(*burger, engine::Vec3(4, 0, 0), engine::QuatIdentity(), c.type);
    ASSERT_NE(copy, nullptr);
    engine::Transform* expected = c.holder ? &c.holder->GetTransform() : nullptr;
    EXPECT_EQ(copy->GetTransform().Parent(), expected) << static_cast<int>(c.type);
    // Attaching the copy to a holder must not shift it in the world.
    EXPECT_TRUE(Near(copy->GetTransform().Position(), engine::Vec3(4, 0, 0)));  // world placement kept
  }
}

TEST_F(ObjectPoolTest, ReturnedObjectIsReusedAtTheNewPlacement) {
  engine::GameObject* a = ObjectPool::SpawnObjects(*burger, engine::Vec3(0), engine::QuatIdentity());
  ObjectPool::ReturnObjectToPool(*a);
  EXPECT_FALSE(a->ActiveSelf());
  ASSERT_EQ(ObjectPool::ObjectPools[0].InactiveObjects.size(), 1u);
  const engine::Quat turn = engine::AngleAxis(90.0f, engine::Vec3(0, 1, 0));
  const size_t objectsBefore = Scene().ObjectCount();
  engine::GameObject* again = ObjectPool::SpawnObjects(*burger, engine::Vec3(5, 0, 1), turn);
  EXPECT_EQ(again, a);
  EXPECT_TRUE(a->ActiveSelf());
  EXPECT_TRUE(Near(a->GetTransform().Position(), engine::Vec3(5, 0, 1)));
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared with 1.
  EXPECT_GT(std::abs(glm::dot(a->GetTransform().Rotation(), turn)), 0.9999f);
  EXPECT_TRUE(ObjectPool::ObjectPools[0].InactiveObjects.empty());
  // The count is unchanged, so no second object was made behind the reused one.
  EXPECT_EQ(Scene().ObjectCount(), objectsBefore);
}

TEST_F(ObjectPoolTest, ParentedSpawnUsesTheTemplatesLocalPlacementAndReusesInPlace) {
  burger->GetTransform().SetLocalPosition(engine::Vec3(0, 1, 0));
  engine::GameObject& parent = Scene().CreateObject("Shelf");
  parent.GetTransform().SetPosition(engine::Vec3(10, 0, 0));
  engine::GameObject* a = ObjectPool::SpawnObjects(*burger, parent.GetTransform());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetTransform().Parent(), &parent.GetTransform());
  // Local (0, 1, 0) under a shelf at x = 10 is (10, 1, 0) in the world: the template's placement
  // is read relative to the parent.
  EXPECT_TRUE(Near(a->GetTransform().LocalPosition(), engine::Vec3(0, 1, 0)));
  ObjectPool::ReturnObjectToPool(*a);
  engine::GameObject& other = Scene().CreateObject("Other");
  engine::GameObject* again = ObjectPool::SpawnObjects(*burger, other.GetTransform());
  EXPECT_EQ(again, a);
  // Reuse ignores the parent passed in, so a caller who needs the object under the new one has to
  // move it.
  EXPECT_EQ(a->GetTransform().Parent(), &parent.GetTransform());  // left where it was
  EXPECT_TRUE(a->ActiveSelf());
}

TEST_F(ObjectPoolTest, ReturningAnUnknownNameWarnsAndLeavesTheObject) {
  ObjectPool::SpawnObjects(*burger, engine::Vec3(0), engine::QuatIdentity());
  // "Burger" lacks the ending, "Cake(Clone)" has no pool yet, "Short" and the empty name are
  // shorter than "(Clone)" itself, and the last has a character after it.
  const char* names[] = {"Burger", "Cake(Clone)", "Short", "", "Burger(Clone)x"};
  for (const char* name : names) {
    engine::GameObject& stray = Scene().CreateObject(name);
    ObjectPool::ReturnObjectToPool(stray);
    EXPECT_TRUE(stray.ActiveSelf()) << name;
    // Count matches whole lines: by the turn of the empty name, three earlier warnings already
    // begin with the same text.
    EXPECT_EQ(engine::Log::Count(std::string("There is something wrong about pool! ") + name), 1u) << name;
  }
  EXPECT_TRUE(ObjectPool::ObjectPools[0].InactiveObjects.empty());
}

TEST_F(ObjectPoolTest, ReturningTwiceListsTheObjectOnce) {
  engine::GameObject* a = ObjectPool::SpawnObjects(*burger, engine::Vec3(0), engine::QuatIdentity());
  ObjectPool::ReturnObjectToPool(*a);
  // A second entry would let two later spawns hand out the same object.
  ObjectPool::ReturnObjectToPool(*a);
  EXPECT_EQ(ObjectPool::ObjectPools[0].InactiveObjects.size(), 1u);
}

TEST_F(ObjectPoolTest, PoolsOutliveASceneLoadAndDeadEntriesAreDropped) {
  engine::GameObject* a = ObjectPool::SpawnObjects(*burger, engine::Vec3(0), engine::QuatIdentity());
  ObjectPool::ReturnObjectToPool(*a);
  LoadGame();  // the inactive copy dies with the old scene
  ASSERT_EQ(ObjectPool::ObjectPools.size(), 1u);
  EXPECT_NE(ObjectPool::GameobjectsHolder(), nullptr);  // the new scene's holders
  engine::GameObject* b = ObjectPool::SpawnObjects(*burger, engine::Vec3(0), engine::QuatIdentity());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Name(), "Burger(Clone)");
  EXPECT_TRUE(b->ActiveSelf());
  // The entry of the destroyed copy was removed from the list during the spawn, not merely passed
  // over.
  EXPECT_TRUE(ObjectPool::ObjectPools[0].InactiveObjects.empty());
}

}  // namespace
}  // namespace Brindle
