/*
 * Turns front-door calls into tweens from the current manager's pool, or passes them on to that
 * manager or the runtime's scheduler. Factory records what a fresh tween drives and its end value,
 * then returns a reference to the pooled slot for the caller to go on configuring. Manager::Update
 * does not advance a tween in the frame it was created, so set-up chained onto the call is in
 * place first. Slots are reused once a tween ends, so code that keeps one across frames needs a
 * Handle, not this reference.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Runtime.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace engine::tween {

// The free functions are friends of neither class, so they go through this.
class Factory {
 public:
  // The end value is a Vec3 even for one component; axis names that component (0 x, 1 y, 2 z), and
  // -1 means the whole vector.
  static Tween& OnTransform(Tween::Kind kind, Transform& transform, Vec3 to, float duration, int axis = -1) {
    Tween& t = Manager::Get().Create(kind, duration);
    t.drive_ = Ref<Transform>(&transform);
    t.hasTarget_ = true;
    t.cold_->end = to;
    t.axis_ = static_cast<int8_t>(axis);
    return t;
  }
  static Tween& Rotation(Tween::Kind kind, Transform& transform, Vec3 euler, float duration, RotateMode mode) {
    Tween& t = OnTransform(kind, transform, euler, duration);
    t.rotateMode_ = mode;
    return t;
  }
  template <class T>
  static Tween& Value(Tween::Kind kind, std::function<T()> getter, std::function<void(T)> setter, Vec3 to,
                      float duration, const Object* target) {
    Manager& m = Manager::Get();
    if (!getter || !setter) {
      Log::Error("tween::To: both a getter and a setter are needed; the tween does nothing");
      // Callers chain set-up onto the result, so they still need a real slot; killed at once, it
      // is skipped by Update and recycled in a sweep.
      Tween& dead = m.Create(Tween::Kind::None, 0.0f);
      dead.Kill();
      return dead;
    }
    Tween& t = m.Create(kind, duration);
    t.cold_->get = std::move(getter);
    // A transform tween keeps its transform in drive_; here the setter takes that place, so the
    // bound object is given separately through SetTarget.
    t.drive_ = std::move(setter);
    t.cold_->end = to;
    if (target) t.SetTarget(*target);
    return t;
  }
};

Tween& Move(Transform& transform, Vec3 to, float duration) {
  return Factory::OnTransform(Tween::Kind::Position, transform, to, duration);
}
// The target sits in the component that axis names: MoveY to 5 stores (0, 5, 0) with axis 1, and
// the zeros are only filler.
Tween& MoveX(Transform& transform, float to, float duration) {
  return Factory::OnTransform(Tween::Kind::Position, transform, Vec3(to, 0, 0), duration, 0);
}
Tween& MoveY(Transform& transform, float to, float duration) {
  return Factory::OnTransform(Tween::Kind::Position, transform, Vec3(0, to, 0), duration, 1);
}
Tween& MoveZ(Transform& transform, float to, float duration) {
  return Factory::OnTransform(Tween::Kind::Position, transform, Vec3(0, 0, to), duration, 2);
}
Tween& LocalMove(Transform& transform, Vec3 to, float duration) {
  return Factory::OnTransform(Tween::Kind::LocalPosition, transform, to, duration);
}
Tween& LocalMoveX(Transform& transform, float to, float duration) {
  return Factory::OnTransform(Tween::Kind::LocalPosition, transform, Vec3(to, 0, 0), duration, 0);
}
Tween& LocalMoveY(Transform& transform, float to, float duration) {
  return Factory::OnTransform(Tween::Kind::LocalPosition, transform, Vec3(0, to, 0), duration, 1);
}
Tween& LocalMoveZ(Transform& transform, float to, float duration) {
  return Factory::OnTransform(Tween::Kind::LocalPosition, transform, Vec3(0, 0, to), duration, 2);
}
Tween& Rotate(Transform& transform, Vec3 eulerDegrees, float duration, RotateMode mode) {
  return Factory::Rotation(Tween::Kind::Rotation, transform, eulerDegrees, duration, mode);
}
Tween& LocalRotate(Transform& transform, Vec3 eulerDegrees, float duration, RotateMode mode) {
  return Factory::Rotation(Tween::Kind::LocalRotation, transform, eulerDegrees, duration, mode);
}
Tween& Scale(Transform& transform, Vec3 to, float duration) {
  return Factory::OnTransform(Tween::Kind::Scale, transform, to, duration);
}
Tween& Scale(Transform& transform, float to, float duration) { return Scale(transform, Vec3(to), duration); }

Tween& To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
          const Object* target) {
  return Factory::Value<float>(Tween::Kind::Float, std::move(getter), std::move(setter), Vec3(to, 0, 0), duration,
                               target);
}
// The end value is widened to the shared Vec3, so (3, 4) is stored as (3, 4, 0).
Tween& To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to, float duration,
          const Object* target) {
  return Factory::Value<Vec2>(Tween::Kind::Vec2, std::move(getter), std::move(setter), Vec3(to, 0), duration,
                              target);
}
Tween& To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to, float duration,
          const Object* target) {
  return Factory::Value<Vec3>(Tween::Kind::Vec3, std::move(getter), std::move(setter), to, duration, target);
}

Tween& NewSequence() {
  // A sequence's timeline runs straight unless asked otherwise, so steps and
  // callbacks happen at the times they were put at.
  return Manager::Get().Create(Tween::Kind::Sequence, 0.0f).SetEase(Ease::Linear);
}

size_t Kill(const Object& target, bool complete) { return Manager::Get().Kill(target, complete); }
void KillAll() { Manager::Get().KillAll(); }
size_t ActiveCount() { return Manager::Get().ActiveCount(); }
// Counts a bound sequence and its bound steps separately: a running sequence with two running
// steps, all bound to target, gives 3, while Kill returns 1 because it stops at the sequence.
size_t CountOf(const Object& target) { return Manager::Get().CountOf(target); }

// Creates no tween, so Kill, KillAll and the counts leave the pending call alone; only
// CancelDelayedCall takes the returned id.
uint64_t DelayedCall(float seconds, std::function<void()> fn, Clock clock, const Object* owner) {
  return Runtime::Get().GetScheduler().DelayedCall(seconds, std::move(fn), clock, owner);
}

void CancelDelayedCall(uint64_t id) { Runtime::Get().GetScheduler().CancelDelayed(id); }

Settings& GetSettings() { return Manager::Get().GetSettings(); }

}  // namespace engine::tween
