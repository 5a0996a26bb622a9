#pragma once
// ObjectPool: hands out scene objects copied from templates, grouped into pools
// by template name, and takes them back for reuse.
//
// A spawn reuses the oldest inactive object of the template's pool, or copies
// the template into the live scene (named "<template>(Clone)"). The pools
// (ObjectPools) are class-wide and outlive scene loads; the component, placed
// once in the game scene, creates the holders "Pooled Objects" > "Particle
// Effects", "Gameobjects" in Awake. Pool entries are weak: an inactive object
// destroyed with an earlier scene is dropped when a spawn meets it.
// Returning an object whose name matches no pool logs
// "There is something wrong about pool! <name>" and leaves it as it was.
// Spawns return nullptr only when no scene is loaded. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace Brindle {

enum class PoolType : int32_t { None = 0, Gameobject = 1, ParticleSystem = 2 };

/// One pool: the template name and its returned, deactivated objects, oldest first.
struct PooledObjectInfo {
  std::string LookupString;
  std::vector<engine::Ref<engine::GameObject>> InactiveObjects;
};

class ObjectPool : public engine::Component {
 public:
  /// Every pool, in order of creation. Process lifetime.
  static inline std::vector<PooledObjectInfo> ObjectPools;

  void Awake() override { SetupEmpties(); }

  /// A copy of `objectToSpawn` at a world placement, under the holder chosen by `poolType`
  /// (None: top level), or a reused object of its pool moved there and activated.
  static engine::GameObject* SpawnObjects(const engine::GameObject& objectToSpawn, engine::Vec3 spawnPosition,
                                          engine::Quat spawnRotation, PoolType poolType = PoolType::None);
  /// A copy as a child of `parentTransform` with the template's local placement,
  /// or a reused object activated where it is.
  static engine::GameObject* SpawnObjects(const engine::GameObject& objectToSpawn,
                                          engine::Transform& parentTransform);
  /// Deactivates `obj` and lists it in the pool named after it minus "(Clone)".
  static void ReturnObjectToPool(engine::GameObject& obj);

  /// The current holders (empty before the first ObjectPool woke up, or after its scene died).
  static engine::GameObject* GameobjectsHolder() { return _gameobjectsEmpty.Get(); }
  static engine::GameObject* ParticleEffectsHolder() { return _particleSystemEmpty.Get(); }
  engine::GameObject* PoolHolder() const { return _objectPoolEmptyHolder.Get(); }

  /// Forgets every pool and holder (test fixture only).
  static void ResetForTests();

 private:
  void SetupEmpties();
  static engine::GameObject* SetParentObjects(PoolType poolType);
  static PooledObjectInfo& FindOrCreatePool(const std::string& lookup);
  /// Oldest live inactive object of the pool, removed from its list; dead entries are dropped.
  static engine::GameObject* TakeInactive(PooledObjectInfo& pool);

  engine::Ref<engine::GameObject> _objectPoolEmptyHolder;
  static inline engine::Ref<engine::GameObject> _gameobjectsEmpty;
  static inline engine::Ref<engine::GameObject> _particleSystemEmpty;
};

}  // namespace Brindle
