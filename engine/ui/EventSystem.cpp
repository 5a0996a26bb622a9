#include "engine/ui/EventSystem.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

namespace {

// The working EventSystem is asked for several times a frame; the scan over
// every component is done again only when an EventSystem was enabled,
// disabled or destroyed since (g_generation), or the cached one stopped
// qualifying. An earlier one can only take over by being enabled, which bumps
// the generation.
uint64_t g_generation = 1;
uint64_t g_cachedGeneration = 0;
Ref<EventSystem> g_cached;

}  // namespace

EventSystem* EventSystem::Current() {
  Runtime* engine = Runtime::TryGet();
  if (engine == nullptr || !engine->HasActiveScene()) return nullptr;
  Scene& scene = engine->ActiveScene();
  if (g_cachedGeneration == g_generation) {
    EventSystem* e = g_cached.Get();
    if (e != nullptr && &e->Owner().GetScene() == &scene && !e->Owner().IsDestroyPending() &&
        e->IsActiveAndEnabled()) {
      return e;
    }
  }
  EventSystem* found = nullptr;
  for (const auto& o : scene.Objects()) {
    if (o->IsDestroyPending() || !o->ActiveInHierarchy()) continue;
    for (const auto& c : o->Components()) {
      auto* e = dynamic_cast<EventSystem*>(c.get());
      if (e != nullptr && e->IsActiveAndEnabled()) {
        found = e;
        break;
      }
    }
    if (found != nullptr) break;
  }
  g_cached.Reset(found);
  g_cachedGeneration = found != nullptr ? g_generation : 0;
  return found;
}

void EventSystem::ForgetCurrent() {
  g_cached.Reset();
  g_cachedGeneration = 0;
}

void EventSystem::OnEnable() { ++g_generation; }

void EventSystem::OnDestroy() { ++g_generation; }

void EventSystem::Update() {
  if (Current() != this) return;
  Scene& scene = Owner().GetScene();
  UpdateLayout(scene);

  Vec2 pointer = Input::PointerPosition();
  if (Input::Pressed()) {
    ReleasePressed();
    if (Button* b = ButtonAt(scene, pointer)) {
      pressed_ = b;
      b->pointerDown_ = true;
    }
  }

  Button* pressed = pressed_.Get();
  // Only a press in progress needs to know what lies under the pointer now.
  Button* over = pressed != nullptr ? ButtonAt(scene, pointer) : nullptr;
  if (pressed != nullptr) pressed->pointerInside_ = (over == pressed);

  if (Input::Released()) {
    ReleasePressed();
    if (pressed != nullptr && over == pressed) pressed->Click();
  } else if (!Input::Held()) {
    // The release was never seen (input reset); drop the press.
    ReleasePressed();
  }
}

void EventSystem::OnDisable() {
  ++g_generation;
  ReleasePressed();
}

void EventSystem::ReleasePressed() {
  if (Button* b = pressed_.Get()) {
    b->pointerDown_ = false;
    b->pointerInside_ = false;
  }
  pressed_.Reset();
}

}  // namespace engine::ui
