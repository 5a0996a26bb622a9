#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

float Time::DeltaTime() {
  auto& c = Engine::Get().GetClocks();
  return c.inFixedStep ? kFixedDeltaTime : c.deltaTime;
}
float Time::UnscaledDeltaTime() { return Engine::Get().GetClocks().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return kFixedDeltaTime; }
float Time::TimeScale() { return Engine::Get().GetClocks().timeScale; }
void Time::SetTimeScale(float scale) { Engine::Get().GetClocks().timeScale = scale > 0.0f ? scale : 0.0f; }
double Time::GameTime() {
  auto& c = Engine::Get().GetClocks();
  return c.inFixedStep ? c.fixedTime : c.gameTime;
}
double Time::RealTime() { return Engine::Get().GetClocks().realTime; }
long long Time::FrameCount() { return Engine::Get().GetClocks().frameCount; }
bool Time::InFixedStep() { return Engine::Get().GetClocks().inFixedStep; }

}  // namespace engine
