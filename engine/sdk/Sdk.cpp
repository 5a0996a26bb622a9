/*
 * Forwards provider choice, start-up and reset to the one shared Platform object, so this code
 * holds no state of its own. The remaining functions work without that object: two check the form
 * of registration values, and one erases a secret from memory.
 */
#include "engine/sdk/Sdk.h"

#include <algorithm>

#include "engine/sdk/OfflineProvider.h"
#include "engine/sdk/Platform.h"

namespace engine::sdk {

void UseOfflineProvider(const OfflineSettings& settings) {
  Platform::Get().UseProvider(std::make_shared<OfflineProvider>(settings));
}

void UseProvider(std::shared_ptr<Provider> provider) { Platform::Get().UseProvider(std::move(provider)); }

bool Initialise(const StartupSettings& settings, const std::vector<ModuleSettings>& modules) {
  return Platform::Get().Initialise(settings, modules);
}

bool IsInitialised() { return Platform::Get().IsInitialised(); }

namespace {
// Compares ASCII ranges directly, so the answer does not depend on the locale.
bool IsLowerOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool IsAlnum(char c) { return IsLowerOrDigit(c) || (c >= 'A' && c <= 'Z'); }
}  // namespace

bool IsWellFormedClientId(std::string_view id) {
  return id.size() == 18 && std::all_of(id.begin(), id.end(), IsLowerOrDigit);
}

bool IsWellFormedClientToken(std::string_view token) {
  return token.size() == 40 && std::all_of(token.begin(), token.end(), IsAlnum);
}

void WipeSecret(std::string& secret) {
  // Volatile writes so the compiler cannot drop them as dead stores.
  volatile char* p = secret.data();
  // Must run before clear(), which sets size() to 0 and would leave this loop nothing to
  // overwrite.
  for (size_t i = 0; i < secret.size(); ++i) p[i] = '\0';
  secret.clear();
  secret.shrink_to_fit();
}

void ResetForTests() { Platform::Get().Reset(); }

}  // namespace engine::sdk
