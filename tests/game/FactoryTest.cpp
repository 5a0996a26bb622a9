/*
 * Tests the factories that turn an item or customer kind, or a particle type, into a copy of a
 * template. Each factory holds a map from kind to a function that makes a spawner, and the spawner
 * places the copy in the scene. The item and customer calls return the spawner and hand the copy
 * back through a reference argument, which some tests preload with a stale object to see it reset
 * to null. Item spawning also needs a GameManager in the scene.
 */
#include <gtest/gtest.h>

#include "BeltTestScene.h"
#include "game/Factories/AIFactory.h"
#include "game/Factories/AISpawn.h"
#include "game/Factories/BaggageFactory.h"
#include "game/Factories/BaggageSpawn.h"
#include "game/Factories/ParticleFactory.h"
#include "game/Factories/ParticleShoot.h"
#include "game/SO/AISO.h"
#include "game/SO/ParticleSO.h"

namespace Brindle {
namespace {

class FactoryTest : public testing::BeltTestScene {
 protected:
  size_t CountNamed(const std::string& name) const {
    size_t n = 0;
    // Skips objects already marked for destruction, which can still be in the scene's list until
    // they are removed.
    for (const auto& o : eng->ActiveScene().Objects()) n += (o->Name() == name && !o->IsDestroyPending()) ? 1 : 0;
    return n;
  }
};

TEST_F(FactoryTest, ItemMapHasOneSpawnerPerFoodKind) {
  const auto& map = BaggageFactory::baggageFactories();
  EXPECT_EQ(map.size(), 16u);
  EXPECT_EQ(map.count(BaggageType::None), 0u);
  for (BaggageType k : kAllBaggageKinds) {
    ASSERT_EQ(map.count(k), 1u);
    // The map stores functions rather than spawners, so the entry has to be called to get an
    // object whose type can be checked.
    auto spawner = map.at(k)();
    EXPECT_NE(dynamic_cast<BaggageSpawn*>(spawner.get()), nullptr);
  }
  // Compares addresses: both calls must return the same map, not an equal copy.
  EXPECT_EQ(&map, &BaggageFactory::baggageFactories()) << "built once";
}

TEST_F(FactoryTest, CustomerMapHasOneSpawnerPerFoodKind) {
  const auto& map = AIFactory::baggageFactories();
  EXPECT_EQ(map.size(), 16u);
  EXPECT_EQ(map.count(BaggageType::None), 0u);
  for (BaggageType k : kAllBaggageKinds) {
    ASSERT_EQ(map.count(k), 1u);
    EXPECT_NE(dynamic_cast<AISpawn*>(map.at(k)().get()), nullptr);
  }
}

TEST_F(FactoryTest, ParticleMapHasOnlyTheMergeEffect) {
  const auto& map = ParticleFactory::particleFactories();
  ASSERT_EQ(map.size(), 1u);
  EXPECT_NE(dynamic_cast<ParticleShoot*>(map.at(ParticleType::BaggageMerge)().get()), nullptr);
}

TEST_F(FactoryTest, KindWithoutProducerCreatesNothing) {
  const size_t before = Scene().ObjectCount();
  for (BaggageType kind : {BaggageType::None, static_cast<BaggageType>(17), static_cast<BaggageType>(-3)}) {
    // Starts out non-null, since a pointer that began as null would hide a spawn call that leaves
    // it untouched.
    engine::GameObject* product = &Scene().CreateObject("stale");
    EXPECT_EQ(BaggageFactory::SpawnBaggage(kind, {}, engine::QuatIdentity(), product), nullptr);
    EXPECT_EQ(product, nullptr);
    product = &Scene().CreateObject("stale");
    EXPECT_EQ(AIFactory::SpawnAI(kind, {}, engine::QuatIdentity(), product), nullptr);
    EXPECT_EQ(product, nullptr);
  }
  // Three kinds with two stale objects each make the 6.
  EXPECT_EQ(Scene().ObjectCount(), before + 6);  // only the test's own "stale" objects
  EXPECT_EQ(ParticleFactory::SpawnParticle(static_cast<ParticleType>(1), {}, nullptr), nullptr);
  EXPECT_EQ(Scene().ObjectCount(), before + 6);
}

TEST_F(FactoryTest, ItemSpawnCopiesTheTemplateOfItsKind) {
  struct Case {
    BaggageType kind;
    const char* copyName;
  };
  const engine::Vec3 at(1, 2, 3);
  // Pitch 90 turns the up axis to +Z, and yaw 90 then carries it to +X, hence the {1, 0, 0}
  // expected below. An unrotated copy would still have {0, 1, 0}.
  const engine::Quat rot = engine::EulerToQuat({90, 90, 0});
  for (const Case& c : {Case{BaggageType::Donut, "Donut(Clone)"}, Case{BaggageType::French, "French(Clone)"},
                        Case{BaggageType::Taco, "Taco(Clone)"}}) {
    engine::GameObject* product = nullptr;
    auto spawner = BaggageFactory::SpawnBaggage(c.kind, at, rot, product);
    ASSERT_NE(spawner, nullptr);
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(spawner->FactoryProduct(), product);
    EXPECT_EQ(product->Name(), c.copyName);
    EXPECT_EQ(product->GetTransform().Parent(), nullptr);
    EXPECT_TRUE(Near(product->GetTransform().Position(), at));
    EXPECT_TRUE(Near(product->GetTransform().Up(), {1, 0, 0})) << "spawn rotation applied";
  }
}

TEST_F(FactoryTest, TwoSpawnsOfOneKindMakeTwoCopies) {
  engine::GameObject* a = nullptr;
  engine::GameObject* b = nullptr;
  BaggageFactory::SpawnBaggage(BaggageType::Cake, {}, engine::QuatIdentity(), a);
  BaggageFactory::SpawnBaggage(BaggageType::Cake, {}, engine::QuatIdentity(), b);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(CountNamed("Cake(Clone)"), 2u);
}

// Looks past the name: the copy must also carry over the template's components, the kind stored in
// its Baggage and its layer.
TEST_F(FactoryTest, ItemSpawnCopiesComponentsOfARealTemplate) {
  MakeItemTemplate(BaggageType::Steak);
  engine::GameObject* product = nullptr;
  BaggageFactory::SpawnBaggage(BaggageType::Steak, {}, engine::QuatIdentity(), product);
  ASSERT_NE(product, nullptr);
  auto* baggage = product->GetComponent<Baggage>();
  ASSERT_NE(baggage, nullptr);
  EXPECT_EQ(baggage->baggageType, BaggageType::Steak);
  EXPECT_NE(product->GetComponent<BaggageRay>(), nullptr);
  EXPECT_EQ(product->Layer(), testing::kItemLayer);
}

TEST_F(FactoryTest, ChangedTableShowsAtTheNextSpawn) {
  engine::GameObject& other = Assets::Templates().CreateObject("SpecialPie");
  engine::GameObject* product = nullptr;
  BaggageFactory::SpawnBaggage(BaggageType::Pie, {}, engine::QuatIdentity(), product);
  ASSERT_NE(product, nullptr);
  EXPECT_EQ(product->Name(), "Pie(Clone)");
  // Points the Pie field at another template after a first spawn. The next copy must follow it, so
  // a spawner may not hold on to the template found earlier.
  Assets::Baggage()->Field(BaggageType::Pie)->Reset(&other);
  BaggageFactory::SpawnBaggage(BaggageType::Pie, {}, engine::QuatIdentity(), product);
  ASSERT_NE(product, nullptr);
  EXPECT_EQ(product->Name(), "SpecialPie(Clone)");
}

TEST_F(FactoryTest, EmptyTemplateFieldCreatesNothing) {
  Assets::Baggage()->Field(BaggageType::Meat)->Reset();
  engine::GameObject* product = &Scene().CreateObject("stale");
  auto spawner = BaggageFactory::SpawnBaggage(BaggageType::Meat, {}, engine::QuatIdentity(), product);
  // Unlike an unknown kind, a known one still gets its spawner back; the missing copy shows in the
  // null product, so callers have to check that as well.
  EXPECT_NE(spawner, nullptr);
  EXPECT_EQ(product, nullptr);
  EXPECT_EQ(CountNamed("Meat(Clone)"), 0u);
}

// The same kinds lead to different templates here: Donut gives AI_Donut(Clone) and not the item's
// Donut(Clone).
TEST_F(FactoryTest, CustomerSpawnCopiesTheCustomerTemplate) {
  const engine::Vec3 at(-2, 0, 4);
  for (auto [kind, name] : {std::pair{BaggageType::Donut, "AI_Donut(Clone)"},
                            std::pair{BaggageType::French, "AI_French(Clone)"}}) {
    engine::GameObject* product = nullptr;
    auto spawner = AIFactory::SpawnAI(kind, at, engine::QuatIdentity(), product);
    ASSERT_NE(spawner, nullptr);
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(spawner->FactoryProduct(), product);
    EXPECT_EQ(product->Name(), name);
    EXPECT_TRUE(Near(product->GetTransform().Position(), at));
  }
}

TEST_F(FactoryTest, ParticleIsUnrotatedAtTheTopLevelEvenWithAParent) {
  engine::GameObject& parent = Scene().CreateObject("Customer");
  parent.GetTransform().SetPosition({3, 3, 3});
  // Turned so that an inherited rotation would show: with this yaw of 45 degrees the copy's
  // forward would be near {0.71, 0, 0.71} rather than {0, 0, 1}.
  parent.GetTransform().SetEulerAngles({0, 45, 0});
  const std::string copyName = Assets::Particle()->baggageMerge_Part->Name() + "(Clone)";
  const engine::Vec3 at(1, 1, 1);
  auto spawner = ParticleFactory::SpawnParticle(ParticleType::BaggageMerge, at, &parent);
  EXPECT_NE(spawner, nullptr);
  EXPECT_EQ(parent.GetTransform().ChildCount(), 0u);
  // SpawnParticle has no product argument, so the effect is looked up by the name of its copy.
  engine::GameObject* effect = Scene().Find(copyName);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetTransform().Parent(), nullptr);
  EXPECT_TRUE(Near(effect->GetTransform().Position(), at));
  EXPECT_TRUE(Near(effect->GetTransform().Forward(), {0, 0, 1}));
}

TEST_F(FactoryTest, SpawnersDoNothingWithoutAGameManager) {
  engine::Destroy(*Scene().Find("GameManager"));
  // Destroy only marks the object, so a frame has to pass before the manager is gone.
  Frames(1);
  engine::GameObject* product = &Scene().CreateObject("stale");
  BaggageFactory::SpawnBaggage(BaggageType::Burger, {}, engine::QuatIdentity(), product);
  EXPECT_EQ(product, nullptr);
  EXPECT_EQ(CountNamed("Burger(Clone)"), 0u);
}

}  // namespace
}  // namespace Brindle
