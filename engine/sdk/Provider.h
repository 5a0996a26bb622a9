#pragma once
// Provider: what a publishing-platform back end implements (the offline
// provider, a scripted one for tests, a networked one). The services call it
// on the main thread; it may answer at once or later, from any thread: the
// services carry every answer over to the main thread. A provider that never
// answers a request just drops the callback.
#include <functional>
#include <string>
#include <vector>

#include "engine/sdk/LoginService.h"
#include "engine/sdk/Sdk.h"

namespace engine::sdk {

class Provider {
 public:
  virtual ~Provider() = default;

  /// Short name for log lines ("offline").
  virtual std::string Name() const = 0;
  /// True for a provider that talks to the platform and so needs the client
  /// identifier and token.
  virtual bool NeedsRegistration() const { return false; }
  /// Called by sdk::Initialise once the registration data passed its check.
  /// Keep only what is needed of `settings`; false with `error` to refuse.
  virtual bool Initialise(const StartupSettings& settings, const std::vector<ModuleSettings>& modules,
                          std::string* error) = 0;

  virtual void CurrentAccount(std::function<void(AccountQuery)> done) = 0;
  virtual void Login(const std::vector<std::string>& scopes, std::function<void(LoginResult)> done) = 0;
  virtual void Logout() = 0;

  /// Reports each result of the check through `report`.
  virtual void StartCompliance(const std::string& unionId, std::function<void(int, std::string)> report) = 0;

  virtual void LoadRewardedAd() = 0;
  /// Shows an advert; `closed` runs once when the player closes it. False
  /// when no advert is available (`closed` is then dropped).
  virtual bool ShowRewardedAd(std::function<void()> closed) = 0;

  /// The provider is being replaced or reset: drop pending work, close what it shows.
  virtual void Shutdown() {}
};

}  // namespace engine::sdk
