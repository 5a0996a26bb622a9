#pragma once
// SpawnFromTable: what the item and customer spawners share. The kind-to-
// template map is built afresh on every spawn, reading the game record's table
// for each entry, so an edited table shows at the next spawn; the copy is made
// through the object pool at the top level of the scene. A missing record,
// table or template creates nothing (nullptr).
#include <map>

#include "engine/core/GameObject.h"
#include "game/Data/BaggageType.h"
#include "game/Data/GameData.h"
#include "game/Manager/GameManager.h"
#include "game/Manager/ObjectPool.h"

namespace Brindle {

/// `table` reads the template table from the record (e.g. `record.AllSo.AISO`).
template <class TableOf>
engine::GameObject* SpawnFromTable(GameManager* manager, TableOf table, BaggageType kind, engine::Vec3 position,
                                   engine::Quat rotation) {
  if (!manager || !manager->data) return nullptr;
  std::map<BaggageType, engine::Ref<engine::GameObject>> templates;
  for (BaggageType k : kAllBaggageKinds) {
    const auto* t = table(*manager->data);
    templates[k] = t ? t->Template(k) : engine::Ref<engine::GameObject>();
  }
  auto it = templates.find(kind);
  if (it == templates.end() || !it->second) return nullptr;
  return ObjectPool::SpawnObjects(*it->second, position, rotation, PoolType::None);
}

}  // namespace Brindle
