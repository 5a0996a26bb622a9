// The component types content may name, and how each reads its fields.
#include <filesystem>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Paths.h"
#include "engine/input/Camera.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Bubble.h"
#include "engine/render/Model.h"
#include "engine/render/ParticlePuff.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplinePath.h"
#include "game/AI/AIManager.h"
#include "game/AI/AIRowControl.h"
#include "game/AI/AIRowSlot.h"
#include "game/AI/AIState/AIStateManager.h"
#include "game/Baggage/Baggage.h"
#include "game/Baggage/BaggageRay.h"
#include "game/Content/ContentFields.h"
#include "game/Content/ContentLoader.h"
#include "game/Data/Assets.h"
#include "game/General/ConveyorBelt.h"
#include "game/Manager/GameManager.h"
#include "game/Manager/LevelManager.h"
#include "game/Manager/ObjectPool.h"
#include "game/Manager/RaySelectionManager.h"
#include "game/Slot/Slot.h"
#include "game/Slot/SlotManager.h"

namespace Brindle {

using engine::GameObject;
using engine::Json;

namespace {

// ------------------------------------------------------------ engine types

bool LoadBoxCollider(GameObject& o, const Json& j, LoadContext& ctx) {
  // The collider is attached before its fields are read, so a failure further down returns false
  // with the component already on the object; the result has to be checked before the object is
  // used.
  auto& c = o.AddComponent<engine::BoxCollider>();
  Fields f(j, ctx);
  // Read apart from the described members and true by default, so a collider is switched off only
  // by an explicit "enabled": false.
  bool enabled = true;
  FieldReader reader(f);
  c.Describe(reader);
  // The order matters: Done rejects unknown fields, so it has to come after the last known key is
  // read. The && chain stops at the first failure, which is then the one reported.
  bool ok = reader.Ok() && f.Bool("enabled", enabled) && f.Done();
  const engine::Vec3 size = c.size;
  // A box with a flat or inside-out side never hits a ray nor overlaps a trigger.
  if (ok && !(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f)) {
    // Pushing "size" makes the message end in the field's own path. The matching Pop is needed on
    // this failing way too, or later paths would carry a stray "size".
    ctx.Push("size");
    ok = ctx.Fail("every side of a collider must be above 0");
    ctx.Pop();
  }
  c.SetEnabled(enabled);
  return ok;
}

// Follows the steps of LoadBoxCollider, with a single radius to check instead of three sides.
bool LoadSphereCollider(GameObject& o, const Json& j, LoadContext& ctx) {
  auto& c = o.AddComponent<engine::SphereCollider>();
  Fields f(j, ctx);
  bool enabled = true;
  FieldReader reader(f);
  c.Describe(reader);
  bool ok = reader.Ok() && f.Bool("enabled", enabled) && f.Done();
  const float radius = c.radius;
  // Written as a negation so that NaN fails along with 0 and negative values; radius <= 0 would
  // let NaN through.
  if (ok && !(radius > 0.0f)) {
    ctx.Push("radius");
    ok = ctx.Fail("a collider's radius must be above 0");
    ctx.Pop();
  }
  c.SetEnabled(enabled);
  return ok;
}

bool LoadAnimator(GameObject& o, const Json& j, LoadContext& ctx) {
  auto& c = o.AddComponent<engine::Animator>();
  Fields f(j, ctx);
  std::vector<std::string> bools;
  // Each name listed in "bools" is set to false before the described members are read: ["walk",
  // "carry"] gives two parameters, both false. The key may be left out, but anything other than a
  // list of strings fails the load.
  if (const Json* b = f.Raw("bools")) {
    if (!b->is_array()) return ctx.Fail("bools: expected a list of parameter names");
    for (const auto& name : *b) {
      if (!name.is_string()) return ctx.Fail("bools: expected parameter names");
      c.SetBool(name.get<std::string>(), false);
    }
  }
  return ReadDescribed(c, f);
}

bool LoadSplinePath(GameObject& o, const Json& j, LoadContext& ctx) {
  auto& c = o.AddComponent<engine::spline::SplinePath>();
  Fields f(j, ctx);
  if (!ReadDescribed(c, f)) return false;
  // Can be checked only once the members are read, since the points come from them. One point
  // fails, two pass.
  if (c.PointCount() < 2) return ctx.Fail("points: a path needs at least two points");
  return true;
}

bool LoadSplineFollower(GameObject& o, const Json& j, LoadContext& ctx) {
  auto& c = o.AddComponent<engine::spline::SplineFollower>();
  Fields f(j, ctx);
  // A follower that is not told to loop stops at the end.
  c.endBehavior = engine::spline::EndBehavior::Stop;
  // Reads after the default above is set, so an end behaviour given in the JSON replaces Stop.
  return ReadDescribed(c, f);
}

bool LoadModel(GameObject& o, const Json& j, LoadContext& ctx) {
  auto& c = o.AddComponent<engine::render::Model>();
  Fields f(j, ctx);
  // "file" and "bodyColor" are instructions: the model file is read first, so
  // the members beside it change only what they name, and the body parts are
  // coloured last.
  std::string file;
  // The -1 is a placeholder that is never painted: whether to colour the body is decided by the
  // key's presence in hasBody, not by this value.
  engine::Vec4 bodyColor{-1.0f};
  const bool hasBody = f.Has("bodyColor");
  if (!f.String("file", file) || !f.Color("bodyColor", bodyColor)) return false;
  if (!file.empty()) {
    std::string error;
    // "file" is a bare name without its extension: "cart" is read from models/cart.json in the
    // assets directory. With no "file", the model is made from the members in the JSON alone.
    auto path = engine::Paths::AssetsDir() / "models" / (file + ".json");
    if (!engine::render::LoadModelFile(path.string(), c, &error)) return ctx.Fail("file: " + error);
  }
  if (!ReadDescribed(c, f)) return false;
  // A shadow or anchors belong to a model of parts, from the file or beside it.
  if ((f.Has("castShadow") || f.Has("shadowRadius") || f.Has("anchors")) && !f.Has("parts") && c.parts.empty()) {
    // For example, "castShadow": true alone fails here, but passes beside a "file" whose model has
    // parts, or beside a "parts" key of its own.
    return ctx.Fail("parts: missing");
  }
  // The parts are final by now, whether they came from the file or from "parts". Every part with
  // the role "body" takes the colour; a model without such a part loads unchanged and reports
  // nothing.
  if (hasBody) {
    for (auto& p : c.parts) {
      if (p.role == "body") p.color = bodyColor;
    }
  }
  return true;
}

// -------------------------------------------------------------- game types

bool LoadGameManager(GameObject& o, const Json& j, LoadContext& ctx) {
  auto& c = o.AddComponent<GameManager>();
  // The data pointer comes from the asset store, not from the JSON, so Assets must have its data
  // ready before a document naming this type is loaded.
  c.data = Assets::Data();
  // Calling Done with no field read means the type takes no settings: an extra key in its JSON
  // fails the load.
  return Fields(j, ctx).Done();
}

bool LoadObjectPool(GameObject& o, const Json& j, LoadContext& ctx) {
  o.AddComponent<ObjectPool>();
  return Fields(j, ctx).Done();
}

bool LoadLevelManager(GameObject& o, const Json& j, LoadContext& ctx) {
  auto& c = o.AddComponent<LevelManager>();
  // Set from code for the same reason as in LoadGameManager; the remaining members come from the
  // JSON.
  c.gameData = Assets::Data();
  Fields f(j, ctx);
  return ReadDescribed(c, f);
}

bool LoadConveyorBelt(GameObject& o, const Json& j, LoadContext& ctx) {
  auto& c = o.AddComponent<ConveyorBelt>();
  Fields f(j, ctx);
  bool regenerate = false;
  // "regenerate" is an instruction to the loader, not a field: read after the fields.
  FieldReader reader(f);
  c.Describe(reader);
  // "regenerate" has to be read before Done, or it would count as an unknown field.
  if (!reader.Ok() || !f.Bool("regenerate", regenerate) || !f.Done()) return false;
  if (regenerate) {
    // The designer's build of the segments, done as the layout is laid out.
    ConveyorBelt* belt = &c;
    // The prefab, parent and spline may be links to objects that come later in the document, so
    // the build waits until all of them exist. Deferred calls run in order, which puts this one
    // behind those queued while the fields above were read. The lambda holds a plain pointer, so
    // the belt must stay alive until RunDeferred.
    ctx.Defer([belt](LoadContext& c2) {
      if (!belt->conveyorPrefab || !belt->conveyorSpline || !belt->conveyorParent) {
        c2.Fail("regenerate needs conveyorPrefab, conveyorParent and conveyorSpline");
        return;
      }
      belt->RegenerateConveyor();
    });
  }
  return true;
}

bool LoadBaggage(GameObject& o, const Json& j, LoadContext& ctx) {
  auto& c = o.AddComponent<Baggage>();
  Fields f(j, ctx);
  // Required here because a missing key would otherwise leave the component's default kind in
  // place without a word.
  if (!f.Has("baggageType")) return ctx.Fail("baggageType: an item needs its food kind");
  return ReadDescribed(c, f);
}

bool LoadAIStateManager(GameObject& o, const Json& j, LoadContext& ctx) {
  auto& c = o.AddComponent<AIStateManager>();
  Fields f(j, ctx);
  // Same rule as for an item's kind: a customer without an explicit kind is refused, not given the
  // default.
  if (!f.Has("AIType")) return ctx.Fail("AIType: a customer needs the food kind it wants");
  return ReadDescribed(c, f);
}

bool LoadRaySelectionManager(GameObject& o, const Json& j, LoadContext& ctx) {
  auto& c = o.AddComponent<RaySelectionManager>();
  Fields f(j, ctx);
  std::vector<int> layers;
  if (const Json* l = f.Raw("layers")) {
    if (!l->is_array()) return ctx.Fail("layers: expected a list of layer numbers");
    // Cleared only when "layers" is present, so leaving it out keeps the component's default mask,
    // while an empty list gives a mask of 0.
    c.layerMask = 0;
    for (const auto& n : *l) {
      // The integer test comes first because get<int> on a string or object would throw. The upper
      // bound is 31 because the mask has one bit per layer and a shift by 32 or more is undefined.
      if (!n.is_number_integer() || n.get<int>() < 0 || n.get<int>() > 31) {
        return ctx.Fail("layers: layer numbers go from 0 to 31");
      }
      // Layers [8, 10] give 256 | 1024 = 1280. Using | instead of + makes a layer listed twice
      // count once.
      c.layerMask |= 1u << n.get<int>();
    }
  }
  return ReadDescribed(c, f);
}

}  // namespace

// The table is built on the first call and shared by later ones; the returned reference stays
// valid until the program ends its static objects.
const std::map<std::string, ComponentLoader>& ContentLoader::Types() {
  static const std::map<std::string, ComponentLoader> types = [] {
    // The key is the text content writes as "type". LoadDescribed serves types whose described
    // members are enough; a type that needs a default, an extra check or an instruction key has
    // its own loader above.
    std::map<std::string, ComponentLoader> t = {
      {"BoxCollider", LoadBoxCollider},
      {"SphereCollider", LoadSphereCollider},
      {"Rigidbody", LoadDescribed<engine::Rigidbody>},
      {"Animator", LoadAnimator},
      {"AudioSource", LoadDescribed<engine::AudioSource>},
      {"Camera", LoadDescribed<engine::Camera>},
      {"SplinePath", LoadSplinePath},
      {"SplineFollower", LoadSplineFollower},
      {"NavMeshAgent", LoadDescribed<engine::nav::NavMeshAgent>},
      {"Model", LoadModel},
      {"Bubble", LoadDescribed<engine::render::Bubble>},
      {"ParticlePuff", LoadDescribed<engine::render::ParticlePuff>},
      {"GameManager", LoadGameManager},
      {"ObjectPool", LoadObjectPool},
      {"LevelManager", LoadLevelManager},
      {"ConveyorBelt", LoadConveyorBelt},
      {"BaggageRay", LoadDescribed<BaggageRay>},
      {"Baggage", LoadBaggage},
      {"Slot", LoadDescribed<Slot>},
      {"SlotManager", LoadDescribed<SlotManager>},
      {"AIManager", LoadDescribed<AIManager>},
      {"AIRowControl", LoadDescribed<AIRowControl>},
      {"AIRowSlot", LoadDescribed<AIRowSlot>},
      {"AIStateManager", LoadAIStateManager},
      {"RaySelectionManager", LoadRaySelectionManager},
    };
    // Added while the map can still be changed. These entries are assigned by name, so a UI type
    // that reused a name from the list above would replace its loader.
    AddUiContentTypes(t);
    return t;
  }();
  return types;
}

}  // namespace Brindle
