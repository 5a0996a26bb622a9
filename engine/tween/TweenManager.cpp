#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "engine/core/Runtime.h"
#include "engine/core/GameObject.h"

namespace engine::tween {
namespace {
// Process-wide, so a handle from an earlier engine never names a tween of a later one.
std::atomic<uint64_t> g_nextId{1};
}  // namespace

namespace {
Manager* g_currentManager = nullptr;
}

Manager& Manager::Get() {
  assert(g_currentManager && "no Engine exists");
  return *g_currentManager;
}
Manager* Manager::TryGet() { return g_currentManager; }
void Manager::SetCurrent(Manager* manager) { g_currentManager = manager; }

Manager::Manager() { Reserve(kInitialCapacity); }

Manager::~Manager() = default;

void Manager::Reserve(size_t count) {
  if (slots_.size() < count) {
    const size_t first = slots_.size();
    const size_t made = count - first;
    blocks_.push_back(std::make_unique<Tween[]>(made));
    coldBlocks_.push_back(std::make_unique<Tween::Cold[]>(made));
    Tween* block = blocks_.back().get();
    Tween::Cold* cold = coldBlocks_.back().get();
    slots_.reserve(count);
    for (size_t i = 0; i < made; ++i) {
      block[i].cold_ = &cold[i];
      cold[i].slot = static_cast<uint32_t>(first + i);
      cold[i].manager = this;
      slots_.push_back(&block[i]);
    }
    // Lowest slot on top of the free list, so a burst of new tweens fills the block in order.
    free_.reserve(count);
    for (size_t i = made; i-- > 0;) free_.push_back(static_cast<uint32_t>(first + i));
  }
  // Room for every slot in the lists, so neither grows during a frame.
  if (active_.capacity() < slots_.size()) active_.reserve(slots_.size());
}

long long Manager::CurrentFrame() const {
  Runtime* runtime = Runtime::TryGet();
  return runtime ? runtime->GetClocks().frameCount : updates_;
}

Tween& Manager::Create(Tween::Kind kind, float duration) {
  if (free_.empty()) Reserve(std::max<size_t>(64, slots_.size() * 2));
  uint32_t slot = free_.back();
  free_.pop_back();
  Tween& t = *slots_[slot];
  t.Begin(kind, duration, settings_);
  t.cold_->id = g_nextId.fetch_add(1, std::memory_order_relaxed);
  t.createdFrame_ = CurrentFrame();
  active_.push_back(&t);
  dirty_ = true;  // it may become a step of a sequence before the next sweep
  return t;
}

void Manager::Recycle(Tween& t) {
  if (t.inPool_) return;
  for (Tween* s : t.cold_->steps) Recycle(*s);
  t.Reset();
  t.killed_ = true;
  t.inPool_ = true;
  t.cold_->id = 0;
  free_.push_back(t.cold_->slot);
}

void Manager::Update(float gameDt, float realDt) {
  ++updates_;
  long long frame = CurrentFrame();
  // Only the tweens that exist now: those made by callbacks begin next frame.
  size_t count = active_.size();
  bool anyReal = false;
  for (size_t i = 0; i < count; ++i) {
    Tween* t = active_[i];
    if (t->killed_ || t->parent_) {
      dirty_ = true;
      continue;
    }
    if (t->clock_ != Clock::Game) {
      anyReal = true;
      continue;
    }
    if (t->createdFrame_ == frame) continue;
    t->Advance(static_cast<double>(gameDt));
    if (t->killed_) dirty_ = true;
  }
  if (anyReal) {
    for (size_t i = 0; i < count; ++i) {
      Tween* t = active_[i];
      if (t->killed_ || t->parent_ || t->clock_ != Clock::Real || t->createdFrame_ == frame) continue;
      t->Advance(static_cast<double>(realDt));
      if (t->killed_) dirty_ = true;
    }
  }
  if (!dirty_) return;
  dirty_ = false;
  // Drop steps that joined a sequence and recycle what ended; the order of the rest is kept.
  auto keep = std::remove_if(active_.begin(), active_.end(), [this](Tween* t) {
    if (t->inPool_ || t->parent_) return true;
    if (!t->killed_) return false;
    Recycle(*t);
    return true;
  });
  active_.erase(keep, active_.end());
}

namespace {
// A game object's tweens are those bound to it or to its transform.
const Object* TransformOf(const Object& target) {
  auto* object = dynamic_cast<const GameObject*>(&target);
  return object ? &object->GetTransform() : nullptr;
}
}  // namespace

size_t Manager::Kill(const Object& target, bool complete) {
  size_t killed = 0;
  const Object* transform = TransformOf(target);
  // Steps of sequences first: they are reached through their sequence.
  auto visit = [&](auto& self, Tween& t) -> void {
    if (t.killed_) return;
    const Object* bound = t.Target();
    if (bound && (bound == &target || bound == transform)) {
      t.Kill(complete);
      ++killed;
      return;
    }
    for (Tween* s : t.cold_->steps) self(self, *s);
  };
  size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    Tween* t = active_[i];
    if (!t->parent_) visit(visit, *t);
  }
  return killed;
}

void Manager::KillAll() {
  for (Tween* t : active_) t->killed_ = true;
  dirty_ = true;
}

size_t Manager::ActiveCount() const {
  size_t n = 0;
  for (const Tween* t : active_) {
    if (!t->killed_ && !t->parent_) ++n;
  }
  return n;
}

size_t Manager::CountOf(const Object& target) const {
  size_t n = 0;
  const Object* transform = TransformOf(target);
  auto visit = [&](auto& self, const Tween& t) -> void {
    if (t.killed_) return;
    const Object* bound = t.Target();
    if (bound && (bound == &target || bound == transform)) ++n;
    for (const Tween* s : t.cold_->steps) self(self, *s);
  };
  for (const Tween* t : active_) {
    if (!t->parent_) visit(visit, *t);
  }
  return n;
}

Tween* Manager::Find(const Handle& handle) const {
  if (handle.id_ == 0 || handle.slot_ >= slots_.size()) return nullptr;
  const Tween& t = *slots_[handle.slot_];
  if (t.cold_->id != handle.id_ || t.killed_) return nullptr;
  return const_cast<Tween*>(&t);
}

}  // namespace engine::tween
