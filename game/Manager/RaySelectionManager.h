#pragma once
// RaySelectionManager: turns the primary pointer into an item's pick, send and
// cancel. Each frame (while canSelect and a slot is free) it casts a ray from
// the main camera through the pointer against layerMask: a held pointer on a
// belt item picks it, a release on an item sends the held one, sliding onto
// another object or off every object cancels. Items on the ramp are ignored.
// A touch that begins over the interface is left to the interface.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "game/Manager/InstanceManager.h"

namespace Brindle {

class RaySelectionManager : public InstanceManager<RaySelectionManager> {
 public:
  /// Layers the selection ray can hit: the items' layer only.
  uint32_t layerMask = 1u << 8;
  engine::Ref<engine::Transform> currentBaggage;
  bool canSelect = true;

  /// The fields content sets and copies remap (engine/core/Describe.h); the
  /// loader turns "layers" into layerMask itself, before these.
  template <class V>
  void Describe(V& v) {
    v("canSelect", canSelect);
  }

  void Update() override;

 private:
  void SelectBaggage();
  bool touchOnUi = false;
};

}  // namespace Brindle
