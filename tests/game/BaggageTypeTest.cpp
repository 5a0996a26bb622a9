/*
 * Pins the numbers and names of the food kinds, the conversions in both directions, and how those
 * conversions answer input outside the set. One table takes each kind through value, name, reverse
 * lookup and the item test, and a second test feeds in strings and casts that match no kind. The
 * two directions fail differently: a bad value still yields the name "None", while a bad name
 * yields an empty optional.
 */
#include "game/Data/BaggageType.h"

#include <gtest/gtest.h>

#include "GameFixture.h"

namespace Brindle {
namespace {

using BaggageTypeTest = testing::GameFixture;

TEST_F(BaggageTypeTest, NamesAndValuesMatch) {
  struct Case {
    BaggageType kind;
    int value;
    const char* name;
  };
  const Case cases[] = {{BaggageType::None, 0, "None"},       {BaggageType::Burger, 1, "Burger"},
                        {BaggageType::Cake, 2, "Cake"},       {BaggageType::Cookies, 3, "Cookies"},
                        {BaggageType::Croissant, 4, "Croissant"}, {BaggageType::Donut, 5, "Donut"},
                        {BaggageType::French, 6, "French"},   {BaggageType::HotDog, 7, "HotDog"},
                        {BaggageType::Lobster, 8, "Lobster"}, {BaggageType::Meat, 9, "Meat"},
                        {BaggageType::Nigiri, 10, "Nigiri"},  {BaggageType::Pie, 11, "Pie"},
                        {BaggageType::Roasted, 12, "Roasted"}, {BaggageType::Sandwich, 13, "Sandwich"},
                        {BaggageType::Steak, 14, "Steak"},    {BaggageType::Sushi, 15, "Sushi"},
                        {BaggageType::Taco, 16, "Taco"}};
  // None, with value 0, is the one row where IsItemKind must be false, yet its name still converts
  // both ways.
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(c.kind), c.value);
    EXPECT_EQ(BaggageTypeName(c.kind), c.name);
    EXPECT_EQ(BaggageTypeFromName(c.name), c.kind);
    EXPECT_EQ(IsItemKind(c.kind), c.value != 0);
  }
  // The list leaves None out, so the 17 rows above go with 16 entries here.
  EXPECT_EQ(kAllBaggageKinds.size(), 16u);
  EXPECT_EQ(kAllBaggageKinds.front(), BaggageType::Burger);
  EXPECT_EQ(kAllBaggageKinds.back(), BaggageType::Taco);
}

TEST_F(BaggageTypeTest, UnknownNamesAndValues) {
  EXPECT_FALSE(BaggageTypeFromName("burger").has_value());  // case matters
  EXPECT_FALSE(BaggageTypeFromName("").has_value());
  EXPECT_FALSE(BaggageTypeFromName("Pizza").has_value());
  // 17 is one past Taco and -1 one below None, so both ends of the range are covered.
  EXPECT_EQ(BaggageTypeName(static_cast<BaggageType>(17)), "None");
  EXPECT_EQ(BaggageTypeName(static_cast<BaggageType>(-1)), "None");
  EXPECT_FALSE(IsItemKind(static_cast<BaggageType>(17)));
}

}  // namespace
}  // namespace Brindle
