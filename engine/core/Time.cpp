/*
 * Reads and writes the clock record held by Runtime; the class keeps no state of its own. The play
 * scale and the list of pause holders are stored apart, and TimeScale combines them on each read,
 * so taking or releasing a pause never alters the stored scale. DeltaTime and GameTime switch
 * together to their fixed values inside a fixed step.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace engine {

float Time::DeltaTime() {
  auto& c = Runtime::Get().GetClocks();
  return c.inFixedStep ? kFixedDeltaTime : c.deltaTime;
}
float Time::UnscaledDeltaTime() { return Runtime::Get().GetClocks().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return kFixedDeltaTime; }
float Time::TimeScale() {
  auto& c = Runtime::Get().GetClocks();
  return c.pauseHolders.empty() ? c.timeScale : 0.0f;
}
float Time::ResumeTimeScale() { return Runtime::Get().GetClocks().timeScale; }
// NaN fails the comparison too, so it is stored as 0 like a negative scale.
void Time::SetTimeScale(float scale) { Runtime::Get().GetClocks().timeScale = scale > 0.0f ? scale : 0.0f; }
void Time::HoldPause(std::string_view holder) {
  if (holder.empty()) return;
  auto& holders = Runtime::Get().GetClocks().pauseHolders;
  // A name is listed at most once, so a single ReleasePause undoes any number of holds by that
  // holder.
  if (std::find(holders.begin(), holders.end(), holder) == holders.end()) holders.emplace_back(holder);
}
void Time::ReleasePause(std::string_view holder) {
  auto& holders = Runtime::Get().GetClocks().pauseHolders;
  auto it = std::find(holders.begin(), holders.end(), holder);
  if (it != holders.end()) holders.erase(it);
}
void Time::SetPauseHeld(std::string_view holder, bool held) {
  if (held) HoldPause(holder);
  else ReleasePause(holder);
}
bool Time::IsPauseHeld(std::string_view holder) {
  const auto& holders = Runtime::Get().GetClocks().pauseHolders;
  return std::find(holders.begin(), holders.end(), holder) != holders.end();
}
bool Time::IsPaused() { return !Runtime::Get().GetClocks().pauseHolders.empty(); }
const std::vector<std::string>& Time::PauseHolders() { return Runtime::Get().GetClocks().pauseHolders; }

double Time::GameTime() {
  auto& c = Runtime::Get().GetClocks();
  // Pairs with DeltaTime, so code run in a fixed step sees a time and a delta from the same clock.
  return c.inFixedStep ? c.fixedTime : c.gameTime;
}
double Time::RealTime() { return Runtime::Get().GetClocks().realTime; }
long long Time::FrameCount() { return Runtime::Get().GetClocks().frameCount; }
bool Time::InFixedStep() { return Runtime::Get().GetClocks().inFixedStep; }

}  // namespace engine
