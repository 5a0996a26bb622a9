/*
 * Passes the player's answer or the panel's destruction, with the login's serial, to a living
 * provider.
 */
#include "engine/sdk/SignInPrompt.h"

#include "engine/sdk/OfflineProvider.h"

namespace engine::sdk {

void SignInPrompt::Answer(bool signIn) {
  if (auto p = provider.lock()) p->AnswerPrompt(serial, signIn);
}

void SignInPrompt::OnDestroy() {
  if (auto p = provider.lock()) p->PromptGone(serial);
}

}  // namespace engine::sdk
