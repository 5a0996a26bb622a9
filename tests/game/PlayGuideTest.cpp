// The play guide on the authored game scene: the teaching hand of the first
// level (what it points at, step by step, played through the pointer), when it
// stays away, and the stuck prompt's choice of joker or restart.
#include "game/UI/PlayGuide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "SceneFixture.h"
#include "engine/core/StringTable.h"
#include "engine/core/Time.h"
#include "engine/sdk/SignInPrompt.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "game/AI/AIManager.h"
#include "game/AI/AIRowControl.h"
#include "game/AI/AIRowSlot.h"
#include "game/Baggage/Baggage.h"
#include "game/Manager/EventManager.h"
#include "game/Manager/LevelManager.h"
#include "game/Manager/RaySelectionManager.h"
#include "game/Manager/UIManager.h"
#include "game/SO/JokerData/JokerDataSO.h"
#include "game/Slot/SlotManager.h"
#include "support/ScenePointer.h"

namespace Brindle::testing {
namespace {

using Advice = PlayGuide::Advice;
using Mode = PlayGuide::Mode;

class PlayGuideTest : public SceneFixture {
 protected:
  /// Level `level` of a fresh save, through the start-up warm-up.
  void Start(int level = 1) {
    // The game manager reads the save file when the scene is made: start from the record.
    std::error_code ec;
    std::filesystem::remove(SaveFile(), ec);
    Data().levelCount = level;
    LoadGame();
    StepSeconds(2.0);
    ASSERT_EQ(engine::Time::TimeScale(), 1.0f);
    guide = Scene().FindObjectOfType<PlayGuide>();
    ASSERT_NE(guide, nullptr) << "the scene has a play guide";
  }

  engine::GameObject* Hand() const { return guide->hand.Get(); }
  bool HandShown() const { return Hand() && Hand()->ActiveInHierarchy(); }
  bool PromptShown() const { return guide->prompt && guide->prompt->ActiveInHierarchy(); }
  std::string PromptOnScreen() const { return guide->promptText ? guide->promptText->Current() : std::string(); }

  /// The front kind of the first open row.
  BaggageType FrontKind() const { return AIManager::Instance()->FrontAITypes().front(); }

  /// Waits (up to `seconds`) for the hand to point at a belt item.
  Baggage* WaitForPointedItem(double seconds = 20.0) {
    for (int f = 0; f < static_cast<int>(seconds * 60.0); ++f) {
      if (engine::GameObject* o = guide->PointedObject()) {
        if (Baggage* item = o->GetComponent<Baggage>()) return item;
      }
      Frames(1);
    }
    return nullptr;
  }

  /// A quick tap where the hand points: down in one frame, up in the next.
  void TapPointed() {
    const engine::Vec2 at = guide->PointedScreenPoint();
    engine::Input::QueueDown(at);
    Frames(1);
    engine::Input::QueueUp(at);
    Frames(1);
  }

  /// Nothing more comes: no belt spawn (the filler queue is what admits one) and no new customer.
  static void StopTheQueues() {
    LevelManager* level = LevelManager::Instance();
    level->baggageList.clear();
    level->otherBaggageList.clear();
    level->stickmanList.clear();
  }

  /// Kinds of the items in play (belt, ramp, slots).
  static std::vector<bool> InPlay() {
    std::vector<bool> kinds(kBaggageKindCount + 1, false);
    for (Baggage* item : engine::Engine::Get().ActiveScene().FindObjectsOfType<Baggage>()) {
      if (!item->IsMerging()) kinds[static_cast<size_t>(item->baggageType)] = true;
    }
    return kinds;
  }
  /// A kind no item in play has.
  static BaggageType Absent() {
    const std::vector<bool> kinds = InPlay();
    for (BaggageType k : kAllBaggageKinds) {
      if (!kinds[static_cast<size_t>(k)]) return k;
    }
    return BaggageType::None;
  }
  static BaggageType Present() {
    const std::vector<bool> kinds = InPlay();
    for (BaggageType k : kAllBaggageKinds) {
      if (kinds[static_cast<size_t>(k)]) return k;
    }
    return BaggageType::None;
  }
  /// Every waiting customer's place asks for `front` at the front and `behind` further back.
  static void Want(BaggageType front, BaggageType behind) {
    for (const auto& row : AIManager::Instance()->allRow) {
      bool first = true;
      for (const auto& place : row->AIRowSlots) {
        if (!place->IsFree()) place->AIType = first ? front : behind;
        first = false;
      }
    }
  }

  PlayGuide* guide = nullptr;
};

TEST(PlayGuideAdvice, ChoosesTheJokerThatHelpsOrARestart) {
  struct Case {
    bool shuffleHelps, shuffleUsable, hintUsable;
    Advice expected;
  };
  const Case cases[] = {
      {true, true, true, Advice::Shuffle},     // a wanted kind is waiting behind: shuffle it forward
      {true, true, false, Advice::Shuffle},
      {false, true, true, Advice::Hint},       // a shuffle would bring nothing servable
      {true, false, true, Advice::Hint},       // no shuffle to be had
      {false, true, false, Advice::Restart},   // the shuffle cannot help and no hint is left
      {true, false, false, Advice::Restart},
      {false, false, false, Advice::Restart},
  };
  for (const Case& c : cases) {
    PlayGuide::StuckBoard board;
    board.shuffleHelps = c.shuffleHelps;
    board.shuffleUsable = c.shuffleUsable;
    board.hintUsable = c.hintUsable;
    EXPECT_EQ(PlayGuide::ChooseAdvice(board), c.expected)
        << c.shuffleHelps << c.shuffleUsable << c.hintUsable;
  }
}

TEST_F(PlayGuideTest, FirstLevelPointsAtThreeWantedItemsInTurnUntilTheFirstMerge) {
  Start(1);
  const BaggageType wanted = FrontKind();
  ASSERT_TRUE(IsItemKind(wanted));
  const char* lines[] = {"guide.tapWanted", "guide.tapSecond", "guide.tapThird"};
  engine::Ref<Baggage> previous;
  for (int step = 0; step < 3; ++step) {
    Baggage* item = WaitForPointedItem();
    ASSERT_NE(item, nullptr) << "step " << step << ": the hand finds a wanted item on the belt";
    EXPECT_EQ(guide->CurrentMode(), Mode::Teach);
    EXPECT_EQ(guide->TeachStep(), step);
    EXPECT_EQ(item->baggageType, wanted) << "it points at what the front customer wants";
    EXPECT_NE(item, previous.Get()) << "each step shows another item";
    EXPECT_TRUE(item->IsMoveBand() && !item->isHaveSlot);
    EXPECT_EQ(guide->PromptKey(), lines[step]);
    EXPECT_EQ(guide->PromptLine(), engine::strings::Get(lines[step]));
    EXPECT_TRUE(PromptShown());
    EXPECT_EQ(PromptOnScreen(), engine::strings::Get(lines[step]));
    if (step == 0) {
      // A language switch reaches the prompt on screen at once, the guide's state unchanged.
      engine::strings::SetLanguage(engine::strings::Language::Chinese);
      EXPECT_EQ(PromptOnScreen(), "点击顾客想要的食物");
      EXPECT_EQ(guide->PromptKey(), lines[step]);
      engine::strings::SetLanguage(engine::strings::Language::English);
      EXPECT_EQ(PromptOnScreen(), "Tap the food the customer wants");
    }
    EXPECT_TRUE(HandShown());
    // The fingertip is on the item, and the hand does not catch the touch meant for it.
    const auto at = testsupport::ScreenPoint(item->GetTransform().Position(), 0.0f);
    ASSERT_TRUE(at.has_value());
    EXPECT_LT(glm::length(*at - guide->PointedScreenPoint()), 1.0f);
    EXPECT_EQ(engine::ui::RaycastUI(Scene(), guide->PointedScreenPoint()), nullptr);
    previous.Reset(item);
    TapPointed();
    ASSERT_TRUE(previous);
    EXPECT_TRUE(previous->isHaveSlot) << "step " << step << ": the tap where the hand points takes the item";
  }
  // The third item lands, the three merge and the customer is served: the teaching is over.
  for (int f = 0; f < 120 && !guide->HasServed(); ++f) Frames(1);
  ASSERT_TRUE(guide->HasServed());
  Frames(2);
  EXPECT_EQ(guide->CurrentMode(), Mode::None);
  EXPECT_FALSE(HandShown());
  EXPECT_FALSE(PromptShown());
  StepSeconds(5.0);
  EXPECT_FALSE(HandShown()) << "it stays away for the rest of the level";
  EXPECT_EQ(guide->CurrentMode(), Mode::None);
}

TEST_F(PlayGuideTest, TheHandStaysOnItsItemWhileAFingerCouldStillTakeIt) {
  Start(1);
  engine::Ref<Baggage> shown(WaitForPointedItem());
  ASSERT_TRUE(shown);
  int kept = 0;
  for (int f = 0; f < 120; ++f) {
    Frames(1);
    engine::GameObject* now = guide->PointedObject();
    if (now == &shown->Owner()) {
      ++kept;
      continue;
    }
    // It moves on only when its item went out of reach (left the belt or the screen).
    const std::vector<Baggage*> riding = testsupport::Riding();
    EXPECT_EQ(std::find(riding.begin(), riding.end(), shown.Get()), riding.end()) << "frame " << f;
    if (!now) break;
    shown.Reset(now->GetComponent<Baggage>());
    ASSERT_TRUE(shown);
  }
  EXPECT_GT(kept, 30) << "the hand rides along with its item";
}

TEST_F(PlayGuideTest, TappingAnotherWantedItemMovesTheGuideOnToTheNextStep) {
  Start(1);
  Baggage* pointed = WaitForPointedItem();
  ASSERT_NE(pointed, nullptr);
  const BaggageType wanted = pointed->baggageType;
  // The player picks a different item of the wanted kind from the one shown.
  Baggage* other = nullptr;
  for (int f = 0; f < 20 * 60 && !other; ++f) {
    for (Baggage* b : testsupport::Riding([&](const Baggage& b) { return b.baggageType == wanted; })) {
      if (b != guide->PointedObject()->GetComponent<Baggage>()) other = b;
    }
    if (!other) Frames(1);
  }
  ASSERT_NE(other, nullptr);
  const engine::Vec2 at = testsupport::PointOf(other->Owner());
  engine::Input::QueueDown(at);
  Frames(1);
  engine::Input::QueueUp(at);
  Frames(2);
  ASSERT_TRUE(other->isHaveSlot);
  EXPECT_EQ(guide->TeachStep(), 1);
  EXPECT_EQ(guide->PromptKey(), "guide.tapSecond");
}

TEST_F(PlayGuideTest, NoTeachingPastTheFirstLevel) {
  for (int level : {2, 5}) {
    Start(level);
    StepSeconds(3.0);
    EXPECT_EQ(guide->CurrentMode(), Mode::None) << level;
    EXPECT_FALSE(HandShown()) << level;
    EXPECT_FALSE(PromptShown()) << level;
  }
}

TEST_F(PlayGuideTest, HidesWhileTheGameIsNotBeingPlayed) {
  Data().levelCount = 1;
  LoadGame();
  Frames(5);
  guide = Scene().FindObjectOfType<PlayGuide>();
  ASSERT_NE(guide, nullptr);
  EXPECT_GT(engine::Time::TimeScale(), 1.0f);
  EXPECT_FALSE(HandShown()) << "not during the warm-up";
  StepSeconds(2.0);
  ASSERT_NE(WaitForPointedItem(), nullptr);

  struct Case {
    const char* name;
    std::function<void()> cover, uncover;
  };
  const Case cases[] = {
      {"taps paused (a purchase panel)", [] { RaySelectionManager::Instance()->canSelect = false; },
       [] { RaySelectionManager::Instance()->canSelect = true; }},
      {"time stopped (an advert)", [] { engine::Time::SetTimeScale(0.0f); }, [] { engine::Time::SetTimeScale(1.0f); }},
      {"the lose panel", [] { UIManager::Instance()->losePanel->SetActive(true); },
       [] { UIManager::Instance()->losePanel->SetActive(false); }},
      {"the win panel", [] { UIManager::Instance()->winPanel->SetActive(true); },
       [] { UIManager::Instance()->winPanel->SetActive(false); }},
      {"the platform's sign-in prompt",
       [this] { Scene().CreateObject("TestSignIn").AddComponent<engine::sdk::SignInPrompt>(); },
       [this] { Scene().Destroy(*Scene().Find("TestSignIn")); }},
  };
  for (const Case& c : cases) {
    c.cover();
    Frames(20);  // the sign-in prompt is looked for a few times a second
    EXPECT_FALSE(HandShown()) << c.name;
    EXPECT_FALSE(PromptShown()) << c.name;
    c.uncover();
    ASSERT_NE(WaitForPointedItem(), nullptr) << c.name << ": back when play resumes";
    EXPECT_TRUE(HandShown()) << c.name;
  }
}

TEST_F(PlayGuideTest, AStuckBoardPointsAtTheJokerThatHelpsAfterFifteenQuietSeconds) {
  Start(4);
  StopTheQueues();
  const BaggageType absent = Absent();
  const BaggageType present = Present();
  ASSERT_TRUE(IsItemKind(absent) && IsItemKind(present));
  // Nobody at the front wants anything in play; someone further back does.
  Want(absent, present);
  const float quiet = guide->SecondsSinceServed();
  StepSeconds(PlayGuide::kStuckSeconds - quiet - 0.5);
  EXPECT_EQ(guide->CurrentMode(), Mode::None) << "not before fifteen seconds without a service";
  StepSeconds(1.0);
  ASSERT_EQ(guide->CurrentMode(), Mode::Stuck);
  EXPECT_EQ(guide->CurrentAdvice(), Advice::Shuffle);
  EXPECT_EQ(guide->PointedObject(), guide->shuffleJoker.Get());
  EXPECT_EQ(guide->PromptKey(), "guide.stuckShuffle");
  EXPECT_TRUE(HandShown());
  EXPECT_TRUE(PromptShown());
  const engine::ui::UiRect r = engine::ui::ScreenRectOf(*guide->shuffleJoker);
  EXPECT_TRUE(guide->PointedScreenPoint().x > r.min.x && guide->PointedScreenPoint().x < r.max.x &&
              guide->PointedScreenPoint().y > r.min.y && guide->PointedScreenPoint().y < r.max.y)
      << "the fingertip is on the button";

  // Nobody behind wants anything in play either: only the hint helps.
  Want(absent, absent);
  Frames(1);
  EXPECT_EQ(guide->CurrentAdvice(), Advice::Hint);
  EXPECT_EQ(guide->PointedObject(), guide->hintJoker.Get());
  EXPECT_EQ(guide->PromptKey(), "guide.stuckHint");

  // No hint left, but the coins buy one: still the hint (its button opens the purchase).
  JokerDataSO& hint = *Assets::Joker("HintJokerDataSO");
  hint.SetJokerCount(0);
  Data().totalMoney = static_cast<float>(hint.CurrentPrice());
  Frames(1);
  EXPECT_EQ(guide->CurrentAdvice(), Advice::Hint);

  // None left and too few coins: restart, with the guide's own button to press.
  Data().totalMoney = static_cast<float>(hint.CurrentPrice()) - 1.0f;
  Frames(1);
  EXPECT_EQ(guide->CurrentAdvice(), Advice::Restart);
  EXPECT_EQ(guide->PromptKey(), "guide.stuckRestart");
  ASSERT_NE(guide->restartButton.Get(), nullptr);
  EXPECT_EQ(guide->PointedObject(), guide->restartButton.Get());
  Frames(1);
  EXPECT_TRUE(guide->restartButton->ActiveInHierarchy());
  engine::ui::Button* button = engine::ui::ButtonAt(Scene(), guide->PointedScreenPoint());
  ASSERT_NE(button, nullptr) << "the hand points at a button a finger can press";
  EXPECT_EQ(&button->Owner(), guide->restartButton.Get());
  EXPECT_EQ(guide->restartLabel->Key(), "guide.restart");
  // It sits off the belt: every item a finger could take is still reachable.
  const std::vector<Baggage*> riding = testsupport::Riding();
  ASSERT_FALSE(riding.empty());
  for (Baggage* item : riding) {
    EXPECT_EQ(engine::ui::RaycastUI(Scene(), testsupport::PointOf(item->Owner())), nullptr);
  }

  // A service ends it at once.
  EventManager::Broadcast(GameEvent::OnBaggageReceiving);
  Frames(1);
  EXPECT_EQ(guide->CurrentMode(), Mode::None);
  EXPECT_FALSE(HandShown());
  EXPECT_FALSE(guide->restartButton->ActiveInHierarchy());
}

TEST_F(PlayGuideTest, ABoardWithAWantedItemInPlayIsNotStuck) {
  Start(4);
  StopTheQueues();
  Want(Present(), Absent());
  StepSeconds(PlayGuide::kStuckSeconds + 2.0);
  EXPECT_EQ(guide->CurrentMode(), Mode::None) << "a front customer can still be served";
  EXPECT_FALSE(HandShown());
}

}  // namespace
}  // namespace Brindle::testing
