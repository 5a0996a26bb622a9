#pragma once
// TimeJoker: the time-stop joker. Its action stops the belt segments and the
// items on the ramp (follow speed 0) and resumes them (follow speed 1, the
// default belt speed) 3 s of real time later, whatever the time scale. A press
// while stopped schedules another resume without cancelling the first. It
// never stops early. The resume is dropped if this button is destroyed first
// (the scene was left), which takes the belt with it.
#include "game/Buttons/Base/JokerButtonBase.h"

namespace Brindle {

class TimeJoker : public JokerButtonBase {
 public:
  static constexpr float kStopSeconds = 3.0f;
  static constexpr float kResumeSpeed = 1.0f;

  void Start() override;

 private:
  void TimeStop();
  void TimeContinue();
};

}  // namespace Brindle
