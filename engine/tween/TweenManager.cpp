#include "engine/tween/TweenManager.h"

namespace engine::tween {

void Manager::Update(float gameDt, float realDt) {
  (void)gameDt;
  (void)realDt;
}

}  // namespace engine::tween
