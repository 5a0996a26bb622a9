#pragma once
// Platform: the SDK's process-wide state (the selected provider and whether it
// is initialised), behind the functions of Sdk.h. Single shared object,
// process lifetime; main thread only, except PostToMain.
//
// Every provider change or reset starts a new generation; results posted under
// an older generation are dropped when they reach the main thread, so a test
// or a provider switch never receives a stale answer.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/sdk/Provider.h"
#include "engine/sdk/Sdk.h"

namespace engine::sdk {

class Platform {
 public:
  static Platform& Get();

  void UseProvider(std::shared_ptr<Provider> provider);
  Provider& CurrentProvider() { return *provider_; }
  bool Initialise(const StartupSettings& settings, const std::vector<ModuleSettings>& modules);
  bool IsInitialised() const { return initialised_; }
  /// The provider once initialised, else nullptr.
  Provider* Ready() { return initialised_ ? provider_.get() : nullptr; }
  /// The compliance module's settings of the last Initialise (defaults without one).
  const ComplianceSettings& Compliance() const { return compliance_; }

  uint64_t Generation() const { return generation_; }
  /// Runs `fn` on the main thread inside a later frame unless the generation
  /// has changed by then; dropped when no engine exists. Any thread.
  static void PostToMain(uint64_t generation, std::function<void()> fn);

  void Reset();

 private:
  Platform();
  std::shared_ptr<Provider> provider_;
  bool initialised_ = false;
  ComplianceSettings compliance_;
  uint64_t generation_ = 1;
};

}  // namespace engine::sdk
