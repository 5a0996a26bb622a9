// How it plays (the contract is in the header).
//
// Bot: a built-in player for headless runs, tests and benchmarks. It looks at
// the live scene (the riding items, the slots, the customers standing in the
// rows) and plays only through the pointer, as a person would: it projects the
// chosen item to a screen point with the main camera, presses there in one
// frame and releases on the held item a frame or more later. It never calls a
// game operation.
// Choice: an item that completes a three for a front customer first, then one
// of a front customer's three that can be finished from the items in view, then
// one for a customer waiting further back (leaving room for the front ones);
// only when the belt is jammed, so new items barely come in, does it take items
// whose three is not yet in view. It fills the last free slot only to complete
// a wanted three, and never takes an item that leaves no way to finish a front
// customer's three. A three that already lies in the slots for a front
// customer (after a shuffle, say) counts as merged: the next placement sets
// off its merge. Items on the ramp, out of view or hidden behind another item
// are passed over. When nothing has been worth taking for a long while with a
// slot free, no move of the bot's own can change the board: it then takes any
// item it can reach, preferring kinds someone waits for, and so plays the level
// to its end (a loss, as a rule) instead of waiting for ever.
// Tick runs once per frame before the engine step. Deterministic: its only
// randomness (press length, pause between taps) comes from its own generator
// seeded at construction, never from the game's shared one. A missing scene,
// camera or manager makes it wait.

#include "app/players/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "app/program/PointerChannel.h"
#include "engine/top/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "game/Baggage/Baggage.h"
#include "game/General/ConveyorBelt.h"
#include "game/General/GameView.h"
#include "game/Manager/RaySelectionManager.h"
#include "game/Slot/Slot.h"
#include "game/Slot/SlotManager.h"

namespace brindle {
namespace {

using Brindle::BaggageType;

constexpr int kThree = 3;
// Scores: the higher, the sooner. Speculative picks (items whose three cannot be
// finished from what is in view) are made only to unblock a full belt.
constexpr int kCompletesFrontThree = 300;
constexpr int kFrontThreeInView = 250;
constexpr int kWaitingThreeInView = 150;
constexpr int kFrontOnFullBelt = 120;
constexpr int kWaitingOnFullBelt = 60;
constexpr int kAnyOnFullBelt = 10;
constexpr int kPerItemAlready = 10;
constexpr size_t kRampCapacity = 3;

size_t Index(BaggageType kind) { return static_cast<size_t>(kind); }

}  // namespace

BotSettings BotSettings::AtPace(double seconds) {
  BotSettings s;
  const double frames = std::clamp(seconds, 0.0, 3600.0) * 60.0;
  // The press itself takes holdFramesMin..holdFramesMax frames of the tap's time.
  const int hold = (s.holdFramesMin + s.holdFramesMax) / 2;
  s.pauseFramesMin = std::max(1, static_cast<int>(std::lround(frames * 0.9)) - hold);
  s.pauseFramesMax = std::max(s.pauseFramesMin, static_cast<int>(std::lround(frames * 1.1)) - hold);
  return s;
}

Bot::Bot(uint64_t seed, BotSettings settings) : settings_(settings), random_(seed ^ 0xb0b5eedULL) {}

void Bot::Look(const Brindle::GameView& view) {
  kinds_ = {};
  for (const Brindle::GameView::Waiting& w : view.waiting) {
    KindView& k = kinds_[Index(w.kind)];
    ++k.waiting;
    if (w.front) ++k.front;
  }
  for (const Brindle::Baggage* item : view.slotItems) {
    if (item && Brindle::IsItemKind(item->baggageType)) ++kinds_[Index(item->baggageType)].inSlots;
  }
  slotsFreeNow_ = view.freeSlots;
  freeSlots_ = slotsFreeNow_;
  // A front customer's three already lying in the slots merges at the next check: plan as if it had.
  for (KindView& k : kinds_) {
    if (k.front == 0 || k.inSlots < kThree) continue;
    k.inSlots -= kThree;
    --k.front;
    --k.waiting;
    freeSlots_ += kThree;
  }
}

bool Bot::StaysSafe(BaggageType kind) const {
  const int freeAfter = freeSlots_ - 1;
  if (freeAfter >= kThree) return true;
  for (size_t i = 1; i < kinds_.size(); ++i) {
    const KindView& k = kinds_[i];
    const int inSlots = k.inSlots + (i == Index(kind) ? 1 : 0);
    if (k.front == 0 || kThree * k.front <= inSlots) continue;
    // The items this front customer's three still lacks must fit; the last may fill the last slot.
    if (kThree - inSlots % kThree <= freeAfter) return true;
  }
  return false;
}

int Bot::FrontRoom() const {
  int room = 0;
  for (size_t i = 1; i < kinds_.size(); ++i) {
    const KindView& k = kinds_[i];
    if (k.front == 0 || kThree * k.front <= k.inSlots) continue;
    room += kThree - k.inSlots % kThree;
  }
  return room;
}

int Bot::Score(BaggageType kind) const {
  if (!Brindle::IsItemKind(kind) || freeSlots_ <= 0) return 0;
  const KindView& k = kinds_[Index(kind)];
  const int part = k.inSlots % kThree;
  const int need = kThree - part;
  const bool inView = k.inView >= need;
  if (k.front > 0 && kThree * k.front > k.inSlots) {
    // Completing a wanted three may take the last free slot: the merge frees three.
    if (need == 1) return kCompletesFrontThree;
    if (inView && need <= freeSlots_ && StaysSafe(kind)) return kFrontThreeInView + part * kPerItemAlready;
    if (beltJammed_ && freeSlots_ >= 2 && StaysSafe(kind)) return kFrontOnFullBelt + part * kPerItemAlready;
    return 0;
  }
  if (k.waiting > 0 && kThree * k.waiting > k.inSlots) {
    // A three for a customer further back, only while every front customer keeps room for theirs.
    const int keep = std::max(1, FrontRoom());
    if (inView && freeSlots_ - need >= keep && StaysSafe(kind)) return kWaitingThreeInView + part * kPerItemAlready;
    if (beltJammed_ && freeSlots_ >= 3 && StaysSafe(kind)) return kWaitingOnFullBelt + part * kPerItemAlready;
    return 0;
  }
  // Nobody in the rows wants it: taken only when a full belt would otherwise stop the level.
  if (beltJammed_ && freeSlots_ >= 4 && StaysSafe(kind)) return kAnyOnFullBelt;
  return 0;
}

bool Bot::TryPress(PointerChannel& pointer, Brindle::FrameView& frameView) {
  Brindle::RaySelectionManager* selection = Brindle::RaySelectionManager::Instance();
  engine::Camera* camera = engine::Camera::Main();
  if (!selection || !camera || !selection->canSelect) return false;
  const Brindle::GameView& view = frameView.Get();
  if (!view.belt) return false;

  Look(view);
  if (slotsFreeNow_ == 0) {
    idleFrames_ = 0;
    return false;
  }

  // What a finger might reach: riding items in view. Whether another item covers one
  // takes a ray, cast below only where the answer can matter.
  const engine::Vec2 screen = engine::Input::ScreenSize();
  const float m = settings_.screenMargin;
  candidates_.clear();
  reachable_.clear();
  int freeSegments = 0;
  for (const Brindle::GameView::Segment& segment : view.segments) {
    // A riding item is its segment's only child; items on the ramp have no segment yet.
    if (!segment.object || segment.children != 1) {
      ++freeSegments;
      continue;
    }
    const Brindle::Baggage* item = segment.riding;
    if (!item || !item->IsMoveBand() || item->isHaveSlot || item->Follower() ||
        !Brindle::IsItemKind(item->baggageType)) {
      continue;
    }
    const engine::Vec3 p = camera->WorldToScreenPoint(item->GetTransform().Position());
    if (p.z <= 0.0f || p.x < m || p.y < m || p.x > screen.x - m || p.y > screen.y - m) continue;
    candidates_.push_back({{item, {p.x, p.y}}, -1});
  }
  auto reaches = [&](Candidate& c) {
    if (c.reach < 0) {
      engine::physics::RaycastHit hit;
      c.reach = engine::physics::Raycast(camera->ScreenPointToRay(c.at.point), engine::physics::kInfinity,
                                         selection->layerMask, hit) &&
                        hit.gameObject == &c.at.item->Owner()
                    ? 1
                    : 0;
    }
    return c.reach == 1;
  };

  // A full belt takes nothing new; a backed-up ramp over an all but full one takes an item only
  // as a free segment passes the ramp's end.
  size_t onRamp = 0;
  for (const Brindle::GameView::RampEntry& entry : view.ramp) onRamp += entry.object ? 1 : 0;
  beltJammed_ = !view.segments.empty() && (freeSegments == 0 || (freeSegments <= 1 && onRamp >= kRampCapacity));

  // A kind is looked at only when it would score with its items in reach: a score asks
  // no more than whether a three is in view, and of no other kind.
  std::array<bool, Brindle::kBaggageKindCount + 1> worthALook{};
  std::array<bool, Brindle::kBaggageKindCount + 1> looked{};
  for (const Candidate& c : candidates_) {
    const size_t kind = Index(c.at.item->baggageType);
    if (looked[kind]) continue;
    looked[kind] = true;
    kinds_[kind].inView = kThree;
    worthALook[kind] = Score(c.at.item->baggageType) > 0;
    kinds_[kind].inView = 0;
  }
  for (Candidate& c : candidates_) {
    if (!worthALook[Index(c.at.item->baggageType)] || !reaches(c)) continue;
    reachable_.push_back(c.at);
    ++kinds_[Index(c.at.item->baggageType)].inView;
  }

  const Brindle::Baggage* best = nullptr;
  engine::Vec2 bestPoint{0.0f};
  int bestScore = 0;
  float bestDistance = 0.0f;
  for (const Reachable& r : reachable_) {
    const int score = Score(r.item->baggageType);
    if (score == 0 || score < bestScore) continue;
    // Among equals, the one nearest the finger.
    const float distance = glm::length(r.point - lastPoint_);
    if (score == bestScore && distance >= bestDistance) continue;
    best = r.item.Get();
    bestPoint = r.point;
    bestScore = score;
    bestDistance = distance;
  }
  if (best) {
    idleFrames_ = 0;
  } else if (++idleFrames_ >= settings_.giveUpFrames) {
    // Nothing has been worth taking for a long while: take what a customer waits for, else anything.
    for (Candidate& c : candidates_) {
      if (!reaches(c)) continue;
      const Reachable& r = c.at;
      const int score = kinds_[Index(r.item->baggageType)].waiting > 0 ? 2 : 1;
      const float distance = glm::length(r.point - lastPoint_);
      if (score < bestScore || (score == bestScore && distance >= bestDistance)) continue;
      best = r.item.Get();
      bestPoint = r.point;
      bestScore = score;
      bestDistance = distance;
    }
    if (!best) return false;
    ++giveUpTaps_;
    idleFrames_ = settings_.giveUpFrames - settings_.giveUpPauseFrames;
  }
  if (!best) return false;
  target_.Reset(best);
  lastPoint_ = bestPoint;
  pointer.Down(bestPoint);
  ++taps_;
  holding_ = true;
  wait_ = random_.Range(settings_.holdFramesMin, settings_.holdFramesMax + 1);
  return true;
}

void Bot::Release(PointerChannel& pointer) {
  holding_ = false;
  wait_ = random_.Range(settings_.pauseFramesMin, settings_.pauseFramesMax + 1);
  Brindle::RaySelectionManager* selection = Brindle::RaySelectionManager::Instance();
  engine::Camera* camera = engine::Camera::Main();
  const Brindle::Baggage* item = target_.Get();
  const engine::Transform* held = selection ? selection->currentBaggage.Get() : nullptr;
  if (camera && item && held == &item->GetTransform()) {
    // Lift the finger where the held item now is (the pick raises it towards the eye).
    const engine::Vec3 p = camera->WorldToScreenPoint(item->GetTransform().Position());
    if (p.z > 0.0f) lastPoint_ = {p.x, p.y};
    pointer.Up(lastPoint_);
  } else if (held) {
    // Something else came up under the finger: let go over empty floor, which cancels the pick.
    lastPoint_ = {1.0f, 1.0f};
    pointer.Up(lastPoint_);
  } else {
    pointer.Up(lastPoint_);
  }
  target_.Reset();
}

void Bot::Tick(PointerChannel& pointer, Brindle::FrameView& view) {
  engine::Engine* eng = engine::Engine::TryGet();
  if (!eng || !eng->HasActiveScene()) return;
  if (wait_ > 0) {
    --wait_;
    if (wait_ > 0) return;
  }
  if (holding_) {
    Release(pointer);
    return;
  }
  if (engine::Time::TimeScale() > settings_.maxTimeScale || engine::Time::TimeScale() <= 0.0f) return;
  TryPress(pointer, view);
}

}  // namespace brindle
