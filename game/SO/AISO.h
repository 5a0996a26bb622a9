#pragma once
// AISO: the customers' templates, one per food kind, fields named "AI_" plus
// the kind. As in BaggageSO the declared order puts AI_French before AI_Donut;
// Template(kind) always uses the field named after the kind. The templates
// live in the asset store's template scene. Template(None) is empty.
#include <array>
#include <string_view>

#include "engine/core/GameObject.h"
#include "game/Data/BaggageType.h"
#include "game/Data/DataAsset.h"

namespace Brindle {

class AISO : public DataAsset {
 public:
  engine::Ref<engine::GameObject> AI_Burger, AI_Cake, AI_Cookies, AI_Croissant, AI_French, AI_Donut, AI_HotDog,
      AI_Lobster, AI_Meat, AI_Nigiri, AI_Pie, AI_Roasted, AI_Sandwich, AI_Steak, AI_Sushi, AI_Taco;

  /// Field names in declaration order.
  static constexpr std::array<std::string_view, kBaggageKindCount> kFieldNames = {
      "AI_Burger", "AI_Cake",   "AI_Cookies", "AI_Croissant", "AI_French",   "AI_Donut",
      "AI_HotDog", "AI_Lobster", "AI_Meat",   "AI_Nigiri",    "AI_Pie",      "AI_Roasted",
      "AI_Sandwich", "AI_Steak", "AI_Sushi",  "AI_Taco"};

  /// The customer template of `kind`.
  engine::Ref<engine::GameObject> Template(BaggageType kind) const;
  /// The field of `kind`, for the loader; nullptr for None.
  engine::Ref<engine::GameObject>* Field(BaggageType kind);
  /// The field called `name` ("AI_Donut"), nullptr if there is none.
  engine::Ref<engine::GameObject>* FieldByName(std::string_view name);
};

}  // namespace Brindle
