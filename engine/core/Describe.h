#pragma once
// Described fields: a component lists its fields once, next to them, in a
// member template
//
//   template <class V> void Describe(V& v) {
//     v("drag", drag, 0.0f);        // a value, with its lowest (and highest) allowed
//     v("target", target);          // a link (Ref<T> or std::vector<Ref<T>>)
//     v("path", path_, kNotContent); // state content never sets, still a link to remap
//   }
//
// and every reader walks that list with its own visitor: the content loader
// reads each field by name, and copying a template points each described link
// into the copy (RemapLinks, called for every component that has Describe).
// The order of the list is the order content is read in, so the first problem
// reported is the first in the list.
#include <vector>

#include "engine/core/Object.h"

namespace engine {

/// Marks a described field that content does not set: the component fills it
/// in while it runs. Copies still remap it when it is a link.
struct NotContent {};
inline constexpr NotContent kNotContent{};

/// True for a component class that describes its fields.
template <class T, class V>
concept Describes = requires(T& t, V& v) { t.Describe(v); };

/// The visitor that points described links naming objects of a copied
/// template at their copies; values are left alone.
struct RemapLinks {
  const CloneMap& map;

  template <class T, class... Rest>
  void operator()(const char*, Ref<T>& link, const Rest&...) {
    link.Remap(map);
  }
  template <class T, class... Rest>
  void operator()(const char*, std::vector<Ref<T>>& links, const Rest&...) {
    for (Ref<T>& link : links) link.Remap(map);
  }
  template <class T, class... Rest>
  void operator()(const char*, T&, const Rest&...) {}
};

}  // namespace engine
