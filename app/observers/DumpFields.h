#pragma once
// DumpFields: how the state dump writes a component, from its description
// (engine/core/Describe.h): every field marked DumpAs, in the order described,
// under its dump name. A component with one such field is written as that
// value alone (an item is its kind, a row place the kind of its customer), one
// with more as an object of them (a slot: kind, lock). So a field the dump
// should show is one DumpAs beside its line in Describe, and it appears after
// the fields listed before it.
#include <array>
#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "game/Data/BaggageType.h"

namespace brindle {

template <class T>
inline constexpr bool kIsNames = false;
template <size_t N>
inline constexpr bool kIsNames<std::array<const char*, N>> = true;
template <class T>
inline constexpr bool kIsRef = false;
template <class T>
inline constexpr bool kIsRef<engine::Ref<T>> = true;

/// A described field's value as the dump writes it: kinds and enumerations by
/// name, vectors as lists, links as the name of the object they reach (null
/// when empty).
template <class T, class... Extra>
engine::Json DumpValue(const T& field, const Extra&... extra) {
  if constexpr (std::is_same_v<T, Brindle::BaggageType>) {
    return std::string(Brindle::BaggageTypeName(field));
  } else if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
    return field;
  } else if constexpr (std::is_same_v<T, engine::Vec2>) {
    return {field.x, field.y};
  } else if constexpr (std::is_same_v<T, engine::Vec3>) {
    return {field.x, field.y, field.z};
  } else if constexpr (std::is_same_v<T, engine::Vec4>) {
    return {field.x, field.y, field.z, field.w};
  } else if constexpr (kIsRef<T>) {
    const auto* target = field.Get();
    if (!target) return nullptr;
    if constexpr (std::is_base_of_v<engine::GameObject, std::remove_cv_t<std::remove_pointer_t<decltype(target)>>>) {
      return target->Name();
    } else {
      return target->Owner().Name();
    }
  } else if constexpr (requires { field.begin(); field.end(); }) {
    engine::Json list = engine::Json::array();
    for (const auto& entry : field) list.push_back(DumpValue(entry));
    return list;
  } else if constexpr (std::is_enum_v<T> && (kIsNames<Extra> || ...)) {
    // An enumeration is written by the names its description gives (index = value).
    engine::Json named;
    auto byName = [&](const auto& names) {
      if constexpr (kIsNames<std::decay_t<decltype(names)>>) {
        const auto i = static_cast<size_t>(field);
        named = i < names.size() ? engine::Json(names[i]) : engine::Json(static_cast<long long>(field));
      }
    };
    (byName(extra), ...);
    return named;
  } else {
    static_assert(sizeof(T) == 0, "the state dump cannot write this kind of field yet: add it to DumpValue");
  }
}

/// Collects a component's fields marked DumpAs, in the order it describes them.
struct DumpFields {
  engine::Json& out;

  template <class T, class... Extra>
  void operator()(const char*, T& field, const Extra&... extra) {
    if constexpr (engine::kHasDumpAs<Extra...>) {
      const char* as = nullptr;
      auto name = [&](const auto& e) {
        if constexpr (std::is_same_v<std::decay_t<decltype(e)>, engine::DumpAs>) as = e.as;
      };
      (name(extra), ...);
      std::apply([&](const auto&... kept) { out[as] = DumpValue(field, kept...); }, engine::WithoutDumpAs(extra...));
    }
  }
  template <class S>
  void operator()(const char*, engine::Setter<S>& group) {
    S values = group.get();
    values.Describe(*this);
  }
};

/// A component as the dump writes it: an object of its fields marked DumpAs,
/// or that field's value alone when it has one (an item is its kind).
template <class C>
engine::Json DumpEntry(const C& component) {
  engine::Json fields = engine::Json::object();
  DumpFields visitor{fields};
  // Describe lists the fields for readers and writers alike; this one only reads.
  const_cast<C&>(component).Describe(visitor);
  if (fields.size() == 1) return fields.front();
  return fields;
}

}  // namespace brindle
