#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Component::Component(const Component& other) : Object(other), enabled_(other.enabled_), runs_(other.runs_) {}

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (owner_) owner_->RefreshComponent(*this);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && owner_ && owner_->ActiveInHierarchy(); }

void Component::Invoke(std::string name, float delay, std::function<void()> fn) {
  Engine::Get().GetScheduler().Schedule(*this, std::move(name), delay, 0.0f, std::move(fn));
}

void Component::InvokeRepeating(std::string name, float delay, float repeatRate, std::function<void()> fn) {
  Engine::Get().GetScheduler().Schedule(*this, std::move(name), delay, repeatRate, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) { Engine::Get().GetScheduler().Cancel(*this, name); }

void Component::CancelInvoke() { Engine::Get().GetScheduler().CancelAll(*this); }

bool Component::IsInvoking(std::string_view name) const {
  return Engine::Get().GetScheduler().IsScheduled(*this, name);
}

void Component::StartRoutine(Routine routine) { Engine::Get().Routines().Start(*this, std::move(routine)); }

void Component::StopAllRoutines() { Engine::Get().Routines().StopAll(*this); }

}  // namespace engine
