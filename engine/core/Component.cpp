/*
 * Connects a component to its owning object and to the Runtime's scheduler and routines. Timed
 * calls and routines are registered with the component itself as their owner, so cancelling by
 * name touches only its own.
 */
#include "engine/core/Component.h"

#include "engine/core/Runtime.h"
#include "engine/core/GameObject.h"

namespace engine {

// The owner and the awake and started flags are not copied, so a copy begins unattached.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_), runs_(other.runs_) {}

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is already stored when the owner refreshes; without an owner, only the flag changes.
  if (owner_) owner_->RefreshComponent(*this);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && owner_ && owner_->ActiveInHierarchy(); }

void Component::Invoke(std::string name, float delay, std::function<void()> fn) {
  // A repeat rate of 0 makes the call run once.
  Runtime::Get().GetScheduler().Schedule(*this, std::move(name), delay, 0.0f, std::move(fn));
}

void Component::InvokeRepeating(std::string name, float delay, float repeatRate, std::function<void()> fn) {
  Runtime::Get().GetScheduler().Schedule(*this, std::move(name), delay, repeatRate, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) { Runtime::Get().GetScheduler().Cancel(*this, name); }

void Component::CancelInvoke() { Runtime::Get().GetScheduler().CancelAll(*this); }

bool Component::IsInvoking(std::string_view name) const {
  return Runtime::Get().GetScheduler().IsScheduled(*this, name);
}

void Component::StartRoutine(Routine routine) { Runtime::Get().Routines().Start(*this, std::move(routine)); }

void Component::StopAllRoutines() { Runtime::Get().Routines().StopAll(*this); }

}  // namespace engine
