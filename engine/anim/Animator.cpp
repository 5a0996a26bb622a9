/*
 * Stores named parameters in one map per kind and advances the playback clock. Setters create an
 * entry on first write through Slot, while getters use find and so never add one. A trigger stays
 * raised until ResetTrigger or ConsumeTrigger lowers it.
 */
#include "engine/anim/Animator.h"

#include "engine/core/Time.h"

namespace engine {

namespace {

// Finds or creates the entry for `name` without building a string when it exists.
template <class Map>
typename Map::mapped_type& Slot(Map& map, std::string_view name) {
  // The returned reference stays valid while other names are added, because std::map does not move
  // its entries.
  auto it = map.find(name);
  if (it == map.end()) it = map.emplace(std::string(name), typename Map::mapped_type{}).first;
  return it->second;
}

}  // namespace

void Animator::SetBool(std::string_view name, bool value) { Slot(bools_, name) = value; }

bool Animator::GetBool(std::string_view name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::SetFloat(std::string_view name, float value) { Slot(floats_, name) = value; }

float Animator::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it != floats_.end() ? it->second : 0.0f;
}

void Animator::SetTrigger(std::string_view name) {
  TriggerState& t = Slot(triggers_, name);
  t.raised = true;
  // Two sets before a consume leave the count at 2, yet ConsumeTrigger returns true only once.
  ++t.count;
}

void Animator::ResetTrigger(std::string_view name) {
  auto it = triggers_.find(name);
  if (it != triggers_.end()) it->second.raised = false;
}

bool Animator::GetTrigger(std::string_view name) const {
  auto it = triggers_.find(name);
  return it != triggers_.end() && it->second.raised;
}

int Animator::TriggerCount(std::string_view name) const {
  auto it = triggers_.find(name);
  return it != triggers_.end() ? it->second.count : 0;
}

bool Animator::ConsumeTrigger(std::string_view name) {
  auto it = triggers_.find(name);
  if (it == triggers_.end() || !it->second.raised) return false;
  it->second.raised = false;
  return true;
}

// Speed scales each step as it happens, so changing it never rescales time already played.
void Animator::Update() { time_ += static_cast<double>(engine::Time::DeltaTime()) * speed; }

}  // namespace engine
