#include "game/UI/PlayGuide.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/StringTable.h"
#include "engine/core/Time.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/sdk/SignInPrompt.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/AI/AIManager.h"
#include "game/AI/AIRowControl.h"
#include "game/AI/AIRowSlot.h"
#include "game/Baggage/Baggage.h"
#include "game/Buttons/Base/JokerButtonBase.h"
#include "game/Data/GameData.h"
#include "game/General/ConveyorBelt.h"
#include "game/Manager/EventManager.h"
#include "game/Manager/GameManager.h"
#include "game/Manager/RaySelectionManager.h"
#include "game/Manager/UIManager.h"
#include "game/Slot/SlotManager.h"

namespace Brindle {
namespace {

using engine::Vec2;
using KindFlags = std::array<bool, kBaggageKindCount + 1>;

constexpr int kThree = 3;
// The warm-up runs the game faster than this; the guide waits for normal play.
constexpr float kMaxPlayTimeScale = 1.5f;
// Targets this low on the screen (the joker bar) are pointed at from above.
constexpr float kPointDownBelow = 0.25f;
// The hand leans a little, as a hand reaching in from the side does.
constexpr float kLeanDegrees = 20.0f;
// A gentle press: the fingertip backs off this far and returns, once a second.
constexpr float kBobCanvasUnits = 22.0f;
constexpr double kBobSeconds = 1.0;
// How often the guide looks for the platform's sign-in prompt over the board.
constexpr double kPromptCheckSeconds = 0.25;

size_t Index(BaggageType kind) { return static_cast<size_t>(kind); }

// A belt item a finger can take now: riding its segment, not in the slots, not merging.
bool OnBelt(const Baggage& item) {
  return item.IsMoveBand() && !item.isHaveSlot && !item.IsMerging() && !item.Follower() &&
         IsItemKind(item.baggageType);
}

bool Usable(const engine::GameObject* button) {
  const JokerButtonBase* joker = button ? button->GetComponent<JokerButtonBase>() : nullptr;
  const JokerDataSO* data = joker ? joker->JokerDataSO : nullptr;
  if (!data) return false;
  if (data->JokerCount() > 0) return true;
  const GameManager* manager = GameManager::Instance();
  const float coins = manager && manager->data ? manager->data->totalMoney : 0.0f;
  return coins >= static_cast<float>(data->CurrentPrice());
}

// Kinds of the items in play: on the belt, on the ramp and in the slots.
KindFlags KindsInPlay() {
  KindFlags kinds{};
  auto note = [&kinds](const Baggage* item) {
    if (item && !item->IsMerging() && IsItemKind(item->baggageType)) kinds[Index(item->baggageType)] = true;
  };
  if (const ConveyorBelt* belt = ConveyorBelt::Instance()) {
    for (const auto& segment : belt->allConveyor) {
      if (!segment) continue;
      const engine::Transform& t = segment->GetTransform();
      for (size_t i = 0; i < t.ChildCount(); ++i) note(t.GetChild(i)->Owner().GetComponent<Baggage>());
    }
    for (const auto& item : belt->allRampBaggage) {
      if (item) note(item->GetComponent<Baggage>());
    }
  }
  if (const SlotManager* slots = SlotManager::Instance()) {
    for (const auto& item : slots->allBaggage) note(item.Get());
  }
  return kinds;
}

Vec2 ScreenCentreOf(const engine::GameObject& object) {
  const engine::ui::UiRect r = engine::ui::ScreenRectOf(object);
  return 0.5f * (r.min + r.max);
}

}  // namespace

PlayGuide::Advice PlayGuide::ChooseAdvice(const StuckBoard& board) {
  if (board.shuffleHelps && board.shuffleUsable) return Advice::Shuffle;
  if (board.hintUsable) return Advice::Hint;
  return Advice::Restart;
}

void PlayGuide::OnEnable() {
  EventManager::AddHandler(GameEvent::OnBaggageReceiving, EventManager::Bind(this, &PlayGuide::OnBaggageReceiving));
}

void PlayGuide::OnDisable() {
  EventManager::RemoveHandler(GameEvent::OnBaggageReceiving,
                              EventManager::Bind(this, &PlayGuide::OnBaggageReceiving));
}

void PlayGuide::Start() {
  if (engine::ui::Text* label = restartLabel.Get()) label->SetKey("guide.restart");
  Apply();
}

void PlayGuide::OnBaggageReceiving() {
  served_ = true;
  sinceServed_ = 0.0f;
}

bool PlayGuide::Playing() const {
  const float scale = engine::Time::TimeScale();
  if (scale <= 0.0f || scale > kMaxPlayTimeScale) return false;
  const RaySelectionManager* selection = RaySelectionManager::Instance();
  if (!selection || !selection->canSelect) return false;
  if (const UIManager* ui = UIManager::Instance()) {
    for (const engine::GameObject* panel : {ui->winPanel.Get(), ui->losePanel.Get()}) {
      if (panel && panel->ActiveInHierarchy()) return false;
    }
  }
  return true;
}

bool PlayGuide::SignInPromptUp() {
  // The search walks the scene: done only while there is something to show, a few times a second.
  const double now = engine::Time::RealTime();
  if (promptCheckedAt_ < 0.0 || now - promptCheckedAt_ >= kPromptCheckSeconds || now < promptCheckedAt_) {
    promptUp_ = Owner().GetScene().FindObjectOfType<engine::sdk::SignInPrompt>() != nullptr;
    promptCheckedAt_ = now;
  }
  return promptUp_;
}

bool PlayGuide::Teaching() const {
  const GameManager* manager = GameManager::Instance();
  return !served_ && manager && manager->data && manager->data->levelCount == 1;
}

void PlayGuide::LateUpdate() {
  const float scale = engine::Time::TimeScale();
  if (scale > 0.0f) sinceServed_ += engine::Time::UnscaledDeltaTime();
  mode_ = Mode::None;
  advice_ = Advice::None;
  line_.clear();
  shown_ = pointed_;
  pointed_.Reset();
  if (Playing()) {
    CheckStuck();
    if (mode_ == Mode::None && Teaching()) Teach();
  }
  if (mode_ != Mode::None && SignInPromptUp()) {
    mode_ = Mode::None;
    advice_ = Advice::None;
    line_.clear();
    pointed_.Reset();
  }
  Apply();
}

void PlayGuide::CheckStuck() {
  if (sinceServed_ < kStuckSeconds) return;
  AIManager* ai = AIManager::Instance();
  if (!ai) return;
  const KindFlags inPlay = KindsInPlay();
  bool anyFront = false;
  bool shuffleHelps = false;
  for (const auto& row : ai->allRow) {
    if (!row) continue;
    bool front = true;
    for (const auto& place : row->AIRowSlots) {
      const BaggageType kind = place ? place->AIType : BaggageType::None;
      if (IsItemKind(kind)) {
        // A front customer whose kind is in play can be served: the board is not stuck.
        if (front && inPlay[Index(kind)]) return;
        if (front) anyFront = true;
        if (!front && inPlay[Index(kind)]) shuffleHelps = true;
      }
      front = false;
    }
  }
  if (!anyFront) return;
  StuckBoard board;
  board.shuffleHelps = shuffleHelps;
  board.shuffleUsable = Usable(shuffleJoker.Get());
  board.hintUsable = Usable(hintJoker.Get());
  mode_ = Mode::Stuck;
  advice_ = ChooseAdvice(board);
  engine::GameObject* target = advice_ == Advice::Shuffle ? shuffleJoker.Get()
                               : advice_ == Advice::Hint  ? hintJoker.Get()
                                                          : restartButton.Get();
  const char* line = advice_ == Advice::Shuffle ? "guide.stuckShuffle"
                     : advice_ == Advice::Hint  ? "guide.stuckHint"
                                                : "guide.stuckRestart";
  // The restart button is laid out while hidden, so its place is known before it shows.
  Show(line, target, target ? ScreenCentreOf(*target) : Vec2(0.0f));
}

void PlayGuide::Teach() {
  AIManager* ai = AIManager::Instance();
  const SlotManager* slots = SlotManager::Instance();
  if (!ai || !slots) return;
  std::array<int, kBaggageKindCount + 1> inSlots{};
  for (const auto& item : slots->allBaggage) {
    if (item && IsItemKind(item->baggageType)) ++inSlots[Index(item->baggageType)];
  }
  // The front kind with most of its three already gathered: the one the taps so far were for.
  BaggageType kind = BaggageType::None;
  for (BaggageType front : ai->FrontAITypes()) {
    if (IsItemKind(front) && (kind == BaggageType::None || inSlots[Index(front)] > inSlots[Index(kind)])) {
      kind = front;
    }
  }
  if (kind == BaggageType::None) return;
  const int have = inSlots[Index(kind)];
  mode_ = Mode::Teach;
  teachStep_ = std::min(have, kThree - 1);
  const char* lines[] = {"guide.tapWanted", "guide.tapSecond", "guide.tapThird"};
  Vec2 at{0.0f};
  // Three in the slots merge at the next check: the prompt stays, the hand has nothing left to show.
  Baggage* target = have < kThree ? TeachTarget(kind, at) : nullptr;
  Show(lines[teachStep_], target ? &target->Owner() : nullptr, at);
}

Baggage* PlayGuide::TeachTarget(BaggageType kind, Vec2& screenPoint) const {
  const ConveyorBelt* belt = ConveyorBelt::Instance();
  const RaySelectionManager* selection = RaySelectionManager::Instance();
  const engine::Camera* camera = engine::Camera::Main();
  if (!belt || !selection || !camera) return nullptr;
  const Vec2 screen = engine::Input::ScreenSize();
  // In view: riding its segment (or held by the finger) and on the screen.
  auto inView = [&](const Baggage& item, Vec2& at) {
    const bool held = item.isSelect && !item.isHaveSlot && !item.IsMerging();
    if (item.baggageType != kind || !(OnBelt(item) || held)) return false;
    const engine::Vec3 p = camera->WorldToScreenPoint(item.GetTransform().Position());
    if (p.z <= 0.0f || p.x < 0.0f || p.y < 0.0f || p.x > screen.x || p.y > screen.y) return false;
    at = {p.x, p.y};
    return true;
  };
  // Reachable: in view and the first item a tap's ray meets there, so a finger would take it.
  auto reachable = [&](const Baggage& item, Vec2& at) {
    if (!inView(item, at)) return false;
    engine::physics::RaycastHit hit;
    return engine::physics::Raycast(camera->ScreenPointToRay(at), engine::physics::kInfinity, selection->layerMask,
                                    hit) &&
           hit.gameObject == &item.Owner();
  };
  // The item already shown keeps the hand while it stays in view, even where a neighbour on a
  // bend briefly covers it: a hand that jumps about teaches nothing.
  if (const engine::GameObject* current = shown_.Get()) {
    if (const Baggage* item = current->GetComponent<Baggage>(); item && inView(*item, screenPoint)) {
      return const_cast<Baggage*>(item);
    }
  }
  Baggage* best = nullptr;
  float bestDistance = 0.0f;
  const Vec2 from = pointedAt_;
  for (const auto& segment : belt->allConveyor) {
    if (!segment || segment->GetTransform().ChildCount() != 1) continue;
    Baggage* item = segment->GetTransform().GetChild(0)->Owner().GetComponent<Baggage>();
    Vec2 at{0.0f};
    if (!item || !reachable(*item, at)) continue;
    // Nearest to where the hand was, so it moves as little as it can.
    const float distance = glm::length(at - from);
    if (best && distance >= bestDistance) continue;
    best = item;
    bestDistance = distance;
    screenPoint = at;
  }
  return best;
}

std::string PlayGuide::PromptLine() const { return line_.empty() ? std::string() : engine::strings::Get(line_); }

void PlayGuide::Show(const char* lineKey, engine::GameObject* target, Vec2 screenPoint) {
  line_ = lineKey;
  pointed_.Reset(target);
  if (target) pointedAt_ = screenPoint;
}

void PlayGuide::Apply() {
  const bool showPrompt = !line_.empty();
  if (engine::GameObject* p = prompt.Get(); p && p->ActiveSelf() != showPrompt) p->SetActive(showPrompt);
  if (engine::ui::Text* text = promptText.Get(); text && text->Key() != line_ && showPrompt) text->SetKey(line_);
  const bool showRestart = advice_ == Advice::Restart;
  if (engine::GameObject* r = restartButton.Get(); r && r->ActiveSelf() != showRestart) r->SetActive(showRestart);

  engine::GameObject* h = hand.Get();
  if (!h) return;
  const bool showHand = pointed_.Get() != nullptr;
  if (h->ActiveSelf() != showHand) h->SetActive(showHand);
  if (!showHand) return;
  const float unitsPerPixel = 1.0f / engine::ui::ScaleOf(*h);
  const Vec2 screen = engine::Input::ScreenSize();
  const bool down = screen.y > 0.0f && pointedAt_.y < kPointDownBelow * screen.y;
  const float degrees = down ? 180.0f + kLeanDegrees : kLeanDegrees;
  const float radians = degrees * engine::kDeg2Rad;
  // Where the fingertip points, from the hand's centre (the sprite's tip is at the top of its rect).
  const Vec2 tipDirection{-std::sin(radians), std::cos(radians)};
  float halfHeight = 75.0f;
  if (const auto* rect = h->GetComponent<engine::ui::RectTransform>()) halfHeight = 0.5f * rect->SizeDelta().y;
  const double phase = std::fmod(engine::Time::RealTime(), kBobSeconds) / kBobSeconds;
  const float bob = kBobCanvasUnits * static_cast<float>(0.5 - 0.5 * std::cos(phase * 2.0 * 3.14159265358979));
  const Vec2 tip = pointedAt_ * unitsPerPixel;
  const Vec2 centre = tip - tipDirection * (halfHeight + bob);
  h->GetTransform().SetPosition({centre.x, centre.y, 0.0f});
  h->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, degrees});
}

}  // namespace Brindle
