#include "game/Baggage/Baggage.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/top/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/spline/SplineFollower.h"
#include "engine/tween/Tweens.h"
#include "game/AI/AIManager.h"
#include "game/AI/AIState/AIStateManager.h"
#include "game/Baggage/BaggageRay.h"
#include "game/Data/GameData.h"
#include "game/Factories/ParticleFactory.h"
#include "game/General/ConveyorBelt.h"
#include "game/Holder/TagHolder.h"
#include "game/Manager/EventManager.h"
#include "game/Manager/GameManager.h"
#include "game/Manager/RaySelectionManager.h"
#include "game/Slot/Slot.h"

namespace Brindle {
namespace tw = engine::tween;
namespace {

// An item joins the belt only once it is this far along the ramp (compared
// against the single-precision value, as authored).
constexpr float kRampJoinFraction = 0.9f;
constexpr float kGlideRate = 2.0f;
constexpr float kPickScale = 1.5f;
constexpr float kPickTime = 0.2f;
constexpr float kSpinPeriod = 5.0f;
constexpr float kSpinDelay = 0.1f;
constexpr float kSlotTime = 0.2f;
constexpr float kSlotScaleSteak = 0.6f;  // the steak model is larger than the others
constexpr float kSlotScale = 0.9f;
constexpr float kMergeFlightTime = 0.2f;
constexpr float kMergeShrinkScale = 0.6f;
constexpr float kMergeShrinkTime = 0.1f;
constexpr float kCarryTiltTime = 0.3f;
constexpr float kCarrySettleTime = 0.35f;
const engine::Vec3 kSlotEuler{0.0f, 90.0f, 0.0f};
const engine::Vec3 kCarryEuler{40.0f, 0.0f, 0.0f};

constexpr const char* kClickSound = "点击";
constexpr const char* kMergeSound = "合成";
constexpr const char* kSlotLogLine = "选中";

}  // namespace

engine::spline::SplineFollower* Baggage::Follower() const {
  return GetComponent<engine::spline::SplineFollower>();
}
engine::Rigidbody* Baggage::Body() const { return GetComponent<engine::Rigidbody>(); }
engine::Collider* Baggage::Col() const { return GetComponent<engine::Collider>(); }

void Baggage::PlaySound(const char* objectName) {
  // Looked up by name each time: the sound objects belong to the scene, not the item.
  engine::Engine* eng = engine::Engine::TryGet();
  if (!eng || !eng->HasActiveScene()) return;
  engine::GameObject* source = eng->ActiveScene().Find(objectName);
  if (!source) return;
  if (auto* audio = source->GetComponent<engine::AudioSource>()) audio->Play();
}

void Baggage::Update() { FollowConveyor(); }

void Baggage::FollowConveyor() {
  if (!isMoveBand || isHaveSlot) return;
  engine::Transform& t = GetTransform();
  const engine::Transform* segment = t.Parent();
  if (!segment) return;
  // Slide onto the segment's centre, fastest when far off; the height above it stays.
  const float d = engine::Distance(t.Position(), segment->Position());
  const float k = std::clamp(d * engine::Time::DeltaTime() * kGlideRate, 0.0f, 1.0f);
  const engine::Vec3 local = t.LocalPosition();
  const engine::Vec3 centre{0.0f, local.y, 0.0f};
  t.SetLocalPosition(local + (centre - local) * k);
}

void Baggage::OnTriggerStay(engine::Collider& other) {
  engine::GameObject& segment = other.Owner();
  if (!segment.CompareTag(TagHolder::Conveyor_Tag)) return;
  if (segment.GetTransform().ChildCount() != 0) return;
  if (isMoveBand || isSelect || isMerging) return;

  engine::spline::SplineFollower* follower = Follower();
  if (!follower || follower->IsDestroyPending()) {
    // Dropped back after a cancelled pick: any free segment takes it.
    GetTransform().SetParent(&segment.GetTransform(), true);
    isMoveBand = true;
    if (engine::Collider* col = Col()) col->isTrigger = false;
    return;
  }

  // Still on the ramp: only its last stretch reaches over the belt.
  if (!(follower->Percent() > static_cast<double>(kRampJoinFraction))) return;
  GetTransform().SetParent(&segment.GetTransform(), true);
  if (auto* segmentFollower = segment.GetComponent<engine::spline::SplineFollower>()) {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->data) segmentFollower->followSpeed = gm->data->conveyorSpeed;
  }
  isMoveBand = true;
  if (engine::Collider* col = Col()) col->isTrigger = false;
  if (ConveyorBelt* belt = ConveyorBelt::Instance()) {
    auto& ramp = belt->allRampBaggage;
    ramp.erase(std::remove_if(ramp.begin(), ramp.end(),
                              [this](const engine::Ref<engine::GameObject>& o) { return o.Get() == &Owner(); }),
               ramp.end());
  }
  engine::Scene& scene = Owner().GetScene();
  if (auto* ray = GetComponent<BaggageRay>()) scene.Destroy(*ray);
  scene.Destroy(*follower);
}

void Baggage::ISelect() {
  // A merging item belongs to the merge (and then its customer): no pick. Only
  // items merged straight from the belt can still be hit; slotted ones have no collider.
  if (isHaveSlot || isMerging) return;
  isMoveBand = false;
  isSelect = true;
  engine::Transform& t = GetTransform();
  t.SetParent(nullptr, true);
  unSelectedPos = t.Position();

  // Lift the item one unit towards the viewer.
  if (engine::Camera* camera = engine::Camera::Main()) {
    const engine::Vec2 pointer = engine::Input::PointerPosition();
    const engine::Vec3 eye = camera->ScreenToWorldPoint(engine::Vec3(pointer, 0.0f));
    t.SetPosition(t.Position() + engine::NormalizedOrZero(eye - t.Position()));
  }

  tw::Scale(t, kPickScale, kPickTime).SetEase(tw::Ease::Linear);
  const engine::Vec3 e = t.LocalEulerAngles();
  tw::LocalRotate(t, {e.x, e.y + 360.0f, e.z}, kSpinPeriod, tw::RotateMode::FastBeyond360)
      .SetEase(tw::Ease::Linear)
      .SetDelay(kSpinDelay)
      .SetLoops(-1, tw::LoopType::Restart);

  if (RaySelectionManager* selection = RaySelectionManager::Instance()) selection->currentBaggage.Reset(&t);
  if (engine::Rigidbody* body = Body()) body->isKinematic = true;
  if (engine::Collider* col = Col()) col->isTrigger = true;
}

void Baggage::ISelected() {
  if (isMerging) return;
  isHaveSlot = true;
  engine::Transform& t = GetTransform();
  t.SetParent(nullptr, true);
  if (engine::Rigidbody* body = Body()) body->isKinematic = true;
  if (engine::Collider* col = Col()) col->SetEnabled(false);
  tw::Kill(t);
  tw::Rotate(t, kSlotEuler, kSlotTime, tw::RotateMode::Fast).SetEase(tw::Ease::Linear);
  // The slot manager places the item inside this call.
  EventManager::Broadcast(GameEvent::OnSetSlotBaggage, *this);
}

void Baggage::INotSelected() {
  if (isHaveSlot || isMerging) return;
  engine::Transform& t = GetTransform();
  tw::Kill(t);
  tw::Scale(t, 1.0f, kPickTime).SetEase(tw::Ease::Linear);
  tw::Move(t, unSelectedPos, kPickTime).SetEase(tw::Ease::Linear);
  if (engine::Rigidbody* body = Body()) body->isKinematic = false;
  if (engine::Collider* col = Col()) col->isTrigger = false;
  isMoveBand = false;
  isSelect = false;
}

void Baggage::SetSlot(Slot& slot) {
  engine::Log::Info(kSlotLogLine);
  PlaySound(kClickSound);
  // A previous slot that meanwhile records another item is left alone.
  if (Slot* previous = CurrentSlot.Get(); previous && previous->Baggage.Get() == this) previous->ClearSlot();

  engine::Transform& t = GetTransform();
  const engine::Transform* point = slot.point.Get();
  const engine::Vec3 target = point ? point->Position() : slot.GetTransform().Position();
  tw::Move(t, target, kSlotTime).SetEase(tw::Ease::Flash);
  tw::Scale(t, baggageType == BaggageType::Steak ? kSlotScaleSteak : kSlotScale, kSlotTime);

  slot.SetBaggage(*this);
  CurrentSlot.Reset(&slot);
}

void Baggage::Merge(engine::Vec3 Pos, bool isMergeBaggage) {
  PlaySound(kMergeSound);
  isMerging = true;
  engine::Transform& t = GetTransform();
  if (engine::Collider* col = Col()) col->isTrigger = true;
  if (engine::Rigidbody* body = Body()) body->isKinematic = true;
  isMoveBand = false;
  t.SetParent(nullptr, true);

  if (Slot* previous = CurrentSlot.Get(); previous && previous->Baggage.Get() == this) previous->ClearSlot();

  AIManager* ai = AIManager::Instance();
  targetAI.Reset(ai ? ai->AvailableAI(baggageType) : nullptr);
  // The kept item's customer is served at once, so the rows close up while the items fly.
  if (!isMergeBaggage) {
    if (AIStateManager* customer = targetAI.Get()) customer->SetBaggage();
  }

  tw::Rotate(t, engine::Vec3(0.0f), kMergeFlightTime, tw::RotateMode::Fast).SetEase(tw::Ease::InOutBack);
  tw::Move(t, Pos, kMergeFlightTime).SetEase(tw::Ease::InOutBack).OnComplete([this, isMergeBaggage] {
    // The tween is bound to this item's transform, so it only completes while the item lives.
    if (isMergeBaggage) {
      engine::Destroy(Owner());
      return;
    }
    engine::Transform& self = GetTransform();
    ParticleFactory::SpawnParticle(ParticleType::BaggageMerge, self.Position(), nullptr);
    tw::Scale(self, kMergeShrinkScale, kMergeShrinkTime).SetEase(tw::Ease::InOutBack).OnComplete([this] {
      engine::Transform& item = GetTransform();
      AIStateManager* customer = targetAI.Get();
      engine::Transform* carry = customer ? customer->baggageSlot.Get() : nullptr;
      if (!carry) return;
      item.SetParent(carry, true);
      item.SetLocalRotation(engine::QuatIdentity());
      tw::LocalRotate(item, kCarryEuler, kCarryTiltTime);
      tw::LocalMove(item, engine::Vec3(0.0f), kCarrySettleTime);
    });
  });
}

}  // namespace Brindle
