/*
 * Answers requests straight from the script, running the callback before the call returns, and
 * counts them as it goes. Login and Logout rewrite the scripted account, so later account queries
 * follow the session. Adverts are the exception: the close callback is held until CloseAd or
 * Shutdown.
 */
#include "engine/sdk/ScriptedProvider.h"

namespace engine::sdk {

bool ScriptedProvider::Initialise(const StartupSettings& settings, const std::vector<ModuleSettings>& modules,
                                  std::string* error) {
  ++initialiseCount;
  receivedToken = !settings.clientToken.empty();
  // Recorded before the refusal below, so a test can inspect what a refused start was given.
  for (const ModuleSettings& m : modules) {
    if (const auto* c = std::get_if<ComplianceSettings>(&m)) complianceSettings = *c;
  }
  if (script.refuseInitialise) {
    if (error) *error = "scripted refusal";
    return false;
  }
  return true;
}

void ScriptedProvider::CurrentAccount(std::function<void(AccountQuery)> done) {
  ++accountQueries;
  AccountQuery q;
  q.error = script.queryError;
  // A scripted error leaves the account empty, even when one is signed in.
  if (q.error.empty()) q.account = script.account;
  done(std::move(q));
}

void ScriptedProvider::Login(const std::vector<std::string>& scopes, std::function<void(LoginResult)> done) {
  ++loginPrompts;
  lastScopes = scopes;
  LoginResult r;
  r.status = script.loginAnswer;
  if (r.status == LoginStatus::Success) {
    script.account = script.accountAfterLogin;
  } else if (r.status == LoginStatus::Failed) {
    r.error = "scripted failure";
  }
  done(std::move(r));
}

void ScriptedProvider::Logout() {
  ++logouts;
  script.account.reset();
}

void ScriptedProvider::StartCompliance(const std::string& unionId, std::function<void(int, std::string)> report) {
  complianceStarts.push_back(unionId);
  report(script.complianceCode, script.complianceText);
}

bool ScriptedProvider::ShowRewardedAd(std::function<void()> closed) {
  ++adShows;
  // One advert at a time: a second show is refused while a callback is held, though adShows has
  // already counted it.
  if (!script.adsAvailable || adClosed_) return false;
  adClosed_ = std::move(closed);
  return true;
}

void ScriptedProvider::CloseAd() {
  // Emptied before the call, so a callback that shows another advert finds the slot free and its
  // new callback is kept.
  std::function<void()> closed = std::exchange(adClosed_, nullptr);
  if (closed) closed();
}

}  // namespace engine::sdk
