#pragma once
// Tween: one animation of a value, or a sequence of them, in a pooled slot of the
// tween manager. Made by engine/tween/Tweens.h and set up through the fluent
// setters in the frame it was made (keep a Handle beyond that, not the reference).
// It reads its start value when it begins to play, after its delay; tweens made
// during a frame's update begin next frame. A tween bound to a target is killed,
// with no callback, once the target dies or its destruction is asked. OnUpdate
// runs after each change, OnComplete once after the last. Bad settings are
// repaired: negative or NaN times read 0, loops 0 reads 1, negative is endless.
// A sequence's delay, easing and loops apply to the whole; see Append.
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenSettings.h"

namespace engine {
class GameObject;
class Transform;
}

namespace engine::tween {

class Tween {
 public:
  /// What the tween drives.
  enum class Kind : uint8_t {
    None,
    Float,
    Vec2,
    Vec3,
    Position,       // world position of a transform
    LocalPosition,  // local position of a transform
    Scale,          // local scale of a transform
    Rotation,       // world rotation of a transform, from Euler angles in degrees
    LocalRotation,  // local rotation of a transform, from Euler angles in degrees
    Sequence,
    Callback,       // a call at a point of a sequence
  };

  Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // Settings, for the frame in which the tween was made.
  /// The easing of each cycle, with the project's default shape parameters for it.
  Tween& SetEase(Ease ease);
  /// The easing with explicit shape parameters (see Ease.h for their meaning per curve).
  Tween& SetEase(Ease ease, float overshoot, float period);
  /// Seconds on the tween's clock before it begins to play.
  Tween& SetDelay(float seconds);
  /// `loops` cycles (0 reads as 1, negative as endless) of the project's default loop type.
  Tween& SetLoops(int loops);
  Tween& SetLoops(int loops, LoopType type);
  /// Rounds every component of the value to a whole number (positions, scales, values).
  Tween& SetSnapping(bool snapping = true);
  /// Which clock the tween follows: Game (the default, follows the time scale) or Real.
  Tween& SetUpdate(Clock clock);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);
  /// Binds the tween to `target`: Kill(target) finds it and its death stops it.
  Tween& SetTarget(const Object& target);

  // Sequences (ignored, with an error line, on a tween that is not a sequence).
  // A step without an easing of its own runs linearly inside its sequence, so the
  // sequence's easing shapes the motion; an endless step plays one cycle. Set a
  // step up (delay, loops) before adding it, as its place is fixed then. A step
  // follows its sequence's clock. Incremental loops of a sequence replay its steps
  // like Restart; a frame that spans several cycles finishes only the last of them.
  /// Adds `step` after everything already in the sequence.
  Tween& Append(Tween& step);
  /// Adds `step` to begin `atSeconds` after the start of the sequence.
  Tween& Insert(float atSeconds, Tween& step);
  /// Extends the sequence by an empty stretch of `seconds`.
  Tween& AppendInterval(float seconds);
  /// Calls `fn` when the sequence reaches its current end (playing forwards).
  Tween& AppendCallback(std::function<void()> fn);
  /// Calls `fn` when the sequence reaches `atSeconds` (playing forwards).
  Tween& InsertCallback(float atSeconds, std::function<void()> fn);

  /// Stops the tween at once; with `complete`, it first jumps to its end and runs
  /// OnUpdate and OnComplete (an endless tween just stops). Stopping a step of a
  /// sequence leaves the rest of the sequence playing.
  void Kill(bool complete = false);

  Handle GetHandle() const { return Handle(cold_->slot, cold_->id); }
  /// Not completed and not killed.
  bool IsActive() const { return !killed_; }
  /// Its delay is over and it has read its start value.
  bool IsPlaying() const { return started_ && !killed_; }
  bool IsSequence() const { return kind_ == Kind::Sequence; }
  Kind GetKind() const { return kind_; }
  Ease GetEase() const { return ease_; }
  LoopType GetLoopType() const { return loopType_; }
  /// Cycles to play; -1 when endless.
  int Loops() const { return loops_; }
  float Delay() const { return delay_; }
  /// Length of one cycle in seconds, without the delay.
  float Duration() const { return duration_; }
  Clock GetClock() const { return clock_; }
  /// The object the tween is bound to while it lives, else nullptr.
  const Object* Target() const;

 private:
  friend class Manager;
  friend class Factory;

  /// What a value tween writes each frame, or the transform a transform tween moves.
  using Drive = std::variant<std::monostate, std::function<void(float)>, std::function<void(Vec2)>,
                             std::function<void(Vec3)>, Ref<Transform>>;
  using Getter = std::variant<std::monostate, std::function<float()>, std::function<Vec2()>, std::function<Vec3()>>;

  /// What a running tween rarely reads: kept apart, so the frame's update walks
  /// only the compact part of each slot.
  struct Cold {
    Getter get;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    Ref<const Object> target;
    Ref<const GameObject> targetOwner;  // when the target is a component: the object it sits on
    Vec3 end{0.0f};
    float angle = 0.0f;  // Fast rotations: the turn in radians about change_
    Quat startQ{1.0f, 0.0f, 0.0f, 0.0f};
    // As a step of a sequence.
    double at = 0.0;
    double lastKey = -2.0;  // the last local time shown; -1 = before its start, -2 = never
    // As a sequence.
    std::vector<Tween*> steps;
    double lastCycle = -1.0;  // the cycle shown last, so a loop's end is shown before the next begins
    uint32_t slot = 0;
    uint64_t id = 0;
    Manager* manager = nullptr;
  };

  void Reset();
  void Begin(Kind kind, float duration, const Settings& settings);
  bool TargetAlive() const;
  /// One frame of `dt` seconds for a tween outside any sequence.
  void Advance(double dt);
  /// Reads the start values; false when the target or an accessor is gone.
  bool Startup();
  bool ReadStart();
  /// Shows the tween `playTime` seconds after its delay; true when that is its end.
  bool Render(double playTime);
  /// Shows cycle `cycle` at `frac` of its length (0..1).
  void Show(double cycle, double frac);
  /// Applies the eased fraction `s` (cycle index included for incremental loops).
  void Apply(float s);
  void RenderSteps(double position);
  void RenderStep(Tween& step, double local);
  double StepSpan() const;
  bool AddStep(double at, Tween& step);
  void FinishNow();

  Transform* DrivenTransform() const;

  // The compact part: everything a running float tween's frame reads.
  Kind kind_ = Kind::None;
  Ease ease_ = Ease::Linear;
  LoopType loopType_ = LoopType::Restart;
  RotateMode rotateMode_ = RotateMode::Fast;
  Clock clock_ = Clock::Game;
  int8_t axis_ = -1;  // a single component of a position or scale, or -1 for all
  bool snapping_ = false;
  bool easeSet_ = false;
  bool started_ = false;
  bool killed_ = true;
  bool inPool_ = true;
  bool hasTarget_ = false;
  bool hasOnUpdate_ = false;
  int loops_ = 1;
  float duration_ = 0.0f;
  float invDuration_ = 0.0f;
  float delay_ = 0.0f;
  float easeA_ = 0.0f;
  float easeB_ = 0.0f;
  int64_t cycle_ = 0;      // the cycle playing, for a tween outside any sequence
  double cyclePos_ = 0.0;  // seconds into that cycle
  double elapsed_ = 0.0;   // seconds on its clock while waiting out the delay
  Tween* parent_ = nullptr;  // the sequence this is a step of
  long long createdFrame_ = 0;
  Vec3 start_{0.0f};
  Vec3 change_{0.0f};
  Drive drive_;
  Cold* cold_ = nullptr;  // the slot's own, made with it by the manager
};

}  // namespace engine::tween
