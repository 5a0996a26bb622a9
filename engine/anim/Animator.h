#pragma once
// Animator: the named parameters a model's animation reads (bools, floats and
// triggers) and its playback speed. Game code writes them; the renderer reads
// them to pick and pace a clip. There is no state graph here: the renderer
// decides what a "Walk" bool or a "Carry" trigger looks like.
//
// Parameters are created on first write; reading an unknown name gives false,
// 0 or a count of 0, never an error. Each trigger also counts how many times it
// was set, so tests and the renderer can see a trigger that was set twice in one
// frame. Disabling the component (SetEnabled(false)) freezes PlaybackTime() where it is;
// parameters can still be written and read. Main thread only.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {

class Animator final : public Component {
 public:
  Animator() = default;
  /// A copy (a template's instance) keeps speed, bools and floats as authored
  /// defaults; its triggers start lowered with no count and its time at 0.
  Animator(const Animator& other)
      : Component(other), speed(other.speed), bools_(other.bools_), floats_(other.floats_) {}

  /// Playback speed multiplier; 1 is authored speed, 0 holds the pose.
  float speed = 1.0f;

  /// The fields content sets and copies remap (engine/core/Describe.h); the
  /// loader reads the "bools" parameter names itself, before these.
  template <class V>
  void Describe(V& v) {
    v("speed", speed, 0.0f);
  }

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;

  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;

  /// Raises the trigger and adds one to its set counter.
  void SetTrigger(std::string_view name);
  /// Lowers the trigger; the counter is kept.
  void ResetTrigger(std::string_view name);
  /// True while the trigger is raised.
  bool GetTrigger(std::string_view name) const;
  /// How many times SetTrigger was called for `name` since creation.
  int TriggerCount(std::string_view name) const;
  /// Lowers the trigger and reports whether it was raised (for the renderer,
  /// which plays the triggered clip once).
  bool ConsumeTrigger(std::string_view name);

  /// Seconds of animation played: game time multiplied by `speed`, advanced
  /// each frame while the component is active and enabled.
  double PlaybackTime() const { return time_; }

  // All parameters, for the renderer and for state dumps.
  const std::map<std::string, bool, std::less<>>& Bools() const { return bools_; }
  const std::map<std::string, float, std::less<>>& Floats() const { return floats_; }

  void Update() override;

 private:
  struct TriggerState {
    bool raised = false;
    int count = 0;
  };
  std::map<std::string, bool, std::less<>> bools_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, TriggerState, std::less<>> triggers_;
  double time_ = 0.0;
};

}  // namespace engine
