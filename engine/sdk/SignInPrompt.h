#pragma once
// SignInPrompt: the offline provider's sign-in panel in the live scene, with
// "sign in" and "cancel" controls. It answers the login that opened it; if
// the panel goes away unanswered (its scene is left), that login counts as
// cancelled. The provider is held weakly: a prompt outliving it does nothing.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"

namespace engine::sdk {

class OfflineProvider;

class SignInPrompt final : public Component {
 public:
  std::weak_ptr<OfflineProvider> provider;
  uint64_t serial = 0;  // which login this prompt answers

  /// The player's answer (the two controls call it).
  void Answer(bool signIn);
  void OnDestroy() override;
};

}  // namespace engine::sdk
