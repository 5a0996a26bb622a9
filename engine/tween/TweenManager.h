#pragma once
// tween::Manager: owns and runs every tween of the engine, once per frame.
//
// The engine owns one manager (Engine::Tweens()) and installs it as the current
// one (Manager::Get()); game code reaches it through
// the functions of engine/tween/Tweens.h. Tweens live in pooled slots that are
// reused after a tween ends, so a steady stream of tweens allocates nothing
// once the pool has grown to fit. Update advances the game-time tweens, then
// the real-time ones, in the order they were made; callbacks may make or kill
// tweens: new ones begin next frame, killed ones are skipped at once and their
// slots recycled at the end of Update.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenSettings.h"

namespace engine::tween {

class Manager {
 public:
  Manager();
  ~Manager();
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;

  /// The engine's manager (one must exist), or null from TryGet.
  static Manager& Get();
  static Manager* TryGet();
  /// Set by the engine's top while it owns `manager` (null when it lets go).
  static void SetCurrent(Manager* manager);

  /// Advances game-time tweens by `gameDt`, then real-time tweens by `realDt`.
  void Update(float gameDt, float realDt);

  /// A fresh tween of `kind` lasting `duration` seconds per cycle, with the default settings.
  Tween& Create(Tween::Kind kind, float duration);

  /// Kills every tween bound to `target` (for a game object: or to its transform), steps of
  /// sequences included; returns how many.
  size_t Kill(const Object& target, bool complete = false);
  /// Kills every tween.
  void KillAll();
  /// Tweens that are running or waiting out their delay; a sequence counts once.
  size_t ActiveCount() const;
  /// Running tweens bound to `target`, steps of sequences included.
  size_t CountOf(const Object& target) const;

  /// The tween a handle names while it is active, else nullptr.
  Tween* Find(const Handle& handle) const;

  Settings& GetSettings() { return settings_; }
  /// Slots made so far (in use or free).
  size_t Capacity() const { return slots_.size(); }
  /// Makes slots for at least `count` tweens at once, so later creation does not allocate.
  void Reserve(size_t count);
  /// What one tween keeps where the frame's update reads it.
  static constexpr size_t kHotBytesPerTween = sizeof(Tween);

 private:
  friend class Tween;
  void Recycle(Tween& t);
  long long CurrentFrame() const;

  /// Slots made with the manager; Reserve makes more ahead of a known burst.
  static constexpr size_t kInitialCapacity = 512;

  Settings settings_;
  // Slots are made in blocks that never move, so a tween's address holds while tweens
  // refer to it; a block is one array, so tweens made in a row sit side by side and
  // the update walks memory in order. Each block's rarely read parts are a second array.
  std::vector<std::unique_ptr<Tween[]>> blocks_;
  std::vector<std::unique_ptr<Tween::Cold[]>> coldBlocks_;
  std::vector<Tween*> slots_;   // by slot number
  std::vector<uint32_t> free_;  // slots ready for reuse
  std::vector<Tween*> active_;  // top-level tweens in creation order (steps leave it when appended)
  long long updates_ = 0;
  bool dirty_ = false;  // something ended or joined a sequence: the active list needs a sweep
};

}  // namespace engine::tween
