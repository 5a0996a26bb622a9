/*
 * A press writes follow speed 0 into the objects the belt lists at that moment, and a delayed call
 * later writes one fixed speed into those it lists by then.
 */
#include "game/Buttons/JokerButtons/TimeJoker.h"

#include <vector>

#include "engine/spline/SplineFollower.h"
#include "engine/tween/Tweens.h"
#include "game/General/ConveyorBelt.h"

namespace Brindle {
namespace {

// References that no longer resolve and objects without a follower are passed over, so a list may
// hold both.
void SetSpeeds(const std::vector<engine::Ref<engine::GameObject>>& objects, float speed) {
  for (const auto& ref : objects) {
    engine::GameObject* o = ref.Get();
    if (!o) continue;
    if (auto* follower = o->GetComponent<engine::spline::SplineFollower>()) follower->followSpeed = speed;
  }
}

}  // namespace

void TimeJoker::Start() {
  JokerButtonBase::Start();
  AddClickHandler([this] { TimeStop(); });
}

void TimeJoker::TimeStop() {
  Use([this] {
    if (ConveyorBelt* belt = ConveyorBelt::Instance()) {
      SetSpeeds(belt->allRampBaggage, 0.0f);
      SetSpeeds(belt->allConveyor, 0.0f);
    }
    engine::tween::DelayedCall(kStopSeconds, [this] { TimeContinue(); }, engine::Clock::Real, this);
    return true;
  });
}

// Earlier speeds are not remembered: an object that ran at another speed resumes at kResumeSpeed.
void TimeJoker::TimeContinue() {
  ConveyorBelt* belt = ConveyorBelt::Instance();
  if (!belt) return;
  SetSpeeds(belt->allRampBaggage, kResumeSpeed);
  SetSpeeds(belt->allConveyor, kResumeSpeed);
}

}  // namespace Brindle
