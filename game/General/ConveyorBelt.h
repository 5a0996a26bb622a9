#pragma once
// ConveyorBelt: the closed loop of belt segments and the ramp that feeds it.
// Owns the segment list (built by RegenerateConveyor when the scene is laid
// out), admits and creates new items at the ramp's start, and tracks the items
// still on the ramp. A segment with no child is free; one with a child carries
// that item. The belt is stopped exactly when allConveyor[0]'s follow speed is 0.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/spline/SplinePath.h"  // complete, for the described links' remap
#include "game/Data/BaggageType.h"
#include "game/Manager/InstanceManager.h"

namespace Brindle {

class ConveyorBelt : public InstanceManager<ConveyorBelt> {
 public:
  int totalConveyorCount = 28;
  engine::Ref<engine::GameObject> conveyorPrefab;
  engine::Ref<engine::Transform> conveyorParent;
  std::vector<engine::Ref<engine::GameObject>> allConveyor;
  std::vector<engine::Ref<engine::GameObject>> allRampBaggage;
  engine::Ref<engine::spline::SplinePath> rampSpline;
  engine::Ref<engine::spline::SplinePath> conveyorSpline;

  /// The fields content sets and copies remap (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    v("totalConveyorCount", totalConveyorCount, 1, 200);
    v("conveyorPrefab", conveyorPrefab);
    v("conveyorParent", conveyorParent);
    v("rampSpline", rampSpline);
    v("conveyorSpline", conveyorSpline);
  }

  /// Creates at most one item on the ramp (the level's 0.5 s heartbeat).
  void SpawnBaggage();
  /// The admission test: ramp not full, belt running, filler left, a free segment.
  bool CanSpawnBaggage();
  /// Designer commands: build the segments evenly along the path / remove them.
  void RegenerateConveyor();
  void ResetConveyor();

  /// Follow speed of the first segment (0 = stopped); 0 when there is none.
  float BeltSpeed() const;

  /// The kind a spawn takes for the draw `r` (0..99), removed from the front of its queue: the
  /// level's own `main` queue when `mainBaggageRatio` > r and it has items, else the `filler`.
  /// None (and nothing removed) when the filler is empty. The level analyser deals through this
  /// too, so its belt order is the game's.
  static BaggageType TakeNextKind(int mainBaggageRatio, int r, std::vector<BaggageType>& main,
                                  std::vector<BaggageType>& filler);
};

}  // namespace Brindle
