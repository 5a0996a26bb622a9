/*
 * Maps a food kind, or a field name, to the customer template held for it. The switch in Field is
 * the one place that ties kinds to fields; Template and FieldByName both go through it, so a new
 * kind needs its case there.
 */
#include "game/SO/AISO.h"

namespace Brindle {

engine::Ref<engine::GameObject>* AISO::Field(BaggageType kind) {
  switch (kind) {
    case BaggageType::Burger: return &AI_Burger;
    case BaggageType::Cake: return &AI_Cake;
    case BaggageType::Cookies: return &AI_Cookies;
    case BaggageType::Croissant: return &AI_Croissant;
    case BaggageType::Donut: return &AI_Donut;
    case BaggageType::French: return &AI_French;
    case BaggageType::HotDog: return &AI_HotDog;
    case BaggageType::Lobster: return &AI_Lobster;
    case BaggageType::Meat: return &AI_Meat;
    case BaggageType::Nigiri: return &AI_Nigiri;
    case BaggageType::Pie: return &AI_Pie;
    case BaggageType::Roasted: return &AI_Roasted;
    case BaggageType::Sandwich: return &AI_Sandwich;
    case BaggageType::Steak: return &AI_Steak;
    case BaggageType::Sushi: return &AI_Sushi;
    case BaggageType::Taco: return &AI_Taco;
    default: return nullptr;
  }
}

engine::Ref<engine::GameObject> AISO::Template(BaggageType kind) const {
  // Field hands out a writable pointer, hence the cast; this method only reads through it and
  // returns the reference by value.
  auto* field = const_cast<AISO*>(this)->Field(kind);
  return field ? *field : engine::Ref<engine::GameObject>();
}

engine::Ref<engine::GameObject>* AISO::FieldByName(std::string_view name) {
  constexpr std::string_view kPrefix = "AI_";
  if (name.substr(0, kPrefix.size()) != kPrefix) return nullptr;
  // The prefix test above guarantees at least three characters, so this substr cannot throw.
  // "AI_Donut" becomes "Donut".
  const auto kind = BaggageTypeFromName(name.substr(kPrefix.size()));
  return kind ? Field(*kind) : nullptr;
}

}  // namespace Brindle
