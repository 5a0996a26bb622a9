/*
 * Owns the game objects and carries out their creation, copying, frame callbacks and removal. New
 * objects join objects_ at once; those made inside a build scope are also noted in built_ and
 * woken when the outermost scope closes. Components wait in startQueue_ for RunStarts, and the
 * update passes skip them until they have started. In a live scene Destroy fills two queues that
 * FlushDestroys empties. The queues hold Refs because an earlier callback may have removed the
 * target.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <unordered_set>

namespace engine {

Scene::Scene(std::string name, int buildIndex, bool live) : name_(std::move(name)), buildIndex_(buildIndex), live_(live) {}

Scene::~Scene() {
  // Children before parents is not needed: objects only hold plain pointers to
  // each other, and every one of them goes now.
  objects_.clear();
}

Scene::BuildScope::BuildScope(Scene& scene) : scene_(scene) { ++scene_.building_; }

Scene::BuildScope::~BuildScope() {
  // Scopes nest: an Instantiate inside a scene builder takes building_ from 1 to 2 and back to 1,
  // so its objects wait for the builder's scope. The count is already 0 when EndBuild runs.
  if (--scene_.building_ == 0) scene_.EndBuild();
}

void Scene::EndBuild() {
  // Awake/OnEnable object by object, in creation order, now that every field is set.
  std::vector<Ref<GameObject>> built;
  // The list is taken out first because an Awake may instantiate: that opens a new scope, which
  // fills built_ and runs its own EndBuild while this loop is still going.
  built.swap(built_);
  for (auto& ref : built) {
    if (GameObject* o = ref.Get()) o->RefreshActiveState(false);
  }
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  auto obj = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& ref = *obj;
  objects_.push_back(std::move(obj));
  if (parent) {
    // Linked by hand on both sides, which leaves the local placement untouched.
    ref.transform_->parent_ = parent;
    parent->children_.push_back(ref.transform_);
  }
  NoteNewObject(ref);
  return ref;
}

// Copies one object, then its children depth first. Each original is paired with its copy in map,
// and the new components are gathered in copies so the caller can redirect their links once the
// whole tree exists.
GameObject& Scene::CopyTree(const GameObject& src, Transform* parent, CloneMap& map, std::vector<Component*>& copies) {
  GameObject& dst = CreateObject(src.name_, parent);
  dst.tag_ = src.tag_;
  dst.layer_ = src.layer_;
  dst.activeSelf_ = src.activeSelf_;
  dst.transform_->localPosition_ = src.transform_->localPosition_;
  dst.transform_->localRotation_ = src.transform_->localRotation_;
  dst.transform_->localScale_ = src.transform_->localScale_;
  dst.transform_->MarkDirty();
  map[&src] = &dst;
  map[src.transform_] = dst.transform_;
  for (const auto& c : src.components_) {
    // The Transform is skipped because CreateObject already made one and its values were copied
    // above. Components being removed, or without a clone function, are left out.
    if (c.get() == src.transform_ || c->destroyed_ || !c->cloneFn_) continue;
    std::unique_ptr<Component> copy = c->cloneFn_(*c);
    copy->cloneFn_ = c->cloneFn_;
    copy->remapFn_ = c->remapFn_;
    map[c.get()] = copy.get();
    copies.push_back(copy.get());
    dst.Attach(std::move(copy));
  }
  for (Transform* child : src.transform_->children_) {
    CopyTree(child->Owner(), dst.transform_, map, copies);
  }
  return dst;
}

GameObject& Scene::Instantiate(const GameObject& templ, Vec3 position, Quat rotation, Transform* parent) {
  BuildScope scope(*this);
  CloneMap map;
  std::vector<Component*> copies;
  // Copied at the top level first, where local placement equals world placement; SetParent then
  // moves it under the parent with the world placement kept.
  GameObject& root = CopyTree(templ, nullptr, map, copies);
  root.name_ = templ.name_ + "(Clone)";
  root.transform_->localPosition_ = position;
  root.transform_->localRotation_ = glm::normalize(rotation);
  root.transform_->MarkDirty();
  if (parent) root.transform_->SetParent(parent, true);
  // Must follow the full copy, since a component may refer to an object copied later, and must
  // come before the scope closes, so Awake sees links into the copy.
  for (Component* c : copies) c->RemapRefs(map);
  return root;
}

GameObject& Scene::Instantiate(const GameObject& templ, Transform& parent) {
  BuildScope scope(*this);
  CloneMap map;
  std::vector<Component*> copies;
  GameObject& root = CopyTree(templ, &parent, map, copies);
  root.name_ = templ.name_ + "(Clone)";
  for (Component* c : copies) c->RemapRefs(map);
  return root;
}

void Scene::Destroy(GameObject& object) {
  if (object.IsDestroyPending()) return;
  // A scene that is not live removes the object at once, so the reference is dead when this
  // returns.
  if (!live_) {
    DestroyNow(object);
    return;
  }
  // Mark the whole subtree so searches skip it for the rest of the frame.
  std::vector<GameObject*> stack{&object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->destroyPending_ = true;
    for (Transform* c : o->transform_->children_) stack.push_back(&c->Owner());
  }
  // Only the root is queued, as DestroyNow takes the children with it. A later Destroy on a marked
  // child returns early.
  destroyObjects_.push_back(Ref<GameObject>(object));
}

void Scene::Destroy(Component& component) {
  // An object cannot lose its Transform alone, so this destroys the whole object.
  if (&component == &component.Owner().GetTransform()) {
    Destroy(component.Owner());
    return;
  }
  if (component.IsDestroyPending()) return;
  component.destroyPending_ = true;
  destroyComponents_.push_back(Ref<Component>(component));
}

void Scene::DestroyImmediate(GameObject& object) { DestroyNow(object); }

// Sends OnDisable, then OnDestroy, to an object's components before moving on to its children. The
// flags are changed before each call, so a nested pass does not repeat it. The loops use indexes
// and read the size again each time because callbacks may add to the lists.
void Scene::SendDestroyCallbacks(GameObject& object) {
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.destroyed_) continue;
    if (c.enabledState_) {
      c.enabledState_ = false;
      c.OnDisable();
    }
    c.destroyed_ = true;
    object.ForgetLookups();
    // A component that never woke gets no OnDestroy.
    if (c.awake_ && &c != object.transform_) c.OnDestroy();
  }
  for (size_t i = 0; i < object.transform_->children_.size(); ++i) {
    SendDestroyCallbacks(object.transform_->children_[i]->Owner());
  }
}

void Scene::DestroyNow(GameObject& object) {
  // Callbacks go out while the whole subtree still exists. The subtree is gathered afterwards, so
  // children attached by a callback are removed too.
  SendDestroyCallbacks(object);
  // Without this the surviving parent would keep a pointer to a freed Transform.
  object.transform_->DetachFromParent();
  std::unordered_set<const GameObject*> doomed;
  std::vector<GameObject*> stack{&object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    doomed.insert(o);
    for (Transform* c : o->transform_->children_) stack.push_back(&c->Owner());
  }
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [&](const std::unique_ptr<GameObject>& o) { return doomed.count(o.get()) != 0; }),
                 objects_.end());
}

void Scene::FlushDestroys() {
  // OnDisable/OnDestroy may destroy more: loop until both queues are empty.
  while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
    std::vector<Ref<Component>> comps;
    // Swapped out so that callbacks can queue more without disturbing this loop; the outer loop
    // picks those up.
    comps.swap(destroyComponents_);
    for (auto& ref : comps) {
      Component* c = ref.Get();
      // Already gone, or already told through the destruction of its object.
      if (!c || c->destroyed_) continue;
      if (c->enabledState_) {
        c->enabledState_ = false;
        c->OnDisable();
      }
      c->destroyed_ = true;
      c->Owner().ForgetLookups();
      if (c->awake_) c->OnDestroy();
      c->Owner().RemoveDestroyedComponents();
    }
    std::vector<Ref<GameObject>> objs;
    objs.swap(destroyObjects_);
    for (auto& ref : objs) {
      if (GameObject* o = ref.Get()) DestroyNow(*o);
    }
  }
}

void Scene::Unload() {
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject& o = *objects_[i];
    // Starts from the roots because SendDestroyCallbacks descends by itself. Nothing is freed
    // until every root is done, so callbacks can still reach other objects.
    if (!o.transform_->parent_) SendDestroyCallbacks(o);
  }
  objects_.clear();
  // Cleared last, which also drops whatever the callbacks queued during the unload.
  startQueue_.clear();
  destroyObjects_.clear();
  destroyComponents_.clear();
}

void Scene::RunStarts() {
  if (startQueue_.empty()) return;
  std::vector<Ref<Component>> queue;
  // Components queued by a Start call land in the fresh queue and wait for the next RunStarts.
  queue.swap(startQueue_);
  for (auto& ref : queue) {
    Component* c = ref.Get();
    // A component disabled by now leaves the queue without being started.
    if (!c || c->started_ || !c->enabledState_ || c->destroyed_) continue;
    c->started_ = true;
    c->Start();
  }
}

// Objects and components whose classes do not override the callback are
// passed over without a call.
#define BRINDLE_FOR_EACH_RUNNING(CALL, BIT)                                     \
  size_t objectCount = objects_.size();                                         \
  for (size_t i = 0; i < objectCount && i < objects_.size(); ++i) {             \
    GameObject& o = *objects_[i];                                               \
    if ((o.runs_ & (BIT)) == 0) continue;                                       \
    size_t compCount = o.components_.size();                                    \
    for (size_t k = 1; k < compCount && k < o.components_.size(); ++k) {        \
      Component& c = *o.components_[k];                                         \
      if ((c.runs_ & (BIT)) && c.enabledState_ && c.started_ && !c.destroyed_) c.CALL(); \
    }                                                                           \
  }

// The counts are taken before the loops, so additions made by a callback wait for the next pass,
// while the second bound covers lists that shrink. Component slot 0 is skipped.
void Scene::RunFixedUpdate() { BRINDLE_FOR_EACH_RUNNING(FixedUpdate, Component::kRunsFixedUpdate) }
void Scene::RunUpdate() { BRINDLE_FOR_EACH_RUNNING(Update, Component::kRunsUpdate) }
void Scene::RunLateUpdate() { BRINDLE_FOR_EACH_RUNNING(LateUpdate, Component::kRunsLateUpdate) }

#undef BRINDLE_FOR_EACH_RUNNING

// Objects stay in creation order, as removal keeps the order of the rest, so the oldest match
// wins.
GameObject* Scene::Find(std::string_view name) const {
  for (const auto& o : objects_) {
    if (!o->IsDestroyPending() && o->name_ == name && o->ActiveInHierarchy()) return o.get();
  }
  return nullptr;
}

GameObject* Scene::FindIncludingInactive(std::string_view name) const {
  for (const auto& o : objects_) {
    if (!o->IsDestroyPending() && o->name_ == name) return o.get();
  }
  return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_) {
    if (!o->IsDestroyPending() && o->tag_ == tag && o->ActiveInHierarchy()) out.push_back(o.get());
  }
  return out;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_) {
    if (!o->IsDestroyPending() && o->tag_ == tag && o->ActiveInHierarchy()) return o.get();
  }
  return nullptr;
}

}  // namespace engine
