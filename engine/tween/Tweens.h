#pragma once
// The tween library's front door: functions that start tweens on the live
// engine's tween manager and return the new tween for fluent set-up, e.g.
//   tween::Move(transform, to, 0.2f).SetEase(Ease::Flash);
//   tween::To(getter, setter, 1.0f, 1.0f, &owner).OnUpdate([] { ... });
// Transform tweens are bound to their transform, value tweens to the `target`
// given (keep getter and setter to its state: they run only while it lives).
// An empty getter or setter gives one error line and a tween that does nothing.
// Every function here needs a live Engine.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenSettings.h"

namespace engine {
class Transform;
}

namespace engine::tween {

/// World position to `to`.
Tween& Move(Transform& transform, Vec3 to, float duration);
/// One component of the world position (the others stay free for other tweens).
Tween& MoveX(Transform& transform, float to, float duration);
Tween& MoveY(Transform& transform, float to, float duration);
Tween& MoveZ(Transform& transform, float to, float duration);
/// Local position to `to`.
Tween& LocalMove(Transform& transform, Vec3 to, float duration);
Tween& LocalMoveX(Transform& transform, float to, float duration);
Tween& LocalMoveY(Transform& transform, float to, float duration);
Tween& LocalMoveZ(Transform& transform, float to, float duration);
/// World rotation towards Euler angles in degrees (in the add modes: by those angles).
Tween& Rotate(Transform& transform, Vec3 eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
/// Local rotation towards Euler angles in degrees (in the add modes: by those angles).
Tween& LocalRotate(Transform& transform, Vec3 eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
/// Local scale to `to`, or to a uniform `to`.
Tween& Scale(Transform& transform, Vec3 to, float duration);
Tween& Scale(Transform& transform, float to, float duration);

/// A value read through `getter` when the tween starts and written through `setter`
/// on every step; bound to `target` when one is given.
Tween& To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
          const Object* target = nullptr);
Tween& To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to, float duration,
          const Object* target = nullptr);
Tween& To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to, float duration,
          const Object* target = nullptr);

/// An empty sequence; fill it with Append / Insert in the same frame. Its own easing
/// starts as Linear (not the project default), so its steps run at the times given:
///   tween::NewSequence().Append(tween::Scale(t, 2.f, 1.f)).SetLoops(-1, LoopType::Yoyo);
Tween& NewSequence();

/// Kills every tween bound to `target`; returns how many (see Manager::Kill).
size_t Kill(const Object& target, bool complete = false);
/// Kills every tween of the engine.
void KillAll();
/// Tweens running or waiting out their delay (a sequence counts once).
size_t ActiveCount();
/// Running tweens bound to `target`.
size_t CountOf(const Object& target);

/// Calls `fn` once after `seconds` on `clock` (real time by default, unaffected by the
/// time scale); dropped if `owner` is given and has died by then. Returns an id for
/// CancelDelayedCall.
uint64_t DelayedCall(float seconds, std::function<void()> fn, Clock clock = Clock::Real,
                     const Object* owner = nullptr);

/// Cancels a call made by DelayedCall that has not run yet.
void CancelDelayedCall(uint64_t id);

/// The project-wide defaults (default easing OutQuad, default loop type Restart).
Settings& GetSettings();

}  // namespace engine::tween
