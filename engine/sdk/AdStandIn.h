#pragma once
// AdStandIn: the offline provider's advert stand-in in the live scene: a
// full-screen panel that counts down `seconds` of real time (game time is
// stopped meanwhile) and then offers its "close" control. Closing it closes
// the advert; so does the panel going away with its scene. The provider is
// held weakly: a stand-in outliving it does nothing.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace engine::sdk {

class OfflineProvider;

class AdStandIn final : public Component {
 public:
  std::weak_ptr<OfflineProvider> provider;
  uint64_t serial = 0;     // which advert this stands in for
  float remaining = 5.0f;  // real seconds before it can be closed
  Ref<ui::Text> countdown;
  Ref<ui::Button> closeButton;

  /// The player closes the advert (the close control calls it).
  void Close();
  /// Shows the time left and enables the close control once it is up.
  void Refresh();
  void Update() override;
  void OnDestroy() override;
};

}  // namespace engine::sdk
