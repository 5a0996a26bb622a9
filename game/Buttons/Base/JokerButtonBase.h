#pragma once
// JokerButtonBase: a joker's button with its count badges and the use protocol
// of the four jokers. The scene links the joker's record (a data asset shared
// for the process), its purchase panel (hidden until needed), the "add" badge
// shown at count 0 and the count label. Use: at count 0 the panel opens (its
// buy button refreshed, belt taps paused) and nothing else happens; otherwise
// the subclass's action runs and, unless it found nothing to act on, the count
// drops by one and OnJoker is broadcast so every badge refreshes. It listens to
// OnJoker while enabled and refreshes its badge before its first frame.
// Missing links make the steps that need them do nothing.
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/Buttons/Base/ButtonBase.h"
#include "game/SO/JokerData/JokerDataSO.h"

namespace Brindle {

class JokerButtonBase : public ButtonBase {
 public:
  ~JokerButtonBase() override = 0;

  Brindle::JokerDataSO* JokerDataSO = nullptr;
  engine::Ref<engine::GameObject> buyJokerPanel;
  engine::Ref<engine::GameObject> Corner_Count_Add;
  engine::Ref<engine::ui::Text> Corner_Count;

  /// The fields content sets and copies remap (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    v("JokerDataSO", JokerDataSO);
    v("buyJokerPanel", buyJokerPanel);
    v("Corner_Count_Add", Corner_Count_Add);
    v("Corner_Count", Corner_Count);
  }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 protected:
  /// The use protocol around `action`, which returns false when it found
  /// nothing to act on (then nothing is spent).
  template <class Action>
  void Use(Action&& action) {
    if (!JokerDataSO) return;
    if (JokerDataSO->JokerCount() == 0) {
      OpenBuyPanel();
      return;
    }
    if (!action()) return;
    Spend();
  }
  /// Adds `handler` to this object's button (nothing without a button).
  void AddClickHandler(std::function<void()> handler);

 private:
  void OnJoker();
  void OpenBuyPanel();
  void Spend();
};

}  // namespace Brindle

