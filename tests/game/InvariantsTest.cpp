// The game's invariants: they hold through placements, merges and their
// re-pack gaps, the return-to-belt flight and a real scene's spawning, and
// each rule catches its own kind of corruption.
#include "game/General/Invariants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

#include "LevelPlayFixture.h"
#include "SceneFixture.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/General/ConveyorBelt.h"
#include "game/Manager/SaveManager.h"
#include "game/SO/JokerData/JokerDataSO.h"

namespace Brindle::testing {
namespace {

// An empty list gives an empty string, so a failed search in the result also covers the case where
// nothing was reported.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

class InvariantsTest : public LevelPlayFixture {
 protected:
  std::vector<std::string> Check() { return CheckInvariants(memory); }
  // One memory serves all checks of a test, because some rules compare with an earlier call, such
  // as a queue that may not grow. A fresh memory for each call would have nothing to compare with.
  InvariantMemory memory;
};

TEST_F(InvariantsTest, HoldThroughPlacementMergeAndTheRepackGap) {
  Build();
  SeatCustomer(kB, Place(0, 0));
  Frames(1);
  // Burger, Cake, Burger, Burger: the Burgers gather in slots 0-2 and the Cake
  // ends in slot 3, so the merge leaves slot 3 taken behind three free slots.
  Send({kB, kC, kB, kB});
  bool sawGap = false;
  // The check runs before each frame rather than once at the end, so a state that is broken for a
  // single frame is caught and its number reported.
  for (int frame = 0; frame < 90; ++frame) {
    const auto problems = Check();
    ASSERT_TRUE(problems.empty()) << "frame " << frame << ":\n" << Joined(problems);
    // Slot 0 emptied while the Cake still stands in slot 3 is the moment between merge and
    // re-pack. Without having seen it, the loop would prove nothing about the gap.
    if (SlotAt(0).baggageType == BaggageType::None && SlotAt(3).baggageType == kC) sawGap = true;
    Frames(1);
  }
  EXPECT_TRUE(sawGap) << "the merge should leave a gap until the re-pack";
  EXPECT_EQ(SlotKinds()[0], kC) << "the re-pack closes the gap";
}

TEST_F(InvariantsTest, HoldWhileReturnedItemsFlyBackToABeltSegment) {
  Build();
  Send({kB, kC});
  Frames(15);
  // The return-to-belt flight: slots freed and list emptied at once, each item
  // already a child of the segment it lands on, its tween still running.
  engine::Scene& scene = Scene();
  engine::GameObject* segments[2];
  {
    engine::Scene::BuildScope scope(scene);
    auto& beltObj = scene.CreateObject("ConveyorBelt");
    auto& belt = beltObj.AddComponent<ConveyorBelt>();
    for (auto*& seg : segments) {
      seg = &scene.CreateObject("Segment");
      belt.allConveyor.emplace_back(*seg);
    }
  }
  // A copy, so the loop and its item count do not depend on the manager's own list, which is
  // emptied below.
  std::vector<engine::Ref<Baggage>> items = slots->allBaggage;
  // Two items were sent and there are two segments, so item i can take segment i; sending more
  // would run past the array.
  for (size_t i = 0; i < items.size(); ++i) {
    Baggage& item = *items[i];
    item.CurrentSlot->ClearSlot();
    // The parent changes before the tween begins, because the tween's target, local zero, is
    // measured from the segment the item lands on.
    item.GetTransform().SetParent(&segments[i]->GetTransform(), true);
    // The flights start 0.1 s apart: the first ends at 0.5 s and the second at 0.6 s, so the
    // checks see one item at rest while the other still moves.
    engine::tween::LocalMove(item.GetTransform(), engine::Vec3(0.0f), 0.5f).SetDelay(0.1f * static_cast<float>(i));
  }
  slots->allBaggage.clear();
  for (int frame = 0; frame < 50; ++frame) {
    const auto problems = Check();
    ASSERT_TRUE(problems.empty()) << "frame " << frame << ":\n" << Joined(problems);
    Frames(1);
  }
}

// Declared ahead because the two types need each other: a Corruption's function takes the fixture,
// and the fixture takes Corruption as its parameter.
class InvariantsCorruptionTest;

// One row of the table: a change that breaks a single rule, and the text by which that rule's
// report is recognised.
struct Corruption {
  const char* name;
  std::function<void(InvariantsCorruptionTest&)> apply;
  const char* expected;  // a piece of the reported line
};
// GoogleTest finds this by argument-dependent lookup and prints the name for a failed case,
// instead of the raw bytes of the struct.
void PrintTo(const Corruption& c, std::ostream* os) { *os << c.name; }

// The table's functions are not members of the fixture, so they cannot call its protected helpers;
// these public forwards open just what the entries need.
class InvariantsCorruptionTest : public InvariantsTest, public ::testing::WithParamInterface<Corruption> {
 public:
  // What the table's entries reach.
  Slot& SlotOf(size_t i) { return SlotAt(i); }
  AIRowSlot& PlaceOf(size_t row, size_t index) { return Place(row, index); }
  Baggage& Item(BaggageType kind) { return MakeItem(kind); }
  SlotManager& Slots() { return *slots; }
  LevelManager& Level() { return *level; }
  AIManager& Ai() { return *ai; }
  engine::Scene& Live() { return Scene(); }
  std::filesystem::path Save() const { return SaveFile(); }
};

// The steps run in a fixed order: build a level that passes, let one table entry damage it, run a
// frame, then look for that entry's message.
TEST_P(InvariantsCorruptionTest, IsReported) {
  Build();
  SeatCustomer(kB, Place(0, 0));
  // Two fillers and one customer are the starting sizes that the queue entries quote, as in "grew
  // from 2 to 3".
  level->otherBaggageList = {kD, kE};
  level->stickmanList = {kC};
  Frames(1);
  // The Burger lands in slot 0 and the Cake in slot 1, which is what the entries' slot numbers and
  // kinds rely on.
  Send({kB, kC});
  Frames(20);  // past the merge check: nothing to merge
  // The save comes first because a broken save file is reported only once a save has been written.
  ASSERT_TRUE(SaveManager::SaveData(&Data()));
  // This check has two uses: it shows that the level was in order before the damage, and it fills
  // the memory with the queue sizes 1 and 2, against which growth is measured.
  ASSERT_TRUE(Check().empty()) << Joined(Check());

  GetParam().apply(*this);
  // Destroyed objects need this frame to go, so that the entries which destroy an item leave a
  // dead reference behind.
  Frames(1);
  const auto problems = Check();
  // Only a piece of the text is sought, since one change may break several rules and bring more
  // than one line.
  EXPECT_NE(Joined(problems).find(GetParam().expected), std::string::npos)
      << "expected \"" << GetParam().expected << "\" in:\n" << Joined(problems);
}

using C = InvariantsCorruptionTest;

// Each entry works on the level built by IsReported: Burger in slot 0, Cake in slot 1, one
// customer at row 0 place 0. Changing that setup means checking the kinds, indexes and counts in
// the expected texts too.
const Corruption kCorruptions[] = {
    {"SlotKindDiffersFromItem", [](C& c) { c.SlotOf(0).baggageType = BaggageType::Taco; },
     "says Taco but records a Burger"},
    {"SlotRecordsADestroyedItem", [](C& c) { c.Live().Destroy(c.SlotOf(0).Baggage->Owner()); },
     "slot 0 records a destroyed item"},
    {"ListHoldsADestroyedItem", [](C& c) { c.Live().Destroy(c.SlotOf(1).Baggage->Owner()); },
     "allBaggage[1] is a destroyed item"},
    {"LockedSlotRecordsAnItem", [](C& c) { c.SlotOf(1).isLock = true; }, "slot 1 is locked but records a Cake"},
    {"ListedItemInNoSlot",
     [](C& c) {
       Baggage& stray = c.Item(BaggageType::Donut);
       // The item claims a slot and is put in the list, yet no slot records it, hence "0 slots" in
       // the message.
       stray.isHaveSlot = true;
       c.Slots().allBaggage.emplace_back(stray);
     },
     "(Donut) is recorded by 0 slots"},
    {"ItemListedTwice", [](C& c) { c.Slots().allBaggage.push_back(c.Slots().allBaggage[0]); },
     "listed more than once"},
    {"RecordedItemNotListed", [](C& c) { c.Slots().allBaggage.pop_back(); },
     "records a Cake that is not in allBaggage"},
    {"SentItemLostEverywhere", [](C& c) { c.Item(BaggageType::Pie).isHaveSlot = true; },
     "a Pie sent to the slots is neither"},
    {"GapWithoutRepack", [](C& c) { c.SlotOf(1).Baggage->SetSlot(c.SlotOf(3)); },
     "slot 3 holds an item behind a free slot"},
    {"CustomerHoldsTwoPlaces", [](C& c) { c.PlaceOf(0, 1).SetAI(*c.PlaceOf(0, 0).CurrentAI); }, "holds 2 places"},
    {"PlaceKindDiffersFromCustomer", [](C& c) { c.PlaceOf(0, 0).AIType = BaggageType::Sushi; },
     "says Sushi but its customer wants Burger"},
    {"PlaceWithoutCustomer", [](C& c) { c.PlaceOf(0, 1).AIType = BaggageType::Steak; },
     "row 0 place 1 wants Steak but has no (live) customer"},
    {"LockedRowHoldsACustomer",
     [](C& c) {
       // Row 1 is locked in the built level. The customer also keeps its place in row 0, so it
       // then stands in two places, and the search for this entry's own text copes with further
       // lines.
       AIRowControl* locked = c.Ai().allRowObj[1]->GetComponent<AIRowControl>();
       locked->AIRowSlots[0]->SetAI(*c.PlaceOf(0, 0).CurrentAI);
     },
     "although the row is locked"},
    {"CustomerQueueGrows", [](C& c) { c.Level().stickmanList.push_back(BaggageType::Cake); },
     "stickmanList grew from 1 to 2"},
    {"FillerQueueGrows", [](C& c) { c.Level().otherBaggageList.push_back(BaggageType::Cake); },
     "otherBaggageList grew from 2 to 3"},
    {"NegativeMoney", [](C&) { Assets::Data()->totalMoney = -1.0f; }, "totalMoney is below zero"},
    {"NaNMoney", [](C&) { Assets::Data()->totalMoney = std::numeric_limits<float>::quiet_NaN(); },
     "totalMoney is not finite"},
    {"InfiniteMoney", [](C&) { Assets::Data()->totalMoney = std::numeric_limits<float>::infinity(); },
     "totalMoney is not finite"},
    {"NegativeJokerCount", [](C&) { Assets::Joker("HintJokerDataSO")->SetAuthored(-2, 0); },
     "HintJokerDataSO count is negative"},
    {"JokerPriceLevelOutsideItsList", [](C&) { Assets::Joker("TimeJokerDataSO")->SetAuthored(1, 99); },
     "TimeJokerDataSO price level 99 is outside"},
    {"GarbledSaveFile", [](C& c) { std::ofstream(c.Save()) << "{\"levelCount\":"; }, "the save file does not parse"},
    {"SaveFileReplacedByADirectory",
     [](C& c) {
       // The file must go first: a directory cannot be created under a name that a file still
       // holds. The path then exists but cannot be read as a file.
       std::filesystem::remove(c.Save());
       std::filesystem::create_directory(c.Save());
     },
     "the save file cannot be read"},
};

// The entry's name becomes the test's name, so it must be unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Rules, InvariantsCorruptionTest, ::testing::ValuesIn(kCorruptions),
                         [](const ::testing::TestParamInfo<Corruption>& info) { return std::string(info.param.name); });

// The same broken text is written twice, and only the save between the two writes decides whether
// it counts as a problem.
TEST_F(InvariantsTest, AGarbledFileCountsOnlyOnceASaveHasReplacedIt) {
  Build();
  { std::ofstream(SaveFile()) << "{\"totalMo"; }
  EXPECT_TRUE(Check().empty()) << "the player's old file: the first save replaces it";
  ASSERT_TRUE(SaveManager::SaveData(&Data()));
  EXPECT_TRUE(Check().empty());
  { std::ofstream(SaveFile()) << "{\"totalMo"; }
  EXPECT_NE(Joined(Check()).find("the save file does not parse"), std::string::npos);
}

class InvariantsSceneTest : public SceneFixture {};

TEST_F(InvariantsSceneTest, HoldEveryFrameWhileTheRealSceneFillsUp) {
  LoadGame();
  InvariantMemory memory;
  for (int frame = 0; frame < 600; ++frame) {
    const auto problems = CheckInvariants(memory);
    ASSERT_TRUE(problems.empty()) << "frame " << frame << ":\n" << Joined(problems);
    Frames(1);
  }
  // Guards against an empty success: had the queues never been seen, the growth rules would have
  // passed without comparing anything.
  EXPECT_TRUE(memory.seenQueues) << "the queues were watched";
}

TEST_F(InvariantsSceneTest, MemoryStartsOverWithANewScene) {
  LoadGame();
  InvariantMemory memory;
  Frames(5);
  ASSERT_TRUE(CheckInvariants(memory).empty());
  // The filler count as last seen in the old scene, after any that were already taken.
  const size_t before = memory.fillers;
  eng->LoadSceneNow(kGameSceneIndex);  // a restart: the queues are built anew, full again
  Frames(1);
  // The rebuilt queue may be longer than the remembered one, which would read as growth if the
  // memory still held the old scene's numbers.
  EXPECT_TRUE(CheckInvariants(memory).empty()) << Joined(CheckInvariants(memory));
  // The one added allows for a filler taken during the single frame since the restart: with 98
  // before, 97 is still accepted.
  EXPECT_GE(memory.fillers + 1, before);
}

}  // namespace
}  // namespace Brindle::testing
