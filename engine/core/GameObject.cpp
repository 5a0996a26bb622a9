/*
 * Keeps a game object's components in step with its active state. Attach and SetActive both lead
 * to RefreshComponent, which compares the state a component should have with the one it was last
 * told and sends callbacks only where they differ. While the scene is building, Attach only
 * reports the object to the scene. The Transform sits in slot 0 from construction on and takes no
 * part in callbacks or removal.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
  auto t = std::make_unique<Transform>();
  t->owner_ = this;
  t->awake_ = true;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

bool GameObject::ActiveInHierarchy() const {
  for (const GameObject* o = this; o; o = o->transform_->parent_ ? &o->transform_->parent_->Owner() : nullptr) {
    if (!o->activeSelf_) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveState();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  Component& ref = *c;
  runs_ |= c->runs_;
  components_.push_back(std::move(c));
  // A remembered miss for this type would otherwise keep GetComponent answering nullptr after the
  // component was added.
  ForgetLookups();
  if (scene_->IsBuilding()) {
    scene_->NoteNewObject(*this);
    return;
  }
  RefreshComponent(ref);
}

void GameObject::RefreshComponent(Component& c) {
  if (!scene_->IsLive() || scene_->IsBuilding() || c.destroyed_) return;
  if (&c == transform_) return;
  bool active = ActiveInHierarchy() && !IsDestroyPending();
  if (active && !c.awake_) {
    c.awake_ = true;
    c.Awake();
    if (c.destroyed_) return;
    // Awake may have deactivated or destroyed this object, so the answer from before the call no
    // longer counts.
    active = ActiveInHierarchy() && !IsDestroyPending();
  }
  bool want = active && c.enabled_ && c.awake_ && !c.IsDestroyPending();
  if (want == c.enabledState_) return;
  // Stored before the callback, so a nested refresh from inside OnEnable or OnDisable finds
  // nothing changed and does not send it twice.
  c.enabledState_ = want;
  if (want) {
    c.OnEnable();
    if (!c.started_) scene_->QueueStart(c);
  } else {
    c.OnDisable();
  }
}

void GameObject::RefreshActiveState(bool recursive) {
  // Index loops: a callback may add components or children.
  for (size_t i = 0; i < components_.size(); ++i) RefreshComponent(*components_[i]);
  if (!recursive) return;
  for (size_t i = 0; i < transform_->children_.size(); ++i) {
    transform_->children_[i]->Owner().RefreshActiveState(true);
  }
}

void GameObject::RemoveDestroyedComponents() {
  components_.erase(std::remove_if(components_.begin(), components_.end(),
                                   [this](const std::unique_ptr<Component>& c) {
                                     return c->destroyed_ && c.get() != transform_;
                                   }),
                    components_.end());
  // Attach only adds bits, so dropping those of removed components takes a full recount.
  RecountCallbacks();
  ForgetLookups();
}

void GameObject::RecountCallbacks() {
  runs_ = 0;
  for (size_t k = 1; k < components_.size(); ++k) {
    if (!components_[k]->destroyed_) runs_ |= components_[k]->runs_;
  }
}

}  // namespace engine
