/*
 * Reuses returned objects before copying a template, with the object's name as the only link
 * between the two directions. A spawn looks up the pool by template name, and a return recovers
 * that name by cutting the clone suffix, so renaming a spawned object breaks its way back. A pool
 * lists an object only from its return until the next take; objects in use are not tracked.
 */
#include "game/Manager/ObjectPool.h"

#include "engine/top/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace Brindle {
namespace {
constexpr size_t kCloneSuffixLength = 7;  // "(Clone)"
}

void ObjectPool::SetupEmpties() {
  engine::Scene& scene = Owner().GetScene();
  engine::GameObject& holder = scene.CreateObject("Pooled Objects");
  _objectPoolEmptyHolder.Reset(&holder);
  engine::GameObject& particles = scene.CreateObject("Particle Effects");
  particles.GetTransform().SetParent(&holder.GetTransform(), true);
  _particleSystemEmpty.Reset(&particles);
  engine::GameObject& objects = scene.CreateObject("Gameobjects");
  objects.GetTransform().SetParent(&holder.GetTransform(), true);
  _gameobjectsEmpty.Reset(&objects);
}

// A null result makes the new copy top level; that happens for None and also when the holder does
// not exist.
engine::GameObject* ObjectPool::SetParentObjects(PoolType poolType) {
  switch (poolType) {
    case PoolType::Gameobject: return _gameobjectsEmpty.Get();
    case PoolType::ParticleSystem: return _particleSystemEmpty.Get();
    default: return nullptr;
  }
}

// The reference points into a vector that grows here, so it must not be kept across another call
// that may add a pool.
PooledObjectInfo& ObjectPool::FindOrCreatePool(const std::string& lookup) {
  for (PooledObjectInfo& pool : ObjectPools) {
    if (pool.LookupString == lookup) return pool;
  }
  ObjectPools.push_back(PooledObjectInfo{lookup, {}});
  return ObjectPools.back();
}

engine::GameObject* ObjectPool::TakeInactive(PooledObjectInfo& pool) {
  auto& list = pool.InactiveObjects;
  while (!list.empty()) {
    engine::GameObject* first = list.front().Get();
    // Erased before the check, so dead entries go as they are met: from dead, B, C this returns B
    // and leaves C.
    list.erase(list.begin());
    if (first && !first->IsDestroyPending()) return first;
  }
  return nullptr;
}

engine::GameObject* ObjectPool::SpawnObjects(const engine::GameObject& objectToSpawn, engine::Vec3 spawnPosition,
                                             engine::Quat spawnRotation, PoolType poolType) {
  engine::Engine* eng = engine::Engine::TryGet();
  if (!eng || !eng->HasActiveScene()) return nullptr;
  // Creates the pool even when it has nothing to reuse, so that ReturnObjectToPool can find it
  // later.
  PooledObjectInfo& pool = FindOrCreatePool(objectToSpawn.Name());
  if (engine::GameObject* reused = TakeInactive(pool)) {
    // Placed before activation, so code that runs on activation sees the new position. The parent
    // is left alone: poolType matters only for a new copy.
    reused->GetTransform().SetPosition(spawnPosition);
    reused->GetTransform().SetRotation(spawnRotation);
    reused->SetActive(true);
    return reused;
  }
  engine::GameObject* holder = SetParentObjects(poolType);
  engine::Transform* parent = holder ? &holder->GetTransform() : nullptr;
  return &eng->ActiveScene().Instantiate(objectToSpawn, spawnPosition, spawnRotation, parent);
}

engine::GameObject* ObjectPool::SpawnObjects(const engine::GameObject& objectToSpawn,
                                             engine::Transform& parentTransform) {
  engine::Engine* eng = engine::Engine::TryGet();
  if (!eng || !eng->HasActiveScene()) return nullptr;
  PooledObjectInfo& pool = FindOrCreatePool(objectToSpawn.Name());
  if (engine::GameObject* reused = TakeInactive(pool)) {
    // Keeps its old parent and placement; parentTransform is used only when a copy is made.
    reused->SetActive(true);
    return reused;
  }
  return &eng->ActiveScene().Instantiate(objectToSpawn, parentTransform);
}

void ObjectPool::ReturnObjectToPool(engine::GameObject& obj) {
  const std::string& name = obj.Name();
  PooledObjectInfo* found = nullptr;
  // Guards the unsigned subtraction below, which would wrap for a shorter name. "Box(Clone)" has
  // 10 characters, so the first 3, "Box", are looked up.
  if (name.size() >= kCloneSuffixLength) {
    const std::string lookup = name.substr(0, name.size() - kCloneSuffixLength);
    for (PooledObjectInfo& pool : ObjectPools) {
      if (pool.LookupString == lookup) {
        found = &pool;
        break;
      }
    }
  }
  if (!found) {
    engine::Log::Warning("There is something wrong about pool! " + name);
    return;
  }
  obj.SetActive(false);
  for (const auto& listed : found->InactiveObjects) {
    if (listed.Get() == &obj) return;  // returned twice: listing it again would hand it out twice
  }
  found->InactiveObjects.push_back(engine::Ref<engine::GameObject>(obj));
}

void ObjectPool::ResetForTests() {
  ObjectPools.clear();
  _gameobjectsEmpty.Reset();
  _particleSystemEmpty.Reset();
}

}  // namespace Brindle
