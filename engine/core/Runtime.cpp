/*
 * Holds the single live runtime and switches its scenes. LoadScene just records a build index,
 * which FinishPendingLoad later hands to DoLoad; LoadSceneNow goes there directly. DoLoad looks up
 * the registered builder, unloads the old scene and fills the new one.
 */
#include "engine/core/Runtime.h"

#include <cassert>

#include "engine/core/Log.h"

namespace engine {
namespace {
Runtime* g_current = nullptr;
}

Runtime::Runtime() {
  assert(!g_current && "only one Engine may exist at a time");
  g_current = this;
}

Runtime::~Runtime() {
  // Runs while g_current is still set, so callbacks sent by the unload can reach Get().
  Shutdown();
  if (g_current == this) g_current = nullptr;
}

Runtime& Runtime::Get() {
  assert(g_current && "no Engine exists");
  return *g_current;
}

Runtime* Runtime::TryGet() { return g_current; }

void Runtime::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
  builders_[buildIndex] = {std::move(name), std::move(builder)};
}

void Runtime::LoadScene(int buildIndex) { pendingLoad_ = buildIndex; }

void Runtime::LoadSceneNow(int buildIndex) { DoLoad(buildIndex); }

Scene& Runtime::ActiveScene() {
  assert(active_ && "no scene is loaded");
  return *active_;
}

void Runtime::DoLoad(int buildIndex) {
  auto it = builders_.find(buildIndex);
  // Checked before the unload, so an unknown index leaves the current scene in place.
  if (it == builders_.end()) {
    Log::Error("LoadScene: no scene has build index " + std::to_string(buildIndex));
    return;
  }
  if (active_) {
    active_->Unload();
    active_.reset();
  }
  active_ = std::make_unique<Scene>(it->second.first, buildIndex, true);
  // Closes after the builder returns, so objects wake with all fields set and active_ already on
  // the new scene.
  Scene::BuildScope scope(*active_);
  it->second.second(*active_);
}

void Runtime::FinishPendingLoad() {
  if (pendingLoad_) {
    int index = *pendingLoad_;
    // Cleared first, so a LoadScene made during this load stays pending for the next call.
    pendingLoad_.reset();
    DoLoad(index);
  }
}

void Runtime::Shutdown() {
  if (active_) active_->Unload();
  active_.reset();
  routines_.Clear();
  scheduler_.Clear();
}

void Destroy(GameObject& object) { object.GetScene().Destroy(object); }
void Destroy(Component& component) { component.Owner().GetScene().Destroy(component); }

}  // namespace engine
