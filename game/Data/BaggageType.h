#pragma once
// BaggageType: the sixteen food kinds, shared by items, customers, slots and
// the level table. None (0) marks an empty slot or place and never names an item.
// Names are the kinds' own ("Burger" ... "Taco", "None"); BaggageTypeFromName
// answers nullopt for an unknown name, BaggageTypeName "None" for a value
// outside the enumeration.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Brindle {

enum class BaggageType : int32_t {
  None = 0,
  Burger = 1,
  Cake = 2,
  Cookies = 3,
  Croissant = 4,
  Donut = 5,
  French = 6,
  HotDog = 7,
  Lobster = 8,
  Meat = 9,
  Nigiri = 10,
  Pie = 11,
  Roasted = 12,
  Sandwich = 13,
  Steak = 14,
  Sushi = 15,
  Taco = 16,
};

inline constexpr int kBaggageKindCount = 16;

/// The sixteen item kinds in enumeration order (None excluded).
inline constexpr std::array<BaggageType, kBaggageKindCount> kAllBaggageKinds = {
    BaggageType::Burger, BaggageType::Cake,    BaggageType::Cookies, BaggageType::Croissant,
    BaggageType::Donut,  BaggageType::French,  BaggageType::HotDog,  BaggageType::Lobster,
    BaggageType::Meat,   BaggageType::Nigiri,  BaggageType::Pie,     BaggageType::Roasted,
    BaggageType::Sandwich, BaggageType::Steak, BaggageType::Sushi,   BaggageType::Taco,
};

/// True for Burger..Taco.
constexpr bool IsItemKind(BaggageType kind) {
  return static_cast<int32_t>(kind) >= 1 && static_cast<int32_t>(kind) <= kBaggageKindCount;
}

constexpr std::string_view BaggageTypeName(BaggageType kind) {
  constexpr std::array<std::string_view, kBaggageKindCount + 1> kNames = {
      "None",   "Burger", "Cake", "Cookies", "Croissant", "Donut",    "French", "HotDog", "Lobster",
      "Meat",   "Nigiri", "Pie",  "Roasted", "Sandwich",  "Steak",    "Sushi",  "Taco"};
  const auto i = static_cast<int32_t>(kind);
  return (i >= 0 && i <= kBaggageKindCount) ? kNames[static_cast<size_t>(i)] : kNames[0];
}

/// The kind with this exact (case-sensitive) name, None included.
constexpr std::optional<BaggageType> BaggageTypeFromName(std::string_view name) {
  for (int32_t i = 0; i <= kBaggageKindCount; ++i) {
    const auto kind = static_cast<BaggageType>(i);
    if (BaggageTypeName(kind) == name) return kind;
  }
  return std::nullopt;
}

}  // namespace Brindle
