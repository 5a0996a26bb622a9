#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::physics {
namespace {

// Components of `object`, including ones that are disabled (a disabled
// behaviour may want to wake on an overlap), excluding ones added by an
// earlier callback of this same delivery.
void Deliver(GameObject& object, Collider& other) {
  // Only classes that override OnTriggerStay are called.
  if ((object.RunsCallbacks() & Component::kRunsTriggerStay) == 0) return;
  const auto& components = object.Components();
  const size_t count = components.size();
  for (size_t k = 0; k < count && k < components.size(); ++k) {
    if (components[k]->RunsCallbacks() & Component::kRunsTriggerStay) components[k]->OnTriggerStay(other);
  }
}

// `body` is the one the pair was found with (the World clears it if the body
// leaves the world during the callbacks).
void DeliverToSide(Collider& self, Rigidbody* const& body, Collider& other) {
  GameObject& object = self.Owner();
  Deliver(object, other);
  // The body's object hears about its child colliders' overlaps as well.
  if (!self.IsInWorld() || !other.IsInWorld()) return;
  if (body && &body->Owner() != &object) Deliver(body->Owner(), other);
}

// False only when a ray (unit `dir`, length `limit`) surely misses the sphere.
// The three tests are combined without branching between them: which one
// fails varies from collider to collider and would defeat branch prediction.
bool RayMaySphere(Vec3 origin, Vec3 dir, float limit, Vec3 center, float radius) {
  Vec3 m = center - origin;
  float along = glm::dot(m, dir);
  float away2 = glm::dot(m, m) - along * along;
  return (along >= -radius) & (along <= limit + radius) & (away2 <= radius * radius * 1.0001f + 1e-6f);
}

bool StrictOverlapXZ(const Aabb& a, const Aabb& b) {
  return a.min.x < b.max.x && a.max.x > b.min.x && a.min.z < b.max.z && a.max.z > b.min.z;
}

// A ray's answer: the collider it met first and where.
void FillHit(Collider& collider, const RayContact& contact, RaycastHit& hit) {
  hit.collider = &collider;
  hit.gameObject = &collider.Owner();
  hit.transform = &collider.GetTransform();
  hit.rigidbody = collider.AttachedRigidbody();
  hit.point = contact.point;
  hit.normal = contact.normal;
  hit.distance = contact.distance;
}

World* g_currentWorld = nullptr;

}  // namespace

World* World::TryGet() { return g_currentWorld; }
void World::SetCurrent(World* world) { g_currentWorld = world; }

World::World(const WorldSettings& settings)
    : settings_(settings), grid_(settings.rayCellSize), settingsSeen_(ShapeSettings::Version()) {}

World::~World() {
  for (Collider* c : colliders_) c->world_ = nullptr;
  for (Rigidbody* b : bodies_) b->world_ = nullptr;
  for (auto& [t, list] : onTransform_) const_cast<Transform*>(t)->SetWatch(nullptr);
}

void World::Queue(uint32_t i) const {
  if (keys_[i].queued) return;
  keys_[i].queued = true;
  changed_.push_back(i);
}

void World::OnWorldChanged(Transform& t) {
  auto it = onTransform_.find(&t);
  if (it == onTransform_.end()) return;
  for (uint32_t i : it->second) Queue(i);
}

void World::OnTransformGone(Transform& t) { onTransform_.erase(&t); }

void World::CatchUp() const {
  if (settingsSeen_ != ShapeSettings::Version()) {
    // Some collider's centre, size or radius changed: which one is not known.
    settingsSeen_ = ShapeSettings::Version();
    for (uint32_t i : changed_) keys_[i].queued = false;
    changed_.clear();
    for (size_t i = 0; i < colliders_.size(); ++i) {
      if (!keys_[i].Current()) RemakeShape(i);
    }
    return;
  }
  for (uint32_t i : changed_) {
    keys_[i].queued = false;
    if (!keys_[i].Current()) RemakeShape(i);
  }
  changed_.clear();
}

void World::AddCollider(Collider& c) {
  if (c.world_ == this) return;
  if (c.world_) c.world_->RemoveCollider(c);
  c.world_ = this;
  c.index_ = colliders_.size();
  c.body_ = nullptr;
  c.bodyKnown_ = false;
  colliders_.push_back(&c);
  ShapeKey key;
  key.transform = &c.GetTransform();
  key.center = &c.center.Get();
  if (c.kind_ == ShapeKind::Box) {
    key.boxSize = &static_cast<const BoxCollider&>(c).size.Get();
  } else {
    key.radius = &static_cast<const SphereCollider&>(c).radius.Get();
  }
  keys_.push_back(key);
  proxies_.emplace_back();
  shapes_.emplace_back();
  bases_.emplace_back();
  sweepStale_ = true;
  const uint32_t index = static_cast<uint32_t>(c.index_);
  onTransform_[&c.GetTransform()].push_back(index);
  c.GetTransform().SetWatch(this);
  Queue(index);
}

void World::RemoveCollider(Collider& c) {
  if (c.world_ != this) return;
  size_t i = c.index_;
  const uint32_t gone = static_cast<uint32_t>(i);
  const uint32_t moved = static_cast<uint32_t>(colliders_.size() - 1);
  // The broad phase's lists first: this index leaves them, the last collider's takes its place.
  // The transform may be gone already (then its entry is too), so it is only looked up.
  auto renameIn = [](std::vector<uint32_t>& list, uint32_t from, uint32_t to) {
    for (uint32_t& v : list) {
      if (v == from) v = to;
    }
  };
  auto dropFrom = [](std::vector<uint32_t>& list, uint32_t v) { list.erase(std::remove(list.begin(), list.end(), v), list.end()); };
  if (auto it = onTransform_.find(keys_[i].transform); it != onTransform_.end()) {
    dropFrom(it->second, gone);
    if (it->second.empty()) {
      const_cast<Transform*>(it->first)->SetWatch(nullptr);
      onTransform_.erase(it);
    }
  }
  if (keys_[i].queued) dropFrom(changed_, gone);
  grid_.Remove(gone);
  if (moved != gone) {
    if (auto it = onTransform_.find(keys_[moved].transform); it != onTransform_.end()) renameIn(it->second, moved, gone);
    if (keys_[moved].queued) renameIn(changed_, moved, gone);
    grid_.Rename(moved, gone);
  }
  Collider* last = colliders_.back();
  colliders_[i] = last;
  last->index_ = i;
  colliders_.pop_back();
  keys_[i] = keys_.back();
  keys_.pop_back();
  proxies_[i] = proxies_.back();
  proxies_.pop_back();
  shapes_[i] = shapes_.back();
  shapes_.pop_back();
  bases_[i] = bases_.back();
  bases_.pop_back();
  c.world_ = nullptr;
  c.body_ = nullptr;
  c.bodyKnown_ = false;
  sweepStale_ = true;
  // Pairs still to be delivered never name a collider that left.
  if (dispatching_) {
    for (Pair& p : pairs_) {
      if (p.a == &c) p.a = nullptr;
      if (p.b == &c) p.b = nullptr;
    }
  }
}

void World::AddBody(Rigidbody& b) {
  if (b.world_ == this) return;
  if (b.world_) b.world_->RemoveBody(b);
  b.world_ = this;
  b.index_ = bodies_.size();
  bodies_.push_back(&b);
  bodiesChanged_ = true;
}

void World::RemoveBody(Rigidbody& b) {
  if (b.world_ != this) return;
  size_t i = b.index_;
  Rigidbody* last = bodies_.back();
  bodies_[i] = last;
  last->index_ = i;
  bodies_.pop_back();
  b.world_ = nullptr;
  bodiesChanged_ = true;
  // A collider may still point at this body from the current step.
  for (size_t k = 0; k < colliders_.size(); ++k) {
    if (colliders_[k]->body_ == &b) colliders_[k]->body_ = nullptr;
    if (proxies_[k].body == &b) proxies_[k].body = nullptr;
  }
}

inline bool World::ShapeKey::Current() const {
  if (!known || transform->WorldVersion() != version || *center != madeCenter) return false;
  return boxSize ? *boxSize == madeSettings : *radius == madeSettings.x;
}

void World::RemakeShape(size_t i) const {
  ShapeKey& key = keys_[i];
  ShapeBasis& basis = bases_[i];
  WorldShape& shape = shapes_[i];
  Proxy& p = proxies_[i];
  key.version = key.transform->WorldVersion();
  const Mat4& m = key.transform->LocalToWorldMatrix();
  const Vec3 settings = key.boxSize ? *key.boxSize : Vec3(*key.radius, 0.0f, 0.0f);
  if (basis.known && std::memcmp(basis.columns, &m[0], sizeof(basis.columns)) == 0 &&
      std::memcmp(&basis.settings, &settings, sizeof(Vec3)) == 0) {
    // Moved only: the centre as MakeBox and MakeSphere place it, the rest stands.
    shape.center = Vec3(m * Vec4(*key.center, 1.0f));
  } else {
    shape = key.boxSize ? MakeBox(m, *key.center, *key.boxSize) : MakeSphere(m, *key.center, *key.radius);
    std::memcpy(basis.columns, &m[0], sizeof(basis.columns));
    basis.settings = settings;
    basis.extent = shape.Extent();
    basis.known = true;
    p.sphereRadius = key.boxSize ? glm::length(shape.halfExtents) : shape.radius;
  }
  p.bounds = {shape.center - basis.extent, shape.center + basis.extent};
  p.sphereCenter = shape.center;
  key.madeCenter = *key.center;
  key.madeSettings = settings;
  key.known = true;
  grid_.Place(static_cast<uint32_t>(i), p.bounds);
}

void World::Step(float dt) {
  if (stepping_) return;  // a callback asking for a nested step: ignore it
  stepping_ = true;
  RefreshShapes();
  if (dt > 0.0f) MoveBodies(dt);
  FindTriggerPairs();
  DispatchTriggers();
  stepping_ = false;
}

Rigidbody* World::FindBody(const Collider& c) const {
  for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
    const GameObject* owner = &t->Owner();
    auto it = std::lower_bound(bodyOwners_.begin(), bodyOwners_.end(), owner,
                               [](const BodyOwner& e, const GameObject* o) { return std::less<>()(e.owner, o); });
    if (it != bodyOwners_.end() && it->owner == owner) return it->body;
  }
  return nullptr;
}

void World::RefreshShapes() {
  // Which body a collider belongs to changes only with the set of bodies or
  // with the hierarchy; otherwise last step's answers stand.
  const uint32_t hierarchy = Transform::HierarchyVersion();
  const bool relink = bodiesChanged_ || hierarchy != hierarchySeen_;
  if (relink) {
    bodyOwners_.clear();
    for (Rigidbody* b : bodies_) bodyOwners_.push_back({&b->Owner(), b});
    std::sort(bodyOwners_.begin(), bodyOwners_.end(), [](const BodyOwner& x, const BodyOwner& y) {
      return std::less<>()(x.owner, y.owner);
    });
    bodiesChanged_ = false;
    hierarchySeen_ = hierarchy;
  }
  for (Rigidbody* b : bodies_) {
    b->hasSolid_ = false;
    b->moved_ = false;
  }
  solids_.clear();
  // Every shape is looked at here, so the casts' list of changed ones starts afresh.
  for (uint32_t i : changed_) keys_[i].queued = false;
  changed_.clear();
  settingsSeen_ = ShapeSettings::Version();
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider* c = colliders_[i];
    if (!keys_[i].Current()) RemakeShape(i);
    if (relink || !c->bodyKnown_) {
      c->body_ = FindBody(*c);
      c->bodyKnown_ = true;
    }
    Proxy& p = proxies_[i];
    p.body = c->body_;
    p.isTrigger = c->isTrigger;
    if (c->isTrigger) continue;
    solids_.push_back({p.bounds, c->body_});
    if (Rigidbody* b = c->body_) {
      b->solidBounds_ = b->hasSolid_ ? b->solidBounds_.Union(p.bounds) : p.bounds;
      b->hasSolid_ = true;
    }
  }
}

void World::MoveBodies(float dt) {
  // 1. Integrate velocities; bodies that fall or rest look for support.
  movers_.clear();
  for (Rigidbody* b : bodies_) {
    b->grounded_ = false;
    if (b->isKinematic) continue;
    Vec3 v = b->velocity;
    if (b->useGravity) v += settings_.gravity * dt;
    if (b->drag > 0.0f) v *= 1.0f / (1.0f + b->drag * dt);
    b->velocity = v;
    // Filled in place: a Mover put together on the stack and then copied in
    // whole made the copy wait on its own half-finished stores.
    Mover& m = movers_.emplace_back();
    m.body = b;
    m.delta = v * dt;
    if (b->hasSolid_ && m.delta.y <= 0.0f) {
      m.footprint = b->solidBounds_.Translated(Vec3(m.delta.x, 0.0f, m.delta.z));
      m.bottom = b->solidBounds_.min.y;
      m.seeksSupport = true;
    }
  }

  // 2. Support: the highest solid top under each footprint that is not above
  // the body's bottom (a little sinking is allowed and lifted back out). The
  // pairs come from one sweep along x over the solids and the footprints.
  // Solid bounds are from before this step's moves: a body stacked on another
  // settles a step late, which is fine for what the game stacks.
  std::sort(solids_.begin(), solids_.end(), [](const Solid& x, const Solid& y) { return x.bounds.min.x < y.bounds.min.x; });
  seekers_.clear();
  for (uint32_t i = 0; i < movers_.size(); ++i) {
    if (movers_[i].seeksSupport) seekers_.push_back(i);
  }
  std::sort(seekers_.begin(), seekers_.end(), [this](uint32_t x, uint32_t y) {
    return movers_[x].footprint.min.x < movers_[y].footprint.min.x;
  });
  auto consider = [this](Mover& m, const Solid& solid) {
    if (solid.body == m.body || !StrictOverlapXZ(solid.bounds, m.footprint)) return;
    float top = solid.bounds.max.y;
    if (top <= m.bottom + settings_.restingSkin) m.support = std::max(m.support, top);
  };
  activeSolids_.clear();
  activeSeekers_.clear();
  size_t si = 0;
  size_t mi = 0;
  while (si < solids_.size() || mi < seekers_.size()) {
    bool takeSolid = mi >= seekers_.size() ||
                     (si < solids_.size() && solids_[si].bounds.min.x <= movers_[seekers_[mi]].footprint.min.x);
    if (takeSolid) {
      const Solid& solid = solids_[si];
      float x = solid.bounds.min.x;
      for (size_t k = 0; k < activeSeekers_.size();) {
        Mover& m = movers_[activeSeekers_[k]];
        if (m.footprint.max.x <= x) {
          activeSeekers_[k] = activeSeekers_.back();
          activeSeekers_.pop_back();
          continue;
        }
        consider(m, solid);
        ++k;
      }
      activeSolids_.push_back(static_cast<uint32_t>(si++));
    } else {
      Mover& m = movers_[seekers_[mi]];
      float x = m.footprint.min.x;
      for (size_t k = 0; k < activeSolids_.size();) {
        const Solid& solid = solids_[activeSolids_[k]];
        if (solid.bounds.max.x <= x) {
          activeSolids_[k] = activeSolids_.back();
          activeSolids_.pop_back();
          continue;
        }
        consider(m, solid);
        ++k;
      }
      activeSeekers_.push_back(seekers_[mi++]);
    }
  }

  // 3. Move, landing where a support stops the fall.
  bool anyMoved = false;
  for (Mover& m : movers_) {
    Rigidbody* b = m.body;
    if (m.seeksSupport && m.support >= m.bottom + m.delta.y) {
      m.delta.y = m.support - m.bottom;
      if (b->velocity.y < 0.0f) b->velocity.y = 0.0f;
      b->grounded_ = true;
    }
    if (m.delta != Vec3(0.0f)) {
      Transform& t = b->GetTransform();
      t.SetPosition(t.Position() + m.delta);
      b->moved_ = true;
      anyMoved = true;
    }
  }
  if (!anyMoved) return;
  for (size_t i = 0; i < colliders_.size(); ++i) {
    const Rigidbody* b = proxies_[i].body;
    if (b && b->moved_ && !keys_[i].Current()) RemakeShape(i);
  }
}

void World::FindTriggerPairs() {
  pairs_.clear();
  const uint32_t n = static_cast<uint32_t>(colliders_.size());
  // Sweep along x in order of bounds.min.x, ties broken by index so the order
  // is reproducible. Shapes move little between steps, so last step's order
  // is nearly sorted: an insertion sort on it is close to linear.
  auto before = [this](uint32_t x, uint32_t y) {
    float ax = proxies_[x].bounds.min.x;
    float ay = proxies_[y].bounds.min.x;
    return ax < ay || (ax == ay && x < y);
  };
  if (sweepStale_ || sweepOrder_.size() != n) {
    sweepOrder_.clear();
    for (uint32_t i = 0; i < n; ++i) sweepOrder_.push_back(i);
    std::sort(sweepOrder_.begin(), sweepOrder_.end(), before);
    sweepStale_ = false;
  } else {
    for (uint32_t i = 1; i < n; ++i) {
      const uint32_t key = sweepOrder_[i];
      uint32_t j = i;
      while (j > 0 && before(key, sweepOrder_[j - 1])) {
        sweepOrder_[j] = sweepOrder_[j - 1];
        --j;
      }
      sweepOrder_[j] = key;
    }
  }
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t ia = sweepOrder_[i];
    const Proxy& a = proxies_[ia];
    for (uint32_t j = i + 1; j < n; ++j) {
      const uint32_t ib = sweepOrder_[j];
      const Proxy& b = proxies_[ib];
      if (b.bounds.min.x > a.bounds.max.x) break;
      if (!a.isTrigger && !b.isTrigger) continue;
      if (!a.body && !b.body) continue;
      if (a.body == b.body) continue;
      if (!a.bounds.Overlaps(b.bounds)) continue;
      if (!ShapesOverlap(shapes_[ia], shapes_[ib])) continue;
      pairs_.push_back({colliders_[ia], colliders_[ib]});
    }
  }
}

void World::DispatchTriggers() {
  // RemoveCollider clears a leaving collider out of pairs_ meanwhile.
  dispatching_ = true;
  for (size_t k = 0; k < pairs_.size(); ++k) {
    Collider* a = pairs_[k].a;
    Collider* b = pairs_[k].b;
    if (!a || !b) continue;
    DeliverToSide(*a, a->body_, *b);
    a = pairs_[k].a;
    b = pairs_[k].b;
    if (!a || !b) continue;
    DeliverToSide(*b, b->body_, *a);
  }
  dispatching_ = false;
}

bool World::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit) const {
  Vec3 dir = NormalizedOrZero(ray.direction);
  if (dir == Vec3(0.0f) || !(maxDistance >= 0.0f)) return false;
  const bool finite = std::isfinite(ray.origin.x) && std::isfinite(ray.origin.y) && std::isfinite(ray.origin.z) &&
                      std::isfinite(dir.x) && std::isfinite(dir.y) && std::isfinite(dir.z);
  if (!finite) return RaycastEach(ray, dir, maxDistance, layerMask, hit);
  CatchUp();
  Collider* best = nullptr;
  uint32_t bestIndex = 0;
  RayContact bestContact;
  float limit = maxDistance;
  grid_.Walk(ray.origin, dir, maxDistance, [&](uint32_t i) {
    // A bounding sphere turns most misses away before the layer and the exact shape.
    const Proxy& p = proxies_[i];
    if (!RayMaySphere(ray.origin, dir, limit, p.sphereCenter, p.sphereRadius)) return limit;
    Collider* c = colliders_[i];
    if ((layerMask & LayerBit(c->Owner().Layer())) == 0) return limit;
    RayContact contact;
    if (!RayShape(ray.origin, dir, limit, shapes_[i], contact)) return limit;
    // Equally near: the collider registered first, whatever order the cubes offered them in.
    if (!best || contact.distance < bestContact.distance ||
        (contact.distance == bestContact.distance && i < bestIndex)) {
      best = c;
      bestIndex = i;
      bestContact = contact;
      limit = contact.distance;
    }
    return limit;
  });
  if (!best) return false;
  FillHit(*best, bestContact, hit);
  return true;
}

bool World::RaycastEach(const Ray& ray, Vec3 dir, float maxDistance, uint32_t layerMask, RaycastHit& hit) const {
  Collider* best = nullptr;
  RayContact bestContact;
  float limit = maxDistance;
  for (size_t i = 0; i < colliders_.size(); ++i) {
    if (!keys_[i].Current()) RemakeShape(i);
    const Proxy& p = proxies_[i];
    if (!RayMaySphere(ray.origin, dir, limit, p.sphereCenter, p.sphereRadius)) continue;
    Collider* c = colliders_[i];
    if ((layerMask & LayerBit(c->Owner().Layer())) == 0) continue;
    RayContact contact;
    if (!RayShape(ray.origin, dir, limit, shapes_[i], contact)) continue;
    if (!best || contact.distance < bestContact.distance) {
      best = c;
      bestContact = contact;
      limit = contact.distance;
    }
  }
  if (!best) return false;
  FillHit(*best, bestContact, hit);
  return true;
}

}  // namespace engine::physics
