#pragma once
// OfflineProvider: the default platform back end. It talks to no network and
// needs no registration data, so the game runs the same on a developer's
// machine and on the build server.
//
// The signed-in account is kept in the data directory, in its own file
// (kAccountFileName, replaced atomically), holding the identity members only:
// tokens are minted afresh for each session, so nothing secret rests on disk.
// An unreadable or garbled file logs one warning and counts as signed out.
//
// Login shows a sign-in prompt: in the window a panel with "sign in" and
// "cancel" controls in the live scene; headless (or with no live scene, or
// with OfflineSettings::loginAnswered) the answer comes from OfflineSettings::login. Compliance answers every start
// with OfflineSettings::complianceCode. An advert shows a stand-in (a
// full-screen panel with a countdown and a close control in the window; headless
// it closes after adSeconds of real time); it holds the "advert" pause while
// it shows (engine::Time), so game time stops and resumes when it closes
// unless another source still holds a pause.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/sdk/Provider.h"

namespace engine::sdk {

class OfflineProvider final : public Provider, public std::enable_shared_from_this<OfflineProvider> {
 public:
  static constexpr const char* kAccountFileName = "OfflineAccount.json";

  explicit OfflineProvider(OfflineSettings settings = {});
  ~OfflineProvider() override;

  const OfflineSettings& Settings() const { return settings_; }
  /// Where the signed-in account is kept.
  static std::filesystem::path AccountPath();
  /// True while the sign-in prompt or the advert stand-in waits for the player.
  bool PromptShowing() const { return pendingLogin_ != nullptr; }
  bool AdShowing() const { return ad_ != nullptr; }

  // Provider.
  std::string Name() const override { return "offline"; }
  bool Initialise(const StartupSettings& settings, const std::vector<ModuleSettings>& modules,
                  std::string* error) override;
  void CurrentAccount(std::function<void(AccountQuery)> done) override;
  void Login(const std::vector<std::string>& scopes, std::function<void(LoginResult)> done) override;
  void Logout() override;
  void StartCompliance(const std::string& unionId, std::function<void(int, std::string)> report) override;
  void LoadRewardedAd() override;
  bool ShowRewardedAd(std::function<void()> closed) override;
  void Shutdown() override;

  // Answers of the window stand-ins; `serial` names the prompt or advert
  // answered, so a late answer to an older one does nothing.
  void AnswerPrompt(uint64_t serial, bool signIn);
  void PromptGone(uint64_t serial);
  void CloseAd(uint64_t serial);
  void AdGone(uint64_t serial);
  uint64_t PromptSerial() const { return promptSerial_; }
  uint64_t AdSerial() const { return adSerial_; }

 private:
  struct AdShow {
    std::function<void()> closed;
  };

  void Notice(const std::string& line) const;
  void EnsureLoaded();
  void SignIn(const std::vector<std::string>& scopes);
  void AnswerPending(bool signIn);
  void FinishLogin(LoginResult result);
  void CloseCurrentAd();
  bool ShowPromptInScene();
  bool ShowAdInScene();

  OfflineSettings settings_;
  bool enableLog_ = false;
  bool loaded_ = false;
  std::optional<Account> account_;
  std::function<void(LoginResult)> pendingLogin_;
  std::vector<std::string> pendingScopes_;
  Ref<GameObject> prompt_;
  uint64_t promptSerial_ = 0;
  std::unique_ptr<AdShow> ad_;
  uint64_t adSerial_ = 0;  // tells a stale headless close from the current advert's
  Ref<GameObject> standIn_;
};

}  // namespace engine::sdk
