#pragma once
// Fields: reads one JSON object's members into a component's fields, with the
// checks content needs (type, range, known kinds, links) and one message at the
// first problem. Done() refuses members nobody read, so a misspelt field is an
// error rather than a silent default. Members that are absent keep the field's
// default.
#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/render/Model.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplinePath.h"
#include "engine/tween/Ease.h"
#include "engine/ui/UiDraw.h"
#include "game/Content/ContentLoader.h"
#include "game/Data/BaggageType.h"

namespace Brindle {

class JokerDataSO;

class Fields {
 public:
  Fields(const engine::Json& j, LoadContext& ctx) : j_(j), ctx_(ctx) { used_.insert("type"); }

  bool Has(const char* key) const { return j_.contains(key); }

  bool Float(const char* key, float& out, std::optional<float> min = {}, std::optional<float> max = {});
  bool Int(const char* key, int& out, std::optional<int> min = {}, std::optional<int> max = {});
  bool Bool(const char* key, bool& out);
  bool String(const char* key, std::string& out);
  bool Vec2(const char* key, engine::Vec2& out);
  bool Vec3(const char* key, engine::Vec3& out);
  /// [r, g, b] or [r, g, b, a], each 0..1.
  bool Color(const char* key, engine::Vec4& out);
  bool Kind(const char* key, BaggageType& out, bool allowNone = false);
  bool Vec3List(const char* key, std::vector<engine::Vec3>& out);
  /// A list of strings (a label's "args"); its message reads "args: expected a list of strings".
  bool StringList(const char* key, std::vector<std::string>& out);
  /// A raw member for a loader with its own format; nullptr if absent.
  const engine::Json* Raw(const char* key);

  /// A link to an object ("@Name", "@Name/Child", "template:Name"), resolved
  /// after the whole document exists. T may be GameObject, Transform or a component.
  template <class T>
  bool Link(const char* key, engine::Ref<T>& out) {
    std::string link;
    if (!LinkString(key, link)) return false;
    if (link.empty()) return true;
    ctx_.NoteLinkField(&out, key, [](const void* field, std::vector<const engine::Object*>& targets) {
      if (const T* t = static_cast<const engine::Ref<T>*>(field)->Get()) targets.push_back(t);
    });
    engine::Ref<T>* target = &out;
    std::string field = key;
    ctx_.Defer([target, link, field](LoadContext& ctx) {
      ctx.Push(field);
      if (T* found = Resolve<T>(ctx, link)) target->Reset(found);
      ctx.Pop();
    });
    return true;
  }

  template <class T>
  bool LinkList(const char* key, std::vector<engine::Ref<T>>& out) {
    used_.insert(key);
    if (!j_.contains(key)) return true;
    const engine::Json& arr = j_.at(key);
    if (!arr.is_array()) return Fail(key, "expected a list of links");
    out.assign(arr.size(), engine::Ref<T>());
    ctx_.NoteLinkField(&out, key, [](const void* field, std::vector<const engine::Object*>& targets) {
      for (const auto& ref : *static_cast<const std::vector<engine::Ref<T>>*>(field)) {
        if (const T* t = ref.Get()) targets.push_back(t);
      }
    });
    for (size_t i = 0; i < arr.size(); ++i) {
      if (!arr[i].is_string()) return Fail(key, "entry " + std::to_string(i) + " is not a link string");
      std::string link = arr[i].get<std::string>();
      std::vector<engine::Ref<T>>* list = &out;
      std::string field = std::string(key) + "[" + std::to_string(i) + "]";
      ctx_.Defer([list, i, link, field](LoadContext& ctx) {
        ctx.Push(field);
        if (T* found = Resolve<T>(ctx, link)) (*list)[i].Reset(found);
        ctx.Pop();
      });
    }
    return true;
  }

  /// Fails on members nobody read.
  bool Done();

  LoadContext& Context() { return ctx_; }

  template <class T>
  static T* Resolve(LoadContext& ctx, const std::string& link) {
    engine::GameObject* object = ResolveObject(ctx, link);
    if (!object) return nullptr;
    if constexpr (std::is_same_v<T, engine::GameObject>) {
      return object;
    } else if constexpr (std::is_same_v<T, engine::Transform>) {
      return &object->GetTransform();
    } else {
      T* c = object->GetComponent<T>();
      if (!c) ctx.Fail("\"" + link + "\" has no component of the type this field needs");
      return c;
    }
  }

 private:
  bool LinkString(const char* key, std::string& out);
  bool Fail(const char* key, const std::string& problem);
  static engine::GameObject* ResolveObject(LoadContext& ctx, const std::string& link);

  const engine::Json& j_;
  LoadContext& ctx_;
  std::set<std::string> used_;
};

/// Reads an enumeration value by its name from `names` (index = value).
template <class E, size_t N>
inline bool EnumByName(Fields& f, const char* key, E& out, const std::array<const char*, N>& names, LoadContext& ctx) {
  if (!f.Has(key)) return true;
  std::string name;
  if (!f.String(key, name)) return false;
  std::string expected;
  for (size_t i = 0; i < N; ++i) {
    if (name == names[i]) {
      out = static_cast<E>(i);
      return true;
    }
    expected += std::string(i ? ", " : "") + "\"" + names[i] + "\"";
  }
  return ctx.Fail(std::string(key) + ": expected one of " + expected);
}

inline bool EaseByName(Fields& f, const char* key, engine::tween::Ease& out, LoadContext& ctx) {
  if (!f.Has(key)) return true;
  std::string name;
  if (!f.String(key, name)) return false;
  if (!engine::tween::EaseFromName(name, out)) {
    return ctx.Fail(std::string(key) + ": expected an easing name such as \"Linear\" or \"OutQuad\"");
  }
  return true;
}

/// The visitor that reads a described component's fields (engine/core/Describe.h)
/// through Fields, in the order they are described, stopping at the first problem.
class FieldReader {
 public:
  explicit FieldReader(Fields& f) : f_(f) {}
  bool Ok() const { return ok_; }

  void operator()(const char* key, float& out, std::optional<float> min = {}, std::optional<float> max = {}) {
    if (ok_) ok_ = f_.Float(key, out, min, max);
  }
  void operator()(const char* key, int& out, std::optional<int> min = {}, std::optional<int> max = {}) {
    if (ok_) ok_ = f_.Int(key, out, min, max);
  }
  void operator()(const char* key, bool& out) {
    if (ok_) ok_ = f_.Bool(key, out);
  }
  void operator()(const char* key, std::string& out) {
    if (ok_) ok_ = f_.String(key, out);
  }
  void operator()(const char* key, engine::Vec2& out) {
    if (ok_) ok_ = f_.Vec2(key, out);
  }
  void operator()(const char* key, engine::Vec3& out) {
    if (ok_) ok_ = f_.Vec3(key, out);
  }
  void operator()(const char* key, engine::Vec4& out) {
    if (ok_) ok_ = f_.Color(key, out);
  }
  /// "loop": true or false.
  void operator()(const char* key, engine::spline::EndBehavior& out) {
    bool loop = out == engine::spline::EndBehavior::Loop;
    if (ok_) ok_ = f_.Bool(key, loop);
    out = loop ? engine::spline::EndBehavior::Loop : engine::spline::EndBehavior::Stop;
  }
  /// "smooth": true or false.
  void operator()(const char* key, engine::spline::SplineMode& out) {
    bool smooth = out == engine::spline::SplineMode::Smooth;
    if (ok_) ok_ = f_.Bool(key, smooth);
    out = smooth ? engine::spline::SplineMode::Smooth : engine::spline::SplineMode::Straight;
  }
  /// "left", "center" or "right".
  void operator()(const char* key, engine::ui::TextAlign& out) {
    if (!ok_ || !f_.Has(key)) return;
    std::string name;
    ok_ = f_.String(key, name);
    if (!ok_) return;
    if (name == "left") {
      out = engine::ui::TextAlign::Left;
    } else if (name == "right") {
      out = engine::ui::TextAlign::Right;
    } else if (name == "center") {
      out = engine::ui::TextAlign::Center;
    } else {
      ok_ = f_.Context().Fail(std::string(key) + ": expected \"left\", \"center\" or \"right\"");
    }
  }
  void operator()(const char* key, std::vector<std::string>& out) {
    if (ok_) ok_ = f_.StringList(key, out);
  }
  void operator()(const char* key, BaggageType& out) {
    if (ok_) ok_ = f_.Kind(key, out);
  }
  /// A member of a model description, read and worded as in a model file.
  template <class T>
  void operator()(const char* key, T& out, engine::render::ModelFormat) {
    const engine::Json* raw = ok_ ? f_.Raw(key) : nullptr;
    if (!raw) return;
    std::string error;
    if (!engine::render::ReadModelMember(key, *raw, out, &error)) ok_ = f_.Context().Fail(error);
  }
  /// A group handed over whole: its members read from their defaults, then set
  /// once. It holds values only: links are resolved after the whole document
  /// is built, long after the group has been handed over.
  template <class S>
  void operator()(const char* key, engine::Setter<S>& group) {
    if (!ok_) return;
    S values{};
    engine::CountLinks links;
    values.Describe(links);
    if (links.links > 0) {
      ok_ = f_.Context().Fail(std::string(key) + ": a group of values set together cannot hold links");
      return;
    }
    values.Describe(*this);
    if (ok_) group.set(values);
  }
  /// A collider's shape setting: read as its value and set once, read or not.
  template <class T, class... Extra>
  void operator()(const char* key, engine::ShapeSetting<T>& out, const Extra&... extra) {
    T value = out;
    (*this)(key, value, extra...);
    out = value;
  }
  /// An easing by its name ("Linear", "OutQuad"...).
  void operator()(const char* key, engine::tween::Ease& out) {
    if (ok_) ok_ = EaseByName(f_, key, out, f_.Context());
  }
  /// An enumeration value by its name in `names` (index = value).
  template <class E, size_t N>
    requires std::is_enum_v<E>
  void operator()(const char* key, E& out, const std::array<const char*, N>& names) {
    if (ok_) ok_ = EnumByName(f_, key, out, names, f_.Context());
  }
  /// A joker record named by its asset name (ContentTypesUi.cpp).
  void operator()(const char* key, JokerDataSO*& out);
  void operator()(const char* key, std::vector<engine::Vec3>& out) {
    if (ok_) ok_ = f_.Vec3List(key, out);
  }
  template <class T>
  void operator()(const char* key, engine::Ref<T>& out) {
    if (ok_) ok_ = f_.Link(key, out);
  }
  template <class T>
  void operator()(const char* key, std::vector<engine::Ref<T>>& out) {
    if (ok_) ok_ = f_.LinkList(key, out);
  }
  template <class T>
  void operator()(const char*, T&, engine::NotContent) {}
  /// The dump's mark means nothing to content.
  template <class T, class... Extra>
    requires engine::kHasDumpAs<Extra...>
  void operator()(const char* key, T& out, const Extra&... extra) {
    std::apply([&](const auto&... kept) { (*this)(key, out, kept...); }, engine::WithoutDumpAs(extra...));
  }

 private:
  Fields& f_;
  bool ok_ = true;
};

/// Reads every described field of `c`, then refuses members nobody read.
template <class C>
bool ReadDescribed(C& c, Fields& f) {
  FieldReader reader(f);
  c.Describe(reader);
  return reader.Ok() && f.Done();
}

/// The loader of a component whose content is its described fields and nothing else.
template <class C>
bool LoadDescribed(engine::GameObject& o, const engine::Json& j, LoadContext& ctx) {
  auto& c = o.AddComponent<C>();
  Fields f(j, ctx);
  return ReadDescribed(c, f);
}

}  // namespace Brindle
