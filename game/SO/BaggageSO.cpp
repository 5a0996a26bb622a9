/*
 * Finds the belt item template for a kind or for a field name. Both lookups end in the switch in
 * Field, which picks by kind and so does not depend on the order the fields are declared in.
 */
#include "game/SO/BaggageSO.h"

namespace Brindle {

engine::Ref<engine::GameObject>* BaggageSO::Field(BaggageType kind) {
  switch (kind) {
    case BaggageType::Burger: return &Burger;
    case BaggageType::Cake: return &Cake;
    case BaggageType::Cookies: return &Cookies;
    case BaggageType::Croissant: return &Croissant;
    case BaggageType::Donut: return &Donut;
    case BaggageType::French: return &French;
    case BaggageType::HotDog: return &HotDog;
    case BaggageType::Lobster: return &Lobster;
    case BaggageType::Meat: return &Meat;
    case BaggageType::Nigiri: return &Nigiri;
    case BaggageType::Pie: return &Pie;
    case BaggageType::Roasted: return &Roasted;
    case BaggageType::Sandwich: return &Sandwich;
    case BaggageType::Steak: return &Steak;
    case BaggageType::Sushi: return &Sushi;
    case BaggageType::Taco: return &Taco;
    // Callers must expect this null: Template turns it into an empty reference, FieldByName passes
    // it on.
    default: return nullptr;
  }
}

engine::Ref<engine::GameObject> BaggageSO::Template(BaggageType kind) const {
  auto* field = const_cast<BaggageSO*>(this)->Field(kind);
  return field ? *field : engine::Ref<engine::GameObject>();
}

engine::Ref<engine::GameObject>* BaggageSO::FieldByName(std::string_view name) {
  const auto kind = BaggageTypeFromName(name);
  // The name is the bare kind name, without a prefix. An unknown one yields no kind and is stopped
  // here before the dereference.
  return kind ? Field(*kind) : nullptr;
}

}  // namespace Brindle
