/*
 * Fills a scene with copies of library models in fixed places, then adds those that have no fixed
 * place. Calls go through the place lambda, which puts the copy in the scene, labels it and
 * records its name in a shared set. The last loop walks the library's names and skips the recorded
 * ones, so it has to run after the fixed placements. Labels hang under one canvas and follow their
 * model's transform through a WorldAnchor.
 */
#include "app/render/ModelGallery.h"

#include <algorithm>
#include <set>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldAnchor.h"
#include "game/AI/CustomerAnimation.h"

namespace brindle::render {
namespace {

// Copies the drawing data into a component of the new object, so the library's own model stays
// untouched. Returns nullptr, with no object created, when the library lacks the name; callers
// must check for that.
engine::GameObject* Place(engine::Scene& scene, const ModelLibrary& library, const std::string& name,
                          engine::Vec3 position, float yaw = 0.0f, float scale = 1.0f) {
  const engine::render::Model* model = library.Find(name);
  if (!model) return nullptr;
  engine::GameObject& object = scene.CreateObject(name);
  object.GetTransform().SetPosition(position);
  object.GetTransform().SetEulerAngles({0.0f, yaw, 0.0f});
  object.GetTransform().SetLocalScale(engine::Vec3(scale));
  auto& m = object.AddComponent<engine::render::Model>();
  m.parts = model->parts;
  m.castShadow = model->castShadow;
  m.shadowRadius = model->shadowRadius;
  m.anchors = model->anchors;
  return &object;
}

}  // namespace

const std::vector<std::string>& FoodModelNames() {
  static const std::vector<std::string> kNames = {"Burger", "Cake",   "Cookies", "Croissant", "Donut",    "French",
                                                  "HotDog", "Lobster", "Meat",   "Nigiri",    "Pie",      "Roasted",
                                                  "Sandwich", "Steak", "Sushi",  "Taco"};
  return kNames;
}

void BuildModelGallery(engine::Scene& scene, const ModelLibrary& library) {
  std::set<std::string> placed;
  // Each model's file name under it, so an artist knows which file to open.
  engine::GameObject& canvas = scene.CreateObject("Labels");
  canvas.AddComponent<engine::ui::Canvas>();
  scene.CreateObject("EventSystem").AddComponent<engine::ui::EventSystem>();  // a canvas expects one
  auto label = [&](engine::GameObject* model, engine::Vec3 centre = engine::Vec3(0.0f)) {
    // The set insert doubles as the test for a first copy: five belt segments in a row get one
    // label, on the first.
    if (!model || !placed.insert(model->Name()).second) return;
    engine::GameObject& o = scene.CreateObject(model->Name() + "Label", &canvas.GetTransform());
    engine::ui::RectLayout layout;
    layout.sizeDelta = {260.0f, 44.0f};
    o.AddComponent<engine::ui::RectTransform>().SetLayout(layout);
    auto& text = o.AddComponent<engine::ui::Text>();
    text.text = model->Name();
    text.fontSize = 28.0f;
    auto& anchor = o.AddComponent<engine::ui::WorldAnchor>();
    anchor.target = engine::Ref<engine::Transform>(model->GetTransform());
    anchor.worldOffset = centre;
    anchor.offset = {0.0f, -36.0f};
  };
  auto place = [&](const std::string& name, engine::Vec3 position, float yaw = 0.0f, float scale = 1.0f) {
    engine::GameObject* o = Place(scene, library, name, position, yaw, scale);
    label(o);
    // Must follow label, which would otherwise find the name already recorded and write no text.
    placed.insert(name);
    return o;
  };
  engine::GameObject& camera = scene.CreateObject("Main Camera");
  camera.SetTag("MainCamera");
  camera.GetTransform().SetPosition({0.0f, 12.5f, -11.0f});
  camera.GetTransform().SetEulerAngles({47.0f, 0.0f, 0.0f});
  auto& lens = camera.AddComponent<engine::Camera>();
  lens.fieldOfView = 50.0f;
  lens.backgroundColor = {0.96f, 0.72f, 0.56f, 1.0f};

  place("Floor", {0.0f, 0.0f, 0.0f});
  // The sixteen foods, four to a row, the first kind at the back left.
  const auto& foods = FoodModelNames();
  for (size_t i = 0; i < foods.size(); ++i) {
    // Columns and rows are centred on x = 0 and z = 3.2. Food 5 is in column 1, row 1: x = -0.5 *
    // 1.7 = -0.85, z = 0.5 * 1.5 + 3.2 = 3.95.
    float x = (static_cast<float>(i % 4) - 1.5f) * 1.7f;
    float z = (1.5f - static_cast<float>(i / 4)) * 1.5f + 3.2f;
    place(foods[i], {x, 0.0f, z}, 180.0f);
  }
  // Belt pieces and the ramp, then slots (the last one locked) and a row cover.
  for (int i = 0; i < 5; ++i) place("BeltSegment", {-2.4f + 1.2f * static_cast<float>(i), 0.0f, 0.4f});
  place("Ramp", {3.2f, 0.0f, 0.4f});
  for (int i = 0; i < 4; ++i) place("SlotTile", {-2.4f + 1.4f * static_cast<float>(i), 0.0f, -1.0f});
  place("SlotLock", {1.8f, 0.0f, -1.0f});
  place("RowCover", {3.4f, 0.0f, -1.0f}, 0.0f, 0.5f);
  place("MergePuff", {3.0f, 0.6f, -1.0f});

  // Customers: walking, standing, carrying.
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* c = place("Customer", {-2.2f + 2.2f * static_cast<float>(i), 0.0f, -2.8f}, 180.0f);
    if (!c) continue;
    auto& animator = c->AddComponent<engine::Animator>();
    animator.SetBool(Brindle::CustomerAnimation::kWalk, i != 1);
    // The third customer has the walk flag set too, so it carries while walking.
    if (i == 2) animator.SetTrigger(Brindle::CustomerAnimation::kCarry);
  }

  // Every other model of the library (new ones included) in a row at the very back, each shrunk
  // to fit its cell and centred in it, so none is missed and none hides another.
  constexpr float kCell = 2.2f;
  int extra = 0;
  for (const std::string& name : library.Names()) {
    if (placed.count(name)) continue;
    const engine::render::Model* model = library.Find(name);
    engine::Vec3 min(0.0f), max(0.0f);
    model->LocalBounds(min, max);
    // The wider horizontal side decides the fit, and height is ignored. The 0.01 floor avoids
    // dividing by zero for a model without width or depth.
    const float span = std::max({max.x - min.x, max.z - min.z, 0.01f});
    // Shrinks but never enlarges: a span of 4.4 gives 1.98 / 4.4 = 0.45, while a span of 1 stays
    // at scale 1.
    const float scale = std::min(1.0f, (kCell * 0.9f) / span);
    const float x = (static_cast<float>(extra % 4) - 1.5f) * kCell;
    const float z = 9.5f + kCell * static_cast<float>(extra / 4);
    // The middle of the bounds in scaled units. Subtracting it from the cell position centres a
    // model whose geometry lies off its origin, and passing it to label moves the text back to the
    // cell's middle. This holds because the yaw is 0; a turned model would need the offset turned
    // as well.
    const engine::Vec3 centre = (min + max) * 0.5f * scale;
    label(Place(scene, library, name, {x - centre.x, 0.0f, z - centre.z}, 0.0f, scale), {centre.x, 0.0f, centre.z});
    ++extra;
  }
}

}  // namespace brindle::render
