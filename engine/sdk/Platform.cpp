/*
 * Owns the current provider and gates access to it: Ready() yields it only after Initialise has
 * passed both the registration check and the provider's own acceptance. Replacing the provider
 * undoes that and advances the generation number, which PostToMain compares before running a
 * queued callback. Services therefore capture the generation when they make a request and hand it
 * back with the answer.
 */
#include "engine/sdk/Platform.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Log.h"
#include "engine/sdk/ComplianceService.h"
#include "engine/sdk/OfflineProvider.h"
#include "engine/sdk/RewardedAds.h"

namespace engine::sdk {

Platform& Platform::Get() {
  static Platform platform;
  return platform;
}

// Starting with a provider, and replacing null in UseProvider, keeps provider_ non-null, which
// CurrentProvider relies on when it dereferences it.
Platform::Platform() : provider_(std::make_shared<OfflineProvider>()) {}

void Platform::UseProvider(std::shared_ptr<Provider> provider) {
  if (!provider) provider = std::make_shared<OfflineProvider>();
  // Shut the old one down before the new generation starts, so whatever it
  // still delivers is stale.
  std::shared_ptr<Provider> old = std::exchange(provider_, std::move(provider));
  if (old) old->Shutdown();
  initialised_ = false;
  compliance_ = {};
  // A callback captured under generation 1 finds 2 here and is dropped.
  ++generation_;
  // The old advert's close is now stale and will not reach RewardedAds. Without this reset its
  // showing flag could stay set, and each later Play would only swap the callback.
  RewardedAds::Get().Reset();
}

namespace {

// Names the wrong settings without their values.
std::string RegistrationProblem(const StartupSettings& s) {
  auto describe = [](const std::string& value, bool wellFormed, const char* what, const char* macro,
                     const char* form) -> std::string {
    // An empty result means the value is fine; the caller joins whatever is left, so two bad
    // values are reported in one line.
    if (wellFormed) return {};
    std::string line = std::string("the ") + what + " (" + macro + ") is ";
    line += value.empty() ? "missing" : "malformed";
    line += std::string(": it must be ") + form;
    return line;
  };
  std::string id = describe(s.clientId, IsWellFormedClientId(s.clientId), "client identifier",
                            "BRINDLE_CLIENT_ID", "18 lowercase letters and digits");
  std::string token = describe(s.clientToken, IsWellFormedClientToken(s.clientToken), "client token",
                               "BRINDLE_CLIENT_TOKEN", "40 letters and digits");
  if (!id.empty() && !token.empty()) return id + "; " + token;
  return id.empty() ? token : id;
}

}  // namespace

bool Platform::Initialise(const StartupSettings& settings, const std::vector<ModuleSettings>& modules) {
  // Cleared first, so a failed repeat call leaves the platform unavailable instead of running on
  // the earlier success.
  initialised_ = false;
  compliance_ = {};
  // Registration data is checked when someone supplied it (a wrong value is a
  // build mistake worth hearing about) or when the provider needs it.
  const bool supplied = !settings.clientId.empty() || !settings.clientToken.empty();
  // Two empty values skip the check for a provider that needs no registration; filling in just one
  // triggers it, and the other is then reported as missing.
  if (supplied || provider_->NeedsRegistration()) {
    std::string problem = RegistrationProblem(settings);
    if (!problem.empty()) {
      Log::Error("SDK not initialised: " + problem + ". Login, compliance and adverts are unavailable.");
      return false;
    }
  }
  std::string error;
  if (!provider_->Initialise(settings, modules, &error)) {
    Log::Error("SDK not initialised: the " + provider_->Name() + " provider refused: " +
               (error.empty() ? std::string("no reason given") : error));
    return false;
  }
  for (const ModuleSettings& m : modules) {
    // If the list holds several compliance entries, the last one wins.
    if (const auto* c = std::get_if<ComplianceSettings>(&m)) compliance_ = *c;
  }
  initialised_ = true;
  if (provider_->NeedsRegistration()) {
    Log::Info("SDK initialised with the " + provider_->Name() + " provider");
  } else {
    Log::Info("SDK initialised with the " + provider_->Name() +
              " provider (no network, no platform registration needed)");
  }
  return true;
}

void Platform::PostToMain(uint64_t generation, std::function<void()> fn) {
  Runtime* engine = Runtime::TryGet();
  if (!engine) return;
  engine->GetScheduler().PostToMainThread([generation, fn = std::move(fn)] {
    // Compared when the task runs, not when it is posted, so a provider switch in between still
    // cancels it.
    if (Platform::Get().Generation() != generation) return;
    fn();
  });
}

void Platform::Reset() {
  // UseProvider also resets the adverts, leaving only compliance to clear here. The generation
  // moves forward and does not return to 1.
  UseProvider(std::make_shared<OfflineProvider>());
  ComplianceService::Get().Reset();
}

}  // namespace engine::sdk
