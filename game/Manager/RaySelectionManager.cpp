#include "game/Manager/RaySelectionManager.h"

#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/spline/SplineFollower.h"
#include "engine/ui/UiSystem.h"
#include "game/Interfaces/ISelectable.h"
#include "game/Slot/SlotManager.h"

namespace Brindle {
namespace {

ISelectable* SelectableOf(const engine::Transform& t) { return t.Owner().GetComponent<ISelectable>(); }

}  // namespace

void RaySelectionManager::Update() {
  // A touch that begins on the interface (a button, a panel) belongs to it for
  // its whole length: it must not also pick the item drawn underneath.
  if (engine::Input::Pressed()) touchOnUi = engine::ui::PointerOverUI();
  if (touchOnUi && (engine::Input::Held() || engine::Input::Released())) return;
  touchOnUi = false;
  if (canSelect) SelectBaggage();
}

void RaySelectionManager::SelectBaggage() {
  // No free slot: nothing is picked, sent or cancelled; a held item stays held.
  SlotManager* slots = SlotManager::Instance();
  if (!slots || !slots->CanAddBaggage()) return;
  engine::Camera* camera = engine::Camera::Main();
  if (!camera) return;

  const engine::Ray ray = camera->ScreenPointToRay(engine::Input::PointerPosition());
  engine::physics::RaycastHit hit;
  engine::Transform* held = currentBaggage.Get();
  if (engine::physics::Raycast(ray, engine::physics::kInfinity, layerMask, hit)) {
    engine::GameObject& target = *hit.gameObject;
    // Items still on the ramp cannot be touched.
    if (target.GetComponent<engine::spline::SplineFollower>()) return;
    if (engine::Input::Held()) {
      if (!held) {
        // Only items can be picked; anything else on the layer is ignored.
        if (ISelectable* selectable = target.GetComponent<ISelectable>()) {
          currentBaggage.Reset(&target.GetTransform());
          selectable->ISelect();
        }
      } else if (held != &target.GetTransform()) {
        // Sliding onto another object cancels; that object is picked next frame if still held on.
        if (ISelectable* selectable = SelectableOf(*held)) selectable->INotSelected();
        currentBaggage.Reset();
      }
    } else if (engine::Input::Released() && held) {
      // Sent even when the ray now meets another item.
      if (ISelectable* selectable = SelectableOf(*held)) selectable->ISelected();
      currentBaggage.Reset();
    }
    return;
  }
  if (held) {
    if (ISelectable* selectable = SelectableOf(*held)) selectable->INotSelected();
    currentBaggage.Reset();
  }
}

}  // namespace Brindle
