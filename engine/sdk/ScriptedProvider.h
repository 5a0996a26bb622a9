#pragma once
// ScriptedProvider: a platform back end that answers from a script, for tests
// and bots. It shows nothing: an advert stays up until CloseAd, and every
// other request is answered at once from `script`. It records what it was
// asked (counters and the last arguments) so a test can check the traffic.
// It keeps no registration data, only whether a token was handed over.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/sdk/Provider.h"

namespace engine::sdk {

class ScriptedProvider final : public Provider {
 public:
  struct Script {
    std::optional<Account> account;    // signed in at start
    LoginStatus loginAnswer = LoginStatus::Success;
    Account accountAfterLogin;         // who a successful login signs in
    std::string queryError;            // non-empty: every current-account query fails with it
    int complianceCode = 500;
    std::string complianceText = "scripted compliance result";
    bool adsAvailable = true;
    bool needsRegistration = false;    // behave like a networked provider
    bool refuseInitialise = false;
  };

  ScriptedProvider() = default;
  explicit ScriptedProvider(Script s) : script(std::move(s)) {}

  Script script;

  // What the provider was asked.
  int initialiseCount = 0;
  bool receivedToken = false;
  std::optional<ComplianceSettings> complianceSettings;
  int accountQueries = 0;
  int loginPrompts = 0;
  std::vector<std::string> lastScopes;
  int logouts = 0;
  std::vector<std::string> complianceStarts;  // union identifiers, in order
  int adLoads = 0;
  int adShows = 0;

  bool AdOpen() const { return static_cast<bool>(adClosed_); }
  /// The player closes the advert that is up (if any).
  void CloseAd();

  // Provider.
  std::string Name() const override { return "scripted"; }
  bool NeedsRegistration() const override { return script.needsRegistration; }
  bool Initialise(const StartupSettings& settings, const std::vector<ModuleSettings>& modules,
                  std::string* error) override;
  void CurrentAccount(std::function<void(AccountQuery)> done) override;
  void Login(const std::vector<std::string>& scopes, std::function<void(LoginResult)> done) override;
  void Logout() override;
  void StartCompliance(const std::string& unionId, std::function<void(int, std::string)> report) override;
  void LoadRewardedAd() override { ++adLoads; }
  bool ShowRewardedAd(std::function<void()> closed) override;
  void Shutdown() override { adClosed_ = nullptr; }

 private:
  std::function<void()> adClosed_;
};

}  // namespace engine::sdk
