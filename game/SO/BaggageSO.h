#pragma once
// BaggageSO: the belt items' templates, one per food kind. The templates are
// objects of the asset store's template scene (not live); a spawner copies
// them. Fields are declared French before Donut, but the field for a kind is
// always the one named after it: use Template(kind), never the declared order.
// Template(None) or an unknown value gives an empty reference.
#include <array>
#include <string_view>

#include "engine/core/GameObject.h"
#include "game/Data/BaggageType.h"
#include "game/Data/DataAsset.h"

namespace Brindle {

class BaggageSO : public DataAsset {
 public:
  engine::Ref<engine::GameObject> Burger, Cake, Cookies, Croissant, French, Donut, HotDog, Lobster, Meat, Nigiri,
      Pie, Roasted, Sandwich, Steak, Sushi, Taco;

  /// Field names in declaration order (the order an editor shows them).
  static constexpr std::array<std::string_view, kBaggageKindCount> kFieldNames = {
      "Burger", "Cake", "Cookies", "Croissant", "French", "Donut", "HotDog", "Lobster",
      "Meat", "Nigiri", "Pie", "Roasted", "Sandwich", "Steak", "Sushi", "Taco"};

  /// The template of `kind` (the field named after the kind).
  engine::Ref<engine::GameObject> Template(BaggageType kind) const;
  /// The field of `kind`, for the loader that fills it; nullptr for None.
  engine::Ref<engine::GameObject>* Field(BaggageType kind);
  /// The field called `name` ("Donut"), nullptr if there is none.
  engine::Ref<engine::GameObject>* FieldByName(std::string_view name);
};

}  // namespace Brindle
