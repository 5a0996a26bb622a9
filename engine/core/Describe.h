#pragma once
// Described fields: a component lists its fields once, next to them, in a
// member template
//
//   template <class V> void Describe(V& v) {
//     v("drag", drag, 0.0f);        // a value, with its lowest (and highest) allowed
//     v("target", target);          // a link (Ref<T> or std::vector<Ref<T>>)
//     v("path", path_, kNotContent); // state content never sets, still a link to remap
//     v("kind", kind, DumpAs{"kind"}); // also written by the state dump, under "kind"
//   }
//
// and every reader walks that list with its own visitor: the content loader
// reads each field by name, copying a template points each described link
// into the copy (RemapLinks, called for every component that has Describe),
// and the state dump writes the fields marked DumpAs.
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
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

/// Marks a described field that content does not set: the component fills it
/// in while it runs. Copies still remap it when it is a link.
struct NotContent {};
inline constexpr NotContent kNotContent{};

/// Marks a described field the state dump writes, under the key `as`:
///   v("isLock", isLock, DumpAs{"lock"});
/// A field's place in the dump follows its place in the list.
struct DumpAs {
  const char* as;
};

/// The extra arguments of a described field without its DumpAs, for readers
/// that do not look at it: std::apply(call, WithoutDumpAs(extra...)).
template <class A>
auto KeptUnlessDumpAs(const A& a) {
  if constexpr (std::is_same_v<A, DumpAs>) {
    return std::tuple<>();
  } else {
    return std::tuple<const A&>(a);
  }
}
template <class... A>
auto WithoutDumpAs(const A&... a) {
  return std::tuple_cat(KeptUnlessDumpAs(a)...);
}
template <class... A>
inline constexpr bool kHasDumpAs = (std::is_same_v<A, DumpAs> || ...);

/// A group of values a component takes whole through `set` (see above).
/// Readers of content start from S's defaults, so a member content leaves out
/// is its default; `get` gives the values as they stand. Content resolves links
/// after the whole document is built, so a group content reads holds values
/// only (the loader refuses one with links); copies remap a group's links.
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
