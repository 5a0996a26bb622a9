// The ray casts' grid: a cast through it gives exactly the hit a test of every
// collider in registration order gives (nearest, and of equally near ones the
// first registered), over crowded scenes with shapes on cube boundaries, a
// floor too big for the grid, rays along the axes and through corners, and
// shapes moved, reparented, resized or removed between casts with no step.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/top/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayGrid.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

class RayGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    engine = std::make_unique<Engine>();
    engine->RegisterScene(0, "Grid", [](Scene&) {});
    engine->LoadSceneNow(0);
  }
  void TearDown() override { engine.reset(); }

  Scene& S() { return engine->ActiveScene(); }

  // A crowded scene: boxes and balls, many of them exactly on cube boundaries
  // (multiples of the 2-unit edge) and of the same size, so ties happen; a floor.
  void Crowd(uint32_t seed, int count) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> coord(-12.0f, 12.0f);
    std::uniform_int_distribution<int> grid(-6, 6);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    GameObject& floor = S().CreateObject("Floor");
    floor.GetTransform().SetPosition(Vec3(0, -1.0f, 0));
    all.push_back(&floor.AddComponent<BoxCollider>(BoxColliderDesc{.size = Vec3(400, 1, 400)}));
    for (int i = 0; i < count; ++i) {
      GameObject& o = S().CreateObject("Shape");
      const bool aligned = unit(rng) < 0.4f;
      Vec3 at = aligned ? Vec3(2.0f * grid(rng), 2.0f * grid(rng) * 0.25f, 2.0f * grid(rng))
                        : Vec3(coord(rng), coord(rng) * 0.25f, coord(rng));
      o.GetTransform().SetPosition(at);
      o.GetTransform().SetEulerAngles(Vec3(0, aligned ? 0.0f : 360.0f * unit(rng), 0));
      if (unit(rng) < 0.5f) {
        Vec3 size = aligned ? Vec3(2.0f) : Vec3(0.3f + 2.5f * unit(rng), 0.3f + unit(rng), 0.3f + 2.5f * unit(rng));
        all.push_back(&o.AddComponent<BoxCollider>(BoxColliderDesc{.size = size, .isTrigger = unit(rng) < 0.3f}));
      } else {
        all.push_back(&o.AddComponent<SphereCollider>(SphereColliderDesc{.radius = aligned ? 1.0f : 0.2f + unit(rng)}));
      }
    }
  }

  // Every live collider in registration order, nearest first hit kept.
  bool EachInOrder(const Ray& ray, float maxDistance, const Collider*& hitCollider, float& distance) const {
    hitCollider = nullptr;
    const Vec3 dir = NormalizedOrZero(ray.direction);  // as the cast does
    for (const Collider* c : all) {
      if (!c || !c->IsInWorld()) continue;
      physics::RayContact contact;
      const float limit = hitCollider ? distance : maxDistance;
      if (!physics::RayShape(ray.origin, dir, limit, c->ComputeWorldShape(), contact)) continue;
      if (!hitCollider || contact.distance < distance) {
        hitCollider = c;
        distance = contact.distance;
      }
    }
    return hitCollider != nullptr;
  }

  // Casts many rays and checks each against the test of every collider.
  void ExpectSameAsEach(uint32_t seed, const char* what) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> coord(-14.0f, 14.0f);
    std::uniform_int_distribution<int> grid(-7, 7);
    std::uniform_int_distribution<int> axis(0, 5);
    int hits = 0;
    for (int r = 0; r < 400; ++r) {
      Ray ray;
      float maxDistance = physics::kInfinity;
      switch (r % 4) {
        case 0:  // from the eye, as the camera picks
          ray = {Vec3(coord(rng) * 0.2f, 20.0f, -20.0f), Vec3(coord(rng), -20.0f, 20.0f + coord(rng))};
          break;
        case 1: {  // along an axis, on a cube boundary
          const Vec3 dirs[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
          const Vec3 d = dirs[axis(rng)];
          Vec3 o(2.0f * grid(rng), 2.0f * grid(rng) * 0.25f, 2.0f * grid(rng));
          ray = {o - d * 30.0f, d};
          break;
        }
        case 2:  // through cube corners, diagonally
          ray = {Vec3(2.0f * grid(rng), 6.0f, 2.0f * grid(rng)), Vec3(1.0f, -1.0f, 1.0f)};
          break;
        default:  // short, from inside the crowd, as items cast upwards
          ray = {Vec3(coord(rng), coord(rng) * 0.25f, coord(rng)), Vec3(coord(rng), coord(rng), coord(rng))};
          maxDistance = 1.0f + std::fabs(coord(rng)) * 0.2f;
          break;
      }
      if (glm::length(ray.direction) < 1e-3f) continue;
      physics::RaycastHit hit;
      const Collider* expected = nullptr;
      float distance = 0.0f;
      const bool got = physics::Raycast(ray, maxDistance, physics::kAllLayers, hit);
      const bool want = EachInOrder(ray, maxDistance, expected, distance);
      ASSERT_EQ(got, want) << what << " ray " << r;
      if (!got) continue;
      ++hits;
      EXPECT_EQ(hit.collider, expected) << what << " ray " << r;
      EXPECT_EQ(hit.distance, distance) << what << " ray " << r;
    }
    EXPECT_GT(hits, 100) << what;  // the rays do meet the crowd
  }

  std::unique_ptr<Engine> engine;
  std::vector<Collider*> all;
};

}  // namespace

TEST_F(RayGridTest, CastsGiveTheHitOfATestOfEveryCollider) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    engine->LoadSceneNow(0);
    all.clear();
    Crowd(seed, 300);
    ExpectSameAsEach(seed * 17u, "fresh scene");
    engine->Physics().Step(0.02f);
    ExpectSameAsEach(seed * 31u, "after a step");
    EXPECT_GT(engine->Physics().RayGridCells(), 50u);
  }
}

TEST_F(RayGridTest, ChangesBetweenCastsAreSeenWithoutAStep) {
  Crowd(7, 200);
  ExpectSameAsEach(1, "before");
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> shift(-6.0f, 6.0f);
  // Moved far across cubes, one by one with casts in between, as riding items are.
  for (size_t i = 1; i < all.size(); i += 3) {
    Transform& t = all[i]->GetTransform();
    t.SetPosition(t.Position() + Vec3(shift(rng), 0.0f, shift(rng)));
    physics::Raycast(Ray{t.Position() + Vec3(0, 5, 0), Vec3(0, -1, 0)}, physics::kInfinity, physics::kAllLayers);
  }
  ExpectSameAsEach(2, "moved");
  // A parent carries its child across the grid.
  GameObject& holder = S().CreateObject("Holder");
  all[4]->GetTransform().SetParent(&holder.GetTransform());
  all[5]->GetTransform().SetParent(&holder.GetTransform());
  holder.GetTransform().SetPosition(Vec3(7.0f, 0.0f, -5.0f));
  ExpectSameAsEach(3, "parent moved");
  // Resized and shifted centres.
  for (size_t i = 2; i < all.size(); i += 7) {
    if (auto* box = dynamic_cast<BoxCollider*>(all[i])) box->size = Vec3(5.0f, 0.5f, 0.5f);
    if (auto* ball = dynamic_cast<SphereCollider*>(all[i])) ball->center = Vec3(3.0f, 0.0f, 0.0f);
  }
  ExpectSameAsEach(4, "resized");
  // Removed, some destroyed and some disabled, which renumbers the ones left.
  for (size_t i = 3; i < all.size(); i += 5) {
    if (i % 2) {
      all[i]->SetEnabled(false);
    } else {
      Destroy(all[i]->Owner());
      all[i] = nullptr;
    }
  }
  engine->Step(1.0 / 60.0);  // the destroys happen at the frame's end
  ExpectSameAsEach(5, "removed");
  // Back again: re-registered colliders come last in the order.
  for (size_t i = 3; i < all.size(); i += 10) {
    if (all[i]) all[i]->SetEnabled(true);
  }
}

TEST(RayGrid, OffersEachIdOnceAndStopsPastTheNearestHit) {
  physics::RayGrid grid(2.0f);
  // A row of unit boxes along x, one per cube, and one long box over many cubes.
  for (uint32_t i = 0; i < 10; ++i) {
    const float x = 2.0f * static_cast<float>(i) + 0.5f;
    grid.Place(i, {Vec3(x, 0.0f, 0.0f), Vec3(x + 1.0f, 1.0f, 1.0f)});
  }
  grid.Place(10, {Vec3(0.0f, 0.0f, 0.0f), Vec3(19.0f, 1.0f, 1.0f)});
  std::vector<uint32_t> offered;
  grid.Walk(Vec3(-5.0f, 0.5f, 0.5f), Vec3(1, 0, 0), physics::kInfinity, [&](uint32_t id) {
    offered.push_back(id);
    return id == 3 ? 12.0f : physics::kInfinity;  // the "nearest hit" is 12 along the ray: x = 7
  });
  std::vector<uint32_t> sorted = offered;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "an id was offered twice";
  EXPECT_NE(std::find(offered.begin(), offered.end(), 10u), offered.end());
  EXPECT_EQ(std::find(offered.begin(), offered.end(), 6u), offered.end()) << "walked on past the hit";
  // Removed and renamed ids follow.
  grid.Remove(3);
  grid.Rename(9, 3);
  offered.clear();
  grid.Walk(Vec3(18.5f, 5.0f, 0.5f), Vec3(0, -1, 0), physics::kInfinity, [&](uint32_t id) {
    offered.push_back(id);
    return physics::kInfinity;
  });
  std::sort(offered.begin(), offered.end());
  EXPECT_EQ(offered, (std::vector<uint32_t>{3, 10}));
}
