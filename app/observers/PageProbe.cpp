/*
 * Builds one JSON text from the engine's globals, the game manager's record and the active scene,
 * and hands it out through a C function. brindle_probe locks the weak pointer that SetProbedApp
 * stored and passes the game to DescribeForPage. The two lists start empty and are filled only
 * with an active scene, so their keys are present even when there is nothing to press.
 */
#include "app/observers/PageProbe.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "app/players/ButtonPress.h"
#include "app/program/GameApp.h"
#include "engine/core/Scene.h"
#include "engine/core/StringTable.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/Baggage/Baggage.h"
#include "game/Data/GameData.h"
#include "game/General/GameView.h"
#include "game/Manager/GameManager.h"
#include "game/Manager/RaySelectionManager.h"

namespace brindle {
namespace {

std::weak_ptr<GameApp> g_probed;

// Where a touch at the item's centre lands first, as the selection sees it.
bool TouchReaches(const engine::Camera& camera, const engine::GameObject& item, engine::Vec2 at) {
  const Brindle::RaySelectionManager* selection = Brindle::RaySelectionManager::Instance();
  if (!selection) return false;
  engine::physics::RaycastHit hit;
  // Uses the selection's own layer mask, so the answer follows what a tap could pick; a different
  // object hit first makes it false.
  return engine::physics::Raycast(camera.ScreenPointToRay(at), engine::physics::kInfinity, selection->layerMask, hit) &&
         hit.gameObject == &item;
}

}  // namespace

std::string DescribeForPage(GameApp& app) {
  nlohmann::ordered_json out;
  const engine::Vec2 size = engine::Input::ScreenSize();
  out["screen"] = {size.x, size.y};
  out["timeScale"] = engine::Time::TimeScale();
  out["language"] = std::string(engine::strings::Code(engine::strings::Current()));
  // Without a manager or its record, level and coins are left out altogether, so a reader must
  // allow for missing keys.
  if (const Brindle::GameManager* manager = Brindle::GameManager::Instance(); manager && manager->data) {
    out["level"] = manager->data->levelCount;
    out["coins"] = manager->data->totalMoney;
  }
  nlohmann::ordered_json buttons = nlohmann::ordered_json::object();
  nlohmann::ordered_json riding = nlohmann::ordered_json::array();
  if (app.IsBooted() && app.GetEngine().HasActiveScene()) {
    for (const auto& object : app.GetEngine().ActiveScene().Objects()) {
      auto* button = object->GetComponent<engine::ui::Button>();
      if (!ButtonPress::Pressable(button)) continue;
      const engine::Vec2 c = engine::ui::ScreenRectOf(*object).Center();
      // Keyed by object name: of two pressable buttons with the same name, the later one's centre
      // replaces the earlier.
      buttons[object->Name()] = {c.x, c.y};
    }
    // The items on the belt, from the frame's shared view of the game.
    const engine::Camera* camera = engine::Camera::Main();
    if (camera) {
      for (const Brindle::GameView::Segment& segment : app.View().Get().segments) {
        if (!segment.object || segment.children != 1 || !segment.riding || !segment.riding->IsMoveBand()) continue;
        const engine::GameObject& item = segment.riding->Owner();
        const engine::Vec3 p = camera->WorldToScreenPoint(item.GetTransform().Position());
        // A point behind the camera can still project to a pixel inside the screen, so depth is
        // tested as well as the bounds. On a screen 720 wide, x = 720 is kept and x = 725 is
        // dropped.
        if (p.z <= 0.0f || p.x < 0.0f || p.y < 0.0f || p.x > size.x || p.y > size.y) continue;
        if (TouchReaches(*camera, item, {p.x, p.y})) riding.push_back({p.x, p.y});
      }
    }
  }
  out["buttons"] = std::move(buttons);
  out["riding"] = std::move(riding);
  return out.dump();
}

void SetProbedApp(std::weak_ptr<GameApp> app) { g_probed = std::move(app); }

}  // namespace brindle

extern "C" const char* brindle_probe() {
  // The page copies the text out at once; it stays valid until the next call.
  static std::string text;
  // The shared pointer is held for the whole call, so the game cannot be destroyed while it is
  // being described.
  const std::shared_ptr<brindle::GameApp> app = brindle::g_probed.lock();
  text = app ? brindle::DescribeForPage(*app) : "{}";
  return text.c_str();
}
