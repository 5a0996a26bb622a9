/*
 * Forwards account requests to the ready provider and brings the answers back through the
 * main-thread queue. The callback forms do the work; the awaitable forms wrap them in an Async, so
 * they start on co_await. A missing provider is answered through the same queue, so `done` does
 * not run inside the call that asked.
 */
#include "engine/sdk/LoginService.h"

#include "engine/core/Json.h"
#include "engine/sdk/Platform.h"

namespace engine::sdk {

LoginService& LoginService::Get() {
  static LoginService service;
  return service;
}

void LoginService::CurrentAccount(std::function<void(AccountQuery)> done) {
  Platform& platform = Platform::Get();
  // Read before the request goes out, so the answer carries the generation it was asked under even
  // if the platform changes while the provider works.
  const uint64_t generation = platform.Generation();
  Provider* provider = platform.Ready();
  if (!provider) {
    // Not initialised: nobody can be signed in.
    Platform::PostToMain(generation, [done = std::move(done)] { done(AccountQuery{}); });
    return;
  }
  provider->CurrentAccount([generation, done = std::move(done)](AccountQuery q) {
    Platform::PostToMain(generation, [done, q = std::move(q)]() mutable { done(std::move(q)); });
  });
}

Async<AccountQuery> LoginService::CurrentAccount() {
  return Async<AccountQuery>([this](Async<AccountQuery>::Callback cb) { CurrentAccount(std::move(cb)); });
}

void LoginService::Login(std::vector<std::string> scopes, std::function<void(LoginResult)> done) {
  Platform& platform = Platform::Get();
  const uint64_t generation = platform.Generation();
  Provider* provider = platform.Ready();
  if (!provider) {
    Platform::PostToMain(generation, [done = std::move(done)] {
      done(LoginResult{LoginStatus::Failed, "the SDK is not initialised"});
    });
    return;
  }
  provider->Login(scopes, [generation, done = std::move(done)](LoginResult r) {
    Platform::PostToMain(generation, [done, r = std::move(r)]() mutable { done(std::move(r)); });
  });
}

Async<LoginResult> LoginService::Login(std::vector<std::string> scopes) {
  // The scopes move into the starter because it runs at co_await, after this function has
  // returned. Login gets a copy of them.
  return Async<LoginResult>([this, scopes = std::move(scopes)](Async<LoginResult>::Callback cb) {
    Login(scopes, std::move(cb));
  });
}

std::string LoginService::AccountToJson(const Account& account) const { return DumpJson(ToJson(account)); }

void LoginService::Logout() {
  if (Provider* provider = Platform::Get().Ready()) provider->Logout();
}

}  // namespace engine::sdk
