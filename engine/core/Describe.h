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
//
// Values a component only takes through a setter, all at once (a layout, whose
// last value moves the object), are a small struct with its own Describe,
// handed over whole:
//
//   Setter<RectLayout> layout{[this] { return Layout(); }, [this](const RectLayout& l) { SetLayout(l); }};
//   v("layout", layout);  // its members sit beside the component's own in content
#include <functional>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

/// Marks a described field that content does not set: the component fills it
/// in while it runs. Copies still remap it when it is a link.
struct NotContent {};
inline constexpr NotContent kNotContent{};

/// A group of values a component takes whole through `set` (see above).
/// Readers of content start from S's defaults, so a member content leaves out
/// is its default; `get` gives the values as they stand.
template <class S>
struct Setter {
  std::function<S()> get;
  std::function<void(const S&)> set;
};

/// True for a component class that describes its fields.
template <class T, class V>
concept Describes = requires(T& t, V& v) { t.Describe(v); };

/// Counts the described links (of a Setter's group).
struct CountLinks {
  size_t links = 0;

  template <class T, class... Rest>
  void operator()(const char*, Ref<T>&, const Rest&...) {
    ++links;
  }
  template <class T, class... Rest>
  void operator()(const char*, std::vector<Ref<T>>&, const Rest&...) {
    ++links;
  }
  template <class S>
  void operator()(const char*, Setter<S>& group) {
    S values = group.get();
    values.Describe(*this);
  }
  template <class T, class... Rest>
  void operator()(const char*, T&, const Rest&...) {}
};

/// The visitor that points described links naming objects of a copied
/// template at their copies; values are left alone.
struct RemapLinks {
  const CloneMap& map;

  /// A group with links is taken, remapped and handed back; one without is not touched.
  template <class S>
  void operator()(const char*, Setter<S>& group) {
    S values = group.get();
    CountLinks count;
    values.Describe(count);
    if (count.links == 0) return;
    values.Describe(*this);
    group.set(values);
  }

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
