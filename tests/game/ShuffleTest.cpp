// The shuffle joker on a small level with seated customers.
#include <algorithm>
#include <map>

#include "JokerPlayFixture.h"
#include "engine/core/Random.h"
#include "engine/render/ParticlePuff.h"
#include "game/Buttons/JokerButtons/Shuffle.h"

namespace Brindle::testing {
namespace {

class ShuffleTest : public JokerPlayFixture {
 protected:
  void SetUp() override {
    JokerPlayFixture::SetUp();
    LevelPlayDesc desc;
    desc.level = 4;
    BuildWithCamera(desc);
    shuffle = AddJoker<Shuffle>("ShuffleJokerDataSO");
    CountJokerEvents();
  }
  void Press() { ASSERT_TRUE(shuffle->Button()->Click()); }
  int Count() { return Assets::Joker("ShuffleJokerDataSO")->JokerCount(); }
  size_t Puffs() { return Scene().FindObjectsOfType<engine::render::ParticlePuff>().size(); }

  /// Every place with a customer: the customer stands on it, targets it, and the place has its kind.
  void ExpectConsistent(const std::vector<AIStateManager*>& customers) {
    std::map<const AIRowSlot*, int> holders;
    for (AIStateManager* c : customers) {
      SCOPED_TRACE(BaggageTypeName(c->AIType));
      ASSERT_TRUE(c->targetTransform);
      const AIRowSlot* place = c->targetTransform->Owner().GetComponent<AIRowSlot>();
      ASSERT_NE(place, nullptr);
      ++holders[place];
      EXPECT_EQ(place->CurrentAI.Get(), c);
      EXPECT_EQ(place->AIType, c->AIType);
      const engine::Vec3 at = c->GetTransform().Position();
      const engine::Vec3 p = place->GetTransform().Position();
      EXPECT_NEAR(at.x, p.x, 1e-4f);
      EXPECT_NEAR(at.z, p.z, 1e-4f);
      const engine::Quat q = c->GetTransform().Rotation();
      EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-5f) << "faces the default direction";
      ASSERT_NE(c->Agent(), nullptr);
      EXPECT_TRUE(c->Agent()->Enabled());
    }
    for (const auto& [place, n] : holders) EXPECT_EQ(n, 1);
  }

  engine::Ref<Shuffle> shuffle;
};

TEST_F(ShuffleTest, FewerThanTwoCustomersSpendNothing) {
  Press();
  SeatCustomer(kB, Place(0, 0));
  Frames(2);
  Press();
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(jokerEvents, 0);
  EXPECT_EQ(Puffs(), 0u);
}

TEST_F(ShuffleTest, TwoCustomersJumpWithAPuffAndEveryPlaceMatchesItsCustomer) {
  AIStateManager& a = SeatCustomer(kB, Place(0, 0));
  AIStateManager& b = SeatCustomer(kC, Place(1, 0));
  Frames(30);
  a.GetTransform().SetEulerAngles({0.0f, 70.0f, 0.0f});
  const engine::Vec3 fromA = a.GetTransform().Position();
  const engine::Vec3 fromB = b.GetTransform().Position();
  Press();
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(jokerEvents, 1);
  ExpectConsistent({&a, &b});
  std::vector<engine::Vec3> puffs;
  for (auto* p : Scene().FindObjectsOfType<engine::render::ParticlePuff>()) puffs.push_back(p->GetTransform().Position());
  ASSERT_EQ(puffs.size(), 2u);
  EXPECT_NEAR(engine::Distance(puffs[0], fromA) * engine::Distance(puffs[1], fromA), 0.0f, 1e-4f);
  EXPECT_NEAR(engine::Distance(puffs[0], fromB) * engine::Distance(puffs[1], fromB), 0.0f, 1e-4f);
  // The front kinds follow at once.
  std::vector<BaggageType> fronts = ai->FrontAITypes();
  EXPECT_EQ(fronts.size(), 3u);
  EXPECT_NE(std::find(fronts.begin(), fronts.end(), a.AIType), fronts.end());
  // They stay on their new places afterwards (no walk back to the old ones).
  const engine::Vec3 aNow = a.GetTransform().Position();
  Frames(60);
  EXPECT_NEAR(engine::Distance(a.GetTransform().Position(), aNow), 0.0f, 1e-3f);
}

TEST_F(ShuffleTest, ManyCustomersArePermutedAmongTheSamePlaces) {
  std::vector<AIStateManager*> all;
  const BaggageType kinds[] = {kB, kC, kD, kE, kF, kB, kC};
  size_t k = 0;
  for (size_t row = 0; row < 3; ++row) {
    for (size_t i = 0; i < (row == 2 ? 1u : 3u); ++i) all.push_back(&SeatCustomer(kinds[k++], Place(row, i)));
  }
  Frames(30);
  std::map<const AIRowSlot*, BaggageType> before;
  for (size_t row = 0; row < 3; ++row) {
    for (const auto& p : ai->allRow[row]->AIRowSlots) before[p.Get()] = p->AIType;
  }
  bool anyMoved = false;
  for (int press = 0; press < 3; ++press) {
    Press();
    ExpectConsistent(all);
    // The same set of places is taken; the free one stays free.
    for (const auto& [place, kind] : before) EXPECT_EQ(place->IsFree(), kind == BaggageType::None);
    for (AIStateManager* c : all) anyMoved |= before[c->targetTransform->Owner().GetComponent<AIRowSlot>()] != c->AIType;
  }
  EXPECT_TRUE(anyMoved);
  EXPECT_EQ(Count(), 0);
}

// One pass from the end over the customers gathered row by row, front to back
// within a row: with the shared generator seeded, the result is known exactly,
// and the front kinds report the new front customers at once.
TEST_F(ShuffleTest, OneSeededPassFromTheEndDealsTheRowByRowGatheredCustomers) {
  const std::pair<size_t, size_t> seats[] = {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 1}};
  const BaggageType kinds[] = {kB, kC, kD, kE, kF};
  std::vector<AIStateManager*> gathered;
  std::vector<AIRowSlot*> places;
  for (size_t i = 0; i < 5; ++i) {
    places.push_back(&Place(seats[i].first, seats[i].second));
    gathered.push_back(&SeatCustomer(kinds[i], *places.back()));
  }
  Frames(30);
  for (const uint64_t seed : {1ull, 7ull, 12345ull, 987654321ull}) {
    SCOPED_TRACE(seed);
    // Where the pass must put them: k drawn in [0, n), then n steps down and n, k swap.
    std::vector<AIStateManager*> expected = gathered;
    engine::Random::Generator mirror(seed);
    for (int n = static_cast<int>(expected.size()); n > 1;) {
      const int k = mirror.Range(0, n);
      --n;
      std::swap(expected[static_cast<size_t>(n)], expected[static_cast<size_t>(k)]);
    }
    engine::Random::Seed(seed);
    Press();
    for (size_t i = 0; i < places.size(); ++i) {
      EXPECT_EQ(places[i]->CurrentAI.Get(), expected[i]) << "place " << i;
      EXPECT_EQ(places[i]->AIType, expected[i]->AIType) << "place " << i;
      EXPECT_EQ(expected[i]->targetTransform.Get(), &places[i]->GetTransform()) << "place " << i;
    }
    EXPECT_EQ(ai->FrontAITypes(), (std::vector<BaggageType>{expected[0]->AIType, expected[2]->AIType,
                                                              expected[3]->AIType}));
    // The next press deals the customers in the order they now stand.
    gathered = expected;
    Assets::Joker("ShuffleJokerDataSO")->SetJokerCount(2);
  }
}

TEST_F(ShuffleTest, ServedCustomersAreLeftOutAndWalkingOnesArePlacedAtOnce) {
  AIStateManager& served = SeatCustomer(kB, Place(0, 0));
  Frames(30);
  served.SetBaggage();  // served: walks out, holds no place
  AIStateManager& walking1 = MakeCustomer(kC, {0.0f, 0.0f, -30.0f}, 1.0f);
  AIStateManager& walking2 = MakeCustomer(kD, {2.0f, 0.0f, -30.0f}, 1.0f);
  Frames(2);
  ASSERT_TRUE(walking1.HoldsPlace());
  ASSERT_TRUE(walking2.HoldsPlace());
  const engine::Vec3 servedAt = served.GetTransform().Position();
  Press();
  EXPECT_NEAR(engine::Distance(served.GetTransform().Position(), servedAt), 0.0f, 1e-4f);
  ExpectConsistent({&walking1, &walking2});
}

}  // namespace
}  // namespace Brindle::testing
