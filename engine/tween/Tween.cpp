/*
 * Runs a tween from its setup to its last callback. Begin readies a slot and the setters adjust
 * it; Advance waits out the delay, lets Startup capture the start value, then turns time into a
 * cycle and a fraction for Show, which eases it and has Apply write the result. A sequence takes
 * the same path, but Show turns the eased fraction into a position and RenderSteps places each
 * step there. The flags started_ and killed_ steer all of this: start values are read once, and a
 * killed tween is shown no more.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace engine::tween {
namespace {

// NaN fails the comparison and infinity fails isfinite, so both become 0 along with negative
// times.
float CleanTime(float seconds) { return (seconds > 0.0f && std::isfinite(seconds)) ? seconds : 0.0f; }

// The two outputs are the `overshoot` and `period` arguments of Evaluate, whose meaning changes
// with the curve. Curves without a shape land in the default branch too and ignore the values.
void DefaultShape(Ease ease, const Settings& s, float& a, float& b) {
  switch (ease) {
    case Ease::InElastic:
    case Ease::OutElastic:
    case Ease::InOutElastic:
      a = s.elasticAmplitude;
      b = s.elasticPeriod;
      return;
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash:
      a = s.flashCount;
      b = s.flashDamping;
      return;
    default:
      a = s.backOvershoot;
      b = 0.0f;
      return;
  }
}

Vec3 Round(Vec3 v) { return Vec3(std::round(v.x), std::round(v.y), std::round(v.z)); }

}  // namespace

// Empties the callbacks, accessors and references, so the slot no longer holds on to what they
// captured. The slot number, id and manager stay, as they belong to the slot and not to one tween.
// The negative lastKey and lastCycle mean that nothing has been shown yet.
void Tween::Reset() {
  kind_ = Kind::None;
  started_ = false;
  hasTarget_ = false;
  snapping_ = false;
  easeSet_ = false;
  axis_ = -1;
  elapsed_ = 0.0;
  drive_ = std::monostate{};
  hasOnUpdate_ = false;
  cold_->get = std::monostate{};
  cold_->target.Reset();
  cold_->targetOwner.Reset();
  cold_->onUpdate = nullptr;
  cold_->onComplete = nullptr;
  parent_ = nullptr;
  cold_->at = 0.0;
  cold_->lastKey = -2.0;
  cold_->lastCycle = -1.0;
  cold_->steps.clear();  // keeps its capacity for the slot's next sequence
}

void Tween::Begin(Kind kind, float duration, const Settings& settings) {
  Reset();  // also clears anything set through a stale reference while the slot was free
  kind_ = kind;
  duration_ = CleanTime(duration);
  cycle_ = 0;
  cyclePos_ = 0.0;
  delay_ = 0.0f;
  loops_ = 1;
  ease_ = settings.defaultEase;
  // Must follow the line above, as the shape depends on the easing just chosen. easeSet_ stays
  // false, which lets AddStep swap this default for Linear.
  DefaultShape(ease_, settings, easeA_, easeB_);
  loopType_ = settings.defaultLoopType;
  rotateMode_ = RotateMode::Fast;
  clock_ = Clock::Game;
  killed_ = false;
  inPool_ = false;
}

Tween& Tween::SetEase(Ease ease) {
  if (static_cast<int>(ease) >= kEaseCount) ease = Ease::Linear;
  float a = 0.0f, b = 0.0f;
  DefaultShape(ease, cold_->manager ? cold_->manager->GetSettings() : Settings{}, a, b);
  return SetEase(ease, a, b);
}

// Non-finite parameters become 0, so they cannot spread into the values written. easeSet_ records
// an explicit choice, which AddStep then keeps.
Tween& Tween::SetEase(Ease ease, float overshoot, float period) {
  if (static_cast<int>(ease) >= kEaseCount) ease = Ease::Linear;
  ease_ = ease;
  easeA_ = std::isfinite(overshoot) ? overshoot : 0.0f;
  easeB_ = std::isfinite(period) ? period : 0.0f;
  easeSet_ = true;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  delay_ = CleanTime(seconds);
  return *this;
}

Tween& Tween::SetLoops(int loops) {
  loops_ = loops < 0 ? -1 : std::max(loops, 1);
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  SetLoops(loops);
  loopType_ = type;
  return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
  snapping_ = snapping;
  return *this;
}

Tween& Tween::SetUpdate(Clock clock) {
  clock_ = clock;
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
  // A copy of "is there a callback" in the compact part, read on each update in place of the cold
  // function. It must change together with onUpdate, because the function is called on the
  // strength of this flag alone.
  hasOnUpdate_ = static_cast<bool>(fn);
  cold_->onUpdate = std::move(fn);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  cold_->onComplete = std::move(fn);
  return *this;
}

Tween& Tween::SetTarget(const Object& target) {
  if (kind_ == Kind::None) return *this;
  cold_->target.Reset(&target);
  cold_->targetOwner.Reset();
  // A component's object is recorded as well, so that asking for the object's destruction stops
  // the tween even before the component itself is marked.
  if (auto* component = dynamic_cast<const Component*>(&target)) cold_->targetOwner.Reset(&component->Owner());
  // Stays true after the target is gone, which is how TargetAlive tells a dead target from a tween
  // that never had one.
  hasTarget_ = true;
  return *this;
}

const Object* Tween::Target() const {
  if (!hasTarget_) return nullptr;
  if (Transform* t = DrivenTransform()) return t;
  return cold_->target.Get();
}

Transform* Tween::DrivenTransform() const {
  const auto* ref = std::get_if<Ref<Transform>>(&drive_);
  return ref ? ref->Get() : nullptr;
}

// Advance, FinishNow and RenderStep ask this before showing anything, and Apply relies on it when
// it dereferences the driven transform without a check.
bool Tween::TargetAlive() const {
  switch (kind_) {
    case Kind::Position:
    case Kind::LocalPosition:
    case Kind::Scale:
    case Kind::Rotation:
    case Kind::LocalRotation:
    {
      const Transform* t = DrivenTransform();
      return t && !t->Owner().IsDestroyPending();
    }
    default: {
      if (!hasTarget_) return true;
      const Object* o = cold_->target.Get();
      if (!o || o->IsDestroyPending()) return false;
      // A component dies with its object, so an empty owner here means none was recorded.
      const GameObject* owner = cold_->targetOwner.Get();
      return !owner || !owner->IsDestroyPending();
    }
  }
}

// ---- Sequences ----------------------------------------------------------------

double Tween::StepSpan() const {
  // The time a step takes up in its sequence, delay included: delay 0.5, duration 2 and 3 loops
  // give 6.5 seconds. A callback is a single point, and an endless step counts as one cycle.
  if (kind_ == Kind::Callback) return 0.0;
  double cycles = loops_ > 0 ? loops_ : 1;
  return static_cast<double>(delay_) + static_cast<double>(duration_) * cycles;
}

// All checks come before the first change, so a refused step leaves both tweens as they were.
bool Tween::AddStep(double at, Tween& step) {
  if (kind_ != Kind::Sequence) {
    Log::Error("tween: Append and Insert work on sequences only; make one with tween::NewSequence()");
    return false;
  }
  if (killed_ || started_) {
    Log::Error("tween: a sequence takes steps only before it starts playing");
    return false;
  }
  if (&step == this || step.parent_ || step.started_ || step.killed_) {
    Log::Error("tween: a step must be a fresh tween that is in no sequence yet");
    return false;
  }
  // Walks up through the enclosing sequences. A loop in that chain would make StepSpan sums
  // meaningless and RenderSteps call itself without end.
  for (Tween* p = parent_; p; p = p->parent_) {
    if (p == &step) {
      Log::Error("tween: a sequence cannot be a step of itself");
      return false;
    }
  }
  step.parent_ = this;
  step.cold_->at = at;
  // A step without its own easing runs linearly, so the sequence's easing shapes the whole.
  if (!step.easeSet_) step.ease_ = Ease::Linear;
  cold_->steps.push_back(&step);
  // The sequence grows only if the step ends later than everything so far: at 1.5 with a span of
  // 1.5, a 2 second sequence becomes 3 seconds long, while a shorter step changes nothing.
  duration_ = static_cast<float>(std::max(static_cast<double>(duration_), at + step.StepSpan()));
  return true;
}

Tween& Tween::Append(Tween& step) {
  AddStep(duration_, step);
  return *this;
}

Tween& Tween::Insert(float atSeconds, Tween& step) {
  AddStep(CleanTime(atSeconds), step);
  return *this;
}

Tween& Tween::AppendInterval(float seconds) {
  if (kind_ != Kind::Sequence || started_) {
    Log::Error("tween: AppendInterval works on sequences only, before they start");
    return *this;
  }
  // No step is made; the longer duration alone moves the place where the next Append begins.
  duration_ += CleanTime(seconds);
  return *this;
}

Tween& Tween::AppendCallback(std::function<void()> fn) { return InsertCallback(duration_, std::move(fn)); }

Tween& Tween::InsertCallback(float atSeconds, std::function<void()> fn) {
  if (kind_ != Kind::Sequence || !cold_->manager) {
    Log::Error("tween: InsertCallback works on sequences only");
    return *this;
  }
  // The callback is a zero-length tween with `fn` as its OnComplete, so RenderStep fires it like
  // the end of any other step. It exists before AddStep can refuse it and must then be killed, or
  // it would remain an active tween outside the sequence.
  Tween& call = cold_->manager->Create(Kind::Callback, 0.0f);
  call.cold_->onComplete = std::move(fn);
  if (!AddStep(CleanTime(atSeconds), call)) call.Kill();
  return *this;
}

// ---- Playing ------------------------------------------------------------------

void Tween::Kill(bool complete) {
  // Completion sets killed_ before it calls back, so a Kill(true) from inside OnComplete returns
  // here and does not complete the tween twice.
  if (killed_) return;
  if (cold_->manager) cold_->manager->dirty_ = true;
  if (complete) {
    FinishNow();
    return;
  }
  killed_ = true;
}

void Tween::FinishNow() {
  if (loops_ < 0 || !TargetAlive()) {
    killed_ = true;
    return;
  }
  // Completing during the delay still has to read the start value, since the end may depend on it,
  // as with relative turns or a single axis.
  if (!started_ && !Startup()) {
    killed_ = true;
    return;
  }
  started_ = true;
  // Infinite time always takes a finished branch of Render, because endless tweens have already
  // returned; the division there is not reached.
  Render(std::numeric_limits<double>::infinity());
  killed_ = true;
  if (hasOnUpdate_) cold_->onUpdate();
  if (cold_->onComplete) cold_->onComplete();
}

void Tween::Advance(double dt) {
  if (!TargetAlive()) {
    killed_ = true;  // the target died: stop without touching it or calling back
    return;
  }
  bool done;
  if (!started_) {
    elapsed_ += dt;
    if (elapsed_ < delay_) return;
    if (!Startup()) {
      killed_ = true;
      return;
    }
    started_ = true;
    // Time past the delay is not lost: with a delay of 0.5 and 0.51 seconds elapsed, the first
    // frame shows the tween 0.01 seconds in.
    done = Render(elapsed_ - static_cast<double>(delay_));
  } else {
    // Running: carry the position forward without dividing, keeping the leftover
    // past a cycle's end in the next cycle.
    cyclePos_ += dt;
    double d = duration_;
    if (cyclePos_ >= d) {
      // The usual frame crosses one boundary at most and needs a subtraction only. A long frame
      // divides: with d = 1 a position of 3.5 adds 3 cycles and leaves 0.5.
      if (cyclePos_ < 2.0 * d) {
        cyclePos_ -= d;
        ++cycle_;
      } else if (d > 0.0) {
        double whole = std::floor(cyclePos_ / d);
        cyclePos_ -= whole * d;
        cycle_ += static_cast<int64_t>(whole);
      }
    }
    if (loops_ > 0 && cycle_ >= loops_) {
      done = true;
      // The end is shown at exactly 1.0, not at the leftover time, so the last value is exact. The
      // cycle index still matters: with 2 Yoyo loops the last cycle is 1, which runs backwards and
      // ends on the start value.
      Show(static_cast<double>(loops_ - 1), 1.0);
    } else {
      done = false;
      // invDuration_ is a rounded float, so the product can slip just past 1 near the end of a
      // cycle.
      Show(static_cast<double>(cycle_), std::min(cyclePos_ * static_cast<double>(invDuration_), 1.0));
    }
  }
  // Setters and step callbacks run inside Render and Show and may kill this tween; its own
  // callbacks are then skipped.
  if (killed_) return;
  if (done) killed_ = true;
  if (hasOnUpdate_) cold_->onUpdate();
  if (done && cold_->onComplete) cold_->onComplete();
}

bool Tween::Startup() {
  if (!ReadStart()) return false;
  // Comes after ReadStart, which can still lengthen a sequence.
  invDuration_ = duration_ > 0.0f ? 1.0f / duration_ : 0.0f;
  return true;
}

bool Tween::ReadStart() {
  switch (kind_) {
    case Kind::Float: {
      auto* get = std::get_if<std::function<float()>>(&cold_->get);
      if (!get || !*get) return false;
      start_ = Vec3((*get)(), 0.0f, 0.0f);
      break;
    }
    case Kind::Vec2: {
      auto* get = std::get_if<std::function<Vec2()>>(&cold_->get);
      if (!get || !*get) return false;
      start_ = Vec3((*get)(), 0.0f);
      break;
    }
    case Kind::Vec3: {
      auto* get = std::get_if<std::function<Vec3()>>(&cold_->get);
      if (!get || !*get) return false;
      start_ = (*get)();
      break;
    }
    case Kind::Position:
    case Kind::LocalPosition:
    case Kind::Scale: {
      Transform* t = DrivenTransform();
      if (!t) return false;
      start_ = kind_ == Kind::Position ? t->Position() : kind_ == Kind::LocalPosition ? t->LocalPosition() : t->LocalScale();
      // The other components get their own start as their end, so they do not change: start (1, 2,
      // 3) with axis 1 and end 5 gives end (1, 5, 3) and change (0, 3, 0).
      if (axis_ >= 0) {
        Vec3 e = start_;
        e[axis_] = cold_->end[axis_];
        cold_->end = e;
      }
      break;
    }
    case Kind::Rotation:
    case Kind::LocalRotation: {
      Transform* t = DrivenTransform();
      if (!t) return false;
      bool world = kind_ == Kind::Rotation;
      switch (rotateMode_) {
        case RotateMode::Fast: {
          cold_->startQ = world ? t->Rotation() : t->LocalRotation();
          // The turn that leads from the start to the end orientation, kept as an axis in change_
          // and an angle. A quaternion and its negative are the same orientation, so flipping a
          // negative w picks the turn of at most 180 degrees: 270 degrees one way becomes 90 the
          // other.
          Quat delta = glm::normalize(EulerToQuat(cold_->end) * glm::inverse(cold_->startQ));
          if (delta.w < 0.0f) delta = -delta;  // the short way round
          float w = std::clamp(delta.w, -1.0f, 1.0f);
          cold_->angle = 2.0f * std::acos(w);
          Vec3 axis(delta.x, delta.y, delta.z);
          float len = glm::length(axis);
          // A turn close to zero has no usable axis; any unit vector will do once the angle is 0,
          // and the division by a tiny length is avoided.
          change_ = len > 1e-7f ? axis / len : Vec3(0.0f, 1.0f, 0.0f);
          if (len <= 1e-7f) cold_->angle = 0.0f;
          return true;
        }
        // Leaves the switch for the plain subtraction at the bottom, so whole turns survive: from
        // 10 to 370 degrees is a change of 360.
        case RotateMode::FastBeyond360:
          start_ = world ? t->EulerAngles() : t->LocalEulerAngles();
          break;
        // Both Add modes take `end` as the amount to turn, in Euler degrees, so change_ is that
        // amount and not a difference from the start.
        case RotateMode::WorldAxisAdd:
          cold_->startQ = t->Rotation();
          change_ = cold_->end;
          return true;
        case RotateMode::LocalAxisAdd:
          cold_->startQ = t->LocalRotation();
          change_ = cold_->end;
          return true;
      }
      break;
    }
    case Kind::Sequence:
      for (Tween* s : cold_->steps) {
        // Measured again because a step's delay or loops may have changed since it was added. The
        // duration can only grow, which keeps any empty stretch at the end.
        duration_ = static_cast<float>(std::max(static_cast<double>(duration_), s->cold_->at + s->StepSpan()));
      }
      return true;
    case Kind::Callback:
    case Kind::None:
      return true;
  }
  change_ = cold_->end - start_;
  return true;
}

// Works from the absolute time, where Advance carries a running position, so steps can be shown at
// any point, backwards too. With d = 2 and 3 loops, time 5 is cycle 2 at 0.5; time 6 is tested
// first as the end, or it would fall into a cycle 3 that does not exist.
bool Tween::Render(double playTime) {
  double d = duration_;
  // An endless step of a sequence plays one cycle there.
  int loops = (loops_ < 0 && parent_) ? 1 : loops_;
  bool done = false;
  double cycle = 0.0;
  double frac = 1.0;
  if (d <= 0.0) {
    done = true;
    cycle = loops > 0 ? loops - 1 : 0;
  } else if (loops > 0 && playTime >= d * loops) {
    done = true;
    cycle = loops - 1;
  } else {
    cycle = std::floor(playTime / d);
    frac = std::clamp((playTime - cycle * d) / d, 0.0, 1.0);
  }
  // Keep the running position in step, for the frames that follow.
  cycle_ = static_cast<int64_t>(cycle);
  cyclePos_ = done ? d : frac * d;
  Show(cycle, frac);
  return done;
}

void Tween::Show(double cycle, double frac) {
  bool backwards = loopType_ == LoopType::Yoyo && (static_cast<int64_t>(cycle) & 1) != 0;
  // Yoyo mirrors the time before easing, so a backward cycle retraces the forward one exactly.
  float t = static_cast<float>(backwards ? 1.0 - frac : frac);
  float eased = Evaluate(ease_, t, easeA_, easeB_);
  if (kind_ == Kind::Sequence) {
    double d = duration_;
    if (cold_->lastCycle >= 0.0 && cycle > cold_->lastCycle) {
      // A new cycle began since the last frame: finish the one before it first, so
      // its last steps and callbacks are not skipped.
      bool previousBackwards = loopType_ == LoopType::Yoyo && (static_cast<int64_t>(cycle - 1.0) & 1) != 0;
      RenderSteps(previousBackwards ? 0.0 : d);
    }
    cold_->lastCycle = cycle;
    // The sequence's easing bends the clock of its steps. Curves that overshoot can give positions
    // below 0 or past d; RenderStep shows those as a step's start or end.
    RenderSteps(static_cast<double>(eased) * d);
  } else {
    float s = eased;
    // Each finished cycle adds one whole change: cycle 2 at an eased 0.25 gives s = 2.25.
    if (loopType_ == LoopType::Incremental) s += static_cast<float>(cycle);
    Apply(s);
  }
}

void Tween::Apply(float s) {
  switch (kind_) {
    case Kind::Float: {
      // The commonest case, kept free of vector work.
      float v = start_.x + change_.x * s;
      (*std::get_if<std::function<void(float)>>(&drive_))(snapping_ ? std::round(v) : v);
      return;
    }
    case Kind::Vec2:
    case Kind::Vec3:
    case Kind::Position:
    case Kind::LocalPosition:
    case Kind::Scale: {
      Vec3 v = start_ + change_ * s;
      if (snapping_) v = Round(v);
      switch (kind_) {
        case Kind::Vec2: (*std::get_if<std::function<void(Vec2)>>(&drive_))(Vec2(v)); return;
        case Kind::Vec3: (*std::get_if<std::function<void(Vec3)>>(&drive_))(v); return;
        default: break;
      }
      Transform& t = *DrivenTransform();
      if (axis_ >= 0) {
        // Only the tweened component, so tweens of the other components can run beside it.
        Vec3 current = kind_ == Kind::Position ? t.Position() : kind_ == Kind::LocalPosition ? t.LocalPosition() : t.LocalScale();
        // Snapping has rounded v by now, but only this component is taken from it, so the others
        // are not rounded.
        current[axis_] = v[axis_];
        v = current;
      }
      if (kind_ == Kind::Position) t.SetPosition(v);
      else if (kind_ == Kind::LocalPosition) t.SetLocalPosition(v);
      else t.SetLocalScale(v);
      return;
    }
    case Kind::Rotation:
    case Kind::LocalRotation: {
      Transform& t = *DrivenTransform();
      bool world = kind_ == Kind::Rotation;
      switch (rotateMode_) {
        case RotateMode::Fast: {
          // The turn is applied on top of the start orientation, so s = 1 lands on the end; an s
          // above 1 from an overshooting curve turns further about the same axis.
          Quat q = glm::angleAxis(cold_->angle * s, change_) * cold_->startQ;
          world ? t.SetRotation(q) : t.SetLocalRotation(q);
          return;
        }
        case RotateMode::FastBeyond360: {
          Quat q = EulerToQuat(start_ + change_ * s);
          world ? t.SetRotation(q) : t.SetLocalRotation(q);
          return;
        }
        case RotateMode::WorldAxisAdd:
          // Multiplying on the left turns about the world's axes; the local mode below multiplies
          // on the right, which turns about the object's own.
          t.SetRotation(EulerToQuat(change_ * s) * cold_->startQ);
          return;
        case RotateMode::LocalAxisAdd:
          t.SetLocalRotation(cold_->startQ * EulerToQuat(change_ * s));
          return;
      }
      return;
    }
    case Kind::Sequence:
    case Kind::Callback:
    case Kind::None:
      return;
  }
}

// Steps are shown in three groups so that, when several drive the same value,
// the one playing at this moment has the last word: first the steps already
// over (at their end), then those not yet begun (rewound to their start, latest
// first), then the ones in progress.
void Tween::RenderSteps(double position) {
  // For a step at 1 with delay 0.5 and duration 2, this group takes positions from 3.5, the next
  // one those below 1.5, and the last one those between. killed_ is tested each time because
  // callbacks of earlier steps can kill later ones.
  for (Tween* s : cold_->steps) {
    if (!s->killed_ && position - s->cold_->at >= s->StepSpan()) RenderStep(*s, position - s->cold_->at);
  }
  // The order matters when steps share a value: if one moves it from 0 to 5 and the next from 5 to
  // 8, rewinding the later one first writes 5 and then 0, the true start.
  for (auto it = cold_->steps.rbegin(); it != cold_->steps.rend(); ++it) {
    Tween* s = *it;
    if (!s->killed_ && position - s->cold_->at < s->delay_ && position - s->cold_->at < s->StepSpan()) {
      RenderStep(*s, position - s->cold_->at);
    }
  }
  for (Tween* s : cold_->steps) {
    double local = position - s->cold_->at;
    if (!s->killed_ && local >= s->delay_ && local < s->StepSpan()) RenderStep(*s, local);
  }
}

void Tween::RenderStep(Tween& step, double local) {
  if (!step.TargetAlive()) {
    step.killed_ = true;  // its target died: the rest of the sequence plays on
    return;
  }
  double span = step.StepSpan();
  bool before = local < static_cast<double>(step.delay_) && local < span;
  // All times before the start become -1 and all times after the end become the span, so a step
  // that is waiting or over is shown once and then skipped by the comparison below.
  double key = before ? -1.0 : std::min(local, span);
  if (key == step.cold_->lastKey) return;
  // True only when the end is reached from an earlier time, so playing backwards does not complete
  // a step. Moving back lowers lastKey, which lets a later forward pass complete it again.
  bool reachedEnd = key >= span && step.cold_->lastKey < span;
  step.cold_->lastKey = key;
  if (before) {
    if (!step.started_) return;  // never begun: nothing to rewind
    step.Render(0.0);
  } else {
    // Start values are read the first time the step begins and kept, so later loops replay the
    // same motion.
    if (!step.started_) {
      if (!step.Startup()) {
        step.killed_ = true;
        return;
      }
      step.started_ = true;
    }
    step.Render(key - static_cast<double>(step.delay_));
  }
  if (step.killed_) return;
  if (step.hasOnUpdate_) step.cold_->onUpdate();
  // killed_ is read again because OnUpdate may have killed the step. A step that reaches its end
  // is not killed here, as the sequence may rewind or replay it.
  if (reachedEnd && step.cold_->onComplete && !step.killed_) step.cold_->onComplete();
}

}  // namespace engine::tween
