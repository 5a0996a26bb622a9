#pragma once
// physics::World: the engine's small physics, one per Engine (Engine::Physics()),
// which installs it as the current world (World::TryGet()) for the colliders,
// bodies and ray casts to find.
//
// Colliders and rigid bodies register themselves while active and enabled;
// the World never owns them and forgets each one when it leaves (OnDisable or
// destruction), so its lists never name a dead object. Step(dt) runs one fixed
// step of game time: dynamic bodies fall and land, then every overlapping pair
// in which one side is a trigger and one side has a body (not both the same
// body) gets OnTriggerStay(other) on every component of each side's object
// (and of its body's object, when that is an ancestor), disabled components
// included, as a disabled behaviour may wake on an overlap. Callbacks run after
// all pairs are found, over that snapshot: they may move, reparent, disable or
// destroy objects; a pair whose collider left the world meanwhile is skipped.
// Steady-state steps allocate nothing: working lists keep their capacity.
// Each collider's world shape is kept until its Transform's world matrix or
// its own settings (centre, size, radius) change; steps and ray casts check
// that first, so nothing moved or resized since the last step goes unseen.
// A shape whose object only moved (not turned, scaled or resized) is moved
// rather than made again: the same numbers either way, for less work.
// Ray casts go through a grid of cubes (RayGrid): the World watches its
// colliders' transforms, so a cast first brings up to date only the shapes
// whose transform changed since (all of them after any collider's centre,
// size or radius changed), then tests exactly only what the ray's cubes hold.
// The nearest hit wins, and of equally near ones the collider registered
// first, as a cast over every collider in order would give.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/RayGrid.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

namespace engine::physics {

/// Settings of the World; every field has its usual default.
struct WorldSettings {
  Vec3 gravity{0.0f, -9.81f, 0.0f};
  /// How far a body may sink into a surface and still be lifted onto it.
  float restingSkin = 0.05f;
  /// Edge of the ray casts' grid cubes: about twice the size of a typical collider.
  float rayCellSize = 2.0f;
};

class World final : private TransformWatch {
 public:
  explicit World(const WorldSettings& settings = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The engine's world, or null when no engine exists.
  static World* TryGet();
  /// Set by the engine's top while it owns `world` (null when it lets go).
  static void SetCurrent(World* world);

  /// One fixed step of `dt` seconds of game time (dt <= 0 moves nothing but
  /// still reports trigger overlaps).
  void Step(float dt);

  /// Nearest hit; see physics::Raycast for the rules.
  bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit) const;

  const WorldSettings& Settings() const { return settings_; }
  void SetGravity(Vec3 gravity) { settings_.gravity = gravity; }

  size_t ColliderCount() const { return colliders_.size(); }
  size_t BodyCount() const { return bodies_.size(); }

  // Registration, called by the components themselves.
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddBody(Rigidbody& b);
  void RemoveBody(Rigidbody& b);

  /// The ray grid's cubes that hold or held a collider (for tests and benchmarks).
  size_t RayGridCells() const { return grid_.CellCount(); }

 private:
  // A pair found by a step; a side is cleared when its collider leaves the
  // world while the pairs are being delivered.
  struct Pair {
    Collider* a;
    Collider* b;
  };
  // What collider i's cached shape was made from, and where to look for the
  // current values (inside the collider and its Transform, which outlive
  // their registration). Read for every collider on every cast: the pointers
  // let the reads of all colliders go out at once.
  struct ShapeKey {
    const Transform* transform = nullptr;
    const Vec3* center = nullptr;
    const Vec3* boxSize = nullptr;  // a box's size, or
    const float* radius = nullptr;  // a sphere's radius
    uint32_t version = 0;
    bool known = false;
    bool queued = false;  // on the list of shapes to look at before the next cast
    Vec3 madeCenter{0.0f};
    Vec3 madeSettings{0.0f};  // the size, or the radius in x
    /// The cached shape still matches the Transform and the settings.
    bool Current() const;
  };
  // What collider i's cached shape was fully made from: the first three
  // columns of the world matrix and the size (or radius), bit for bit, and
  // the half size of its bounds. While those stand, a remake only moves the
  // centre: the axes, extents and bounding radius are the same numbers.
  struct ShapeBasis {
    Vec4 columns[3] = {Vec4(0.0f), Vec4(0.0f), Vec4(0.0f)};
    Vec3 settings{0.0f};
    Vec3 extent{0.0f};
    bool known = false;
  };
  // What the steps and the ray casts read of a collider, side by side in
  // collider order: its cached bounds and bounding sphere, and (refreshed
  // each step) its body and trigger flag.
  struct Proxy {
    Vec3 sphereCenter{0.0f};
    float sphereRadius = 0.0f;
    Aabb bounds;
    const Rigidbody* body = nullptr;
    bool isTrigger = false;
  };
  struct BodyOwner {
    const GameObject* owner;
    Rigidbody* body;
  };
  // A solid collider's bounds, kept together so the landing search scans memory in order.
  struct Solid {
    Aabb bounds;
    const Rigidbody* body;
  };

  /// Remakes collider i's cached shape, proxy and key from its Transform and
  /// settings as they are now.
  void RemakeShape(size_t i) const;
  void RefreshShapes();
  Rigidbody* FindBody(const Collider& c) const;
  void MoveBodies(float dt);
  void FindTriggerPairs();
  void DispatchTriggers();
  /// Brings the shapes the next cast may read up to date (see the header).
  void CatchUp() const;
  /// The cast over every collider in order, for rays the grid cannot walk.
  bool RaycastEach(const Ray& ray, Vec3 dir, float maxDistance, uint32_t layerMask, RaycastHit& hit) const;
  void Queue(uint32_t i) const;
  void OnWorldChanged(Transform& t) override;
  void OnTransformGone(Transform& t) override;

  WorldSettings settings_;
  std::vector<Collider*> colliders_;
  // Caches by collider index (they follow colliders_ through swap-removal);
  // ray casts refresh them, hence mutable.
  mutable std::vector<ShapeKey> keys_;
  mutable std::vector<Proxy> proxies_;
  mutable std::vector<WorldShape> shapes_;
  mutable std::vector<ShapeBasis> bases_;
  std::vector<Rigidbody*> bodies_;
  // The ray casts' broad phase, by collider index, and what keeps it current:
  // the colliders on each watched transform, and those whose transform changed.
  mutable RayGrid grid_;
  std::unordered_map<const Transform*, std::vector<uint32_t>> onTransform_;
  mutable std::vector<uint32_t> changed_;
  mutable uint32_t settingsSeen_ = 0;
  // Working lists of Step, kept between steps for their capacity.
  // A dynamic body's move of this step and its support search.
  struct Mover {
    Rigidbody* body = nullptr;
    Vec3 delta{0.0f};
    Aabb footprint;
    float bottom = 0.0f;
    float support = -std::numeric_limits<float>::infinity();
    bool seeksSupport = false;
  };
  std::vector<BodyOwner> bodyOwners_;
  std::vector<Solid> solids_;
  std::vector<Mover> movers_;
  std::vector<uint32_t> seekers_;
  std::vector<uint32_t> activeSolids_;
  std::vector<uint32_t> activeSeekers_;
  std::vector<uint32_t> sweepOrder_;  // last step's order, re-sorted each step
  std::vector<Pair> pairs_;
  bool stepping_ = false;
  bool dispatching_ = false;
  bool sweepStale_ = true;     // colliders joined or left since the last sort
  bool bodiesChanged_ = true;  // bodies joined or left since the last lookup
  uint32_t hierarchySeen_ = 0;
};

}  // namespace engine::physics
