#pragma once
// LoginService: the platform account of the player (single shared object,
// process lifetime; reset with sdk::ResetForTests).
//
// CurrentAccount and Login are asynchronous: each has a callback form and an
// awaitable form (co_await inside an sdk::Task). Results always arrive on the
// main thread in the routine phase of a later frame, even when the provider
// answers at once or from another thread. Before a successful sdk::Initialise
// the current account is empty and every login fails. A result that was in
// flight when the provider changed or the SDK was reset is dropped.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/sdk/Account.h"
#include "engine/sdk/Async.h"

namespace engine::sdk {

/// Answer of a current-account query: an error, or the account (empty when
/// nobody is signed in).
struct AccountQuery {
  std::optional<Account> account;
  std::string error;  // non-empty when the query itself failed
  bool Failed() const { return !error.empty(); }
};

enum class LoginStatus { Success, Cancelled, Failed };

struct LoginResult {
  LoginStatus status = LoginStatus::Failed;
  std::string error;  // why it failed (never holds a secret)
};

class LoginService {
 public:
  static LoginService& Get();

  void CurrentAccount(std::function<void(AccountQuery)> done);
  Async<AccountQuery> CurrentAccount();

  /// Signs in asking for `scopes` (for example {"public_profile"}); may show
  /// the provider's sign-in prompt.
  void Login(std::vector<std::string> scopes, std::function<void(LoginResult)> done);
  Async<LoginResult> Login(std::vector<std::string> scopes);

  /// The account's full text form (compact JSON, secrets included).
  std::string AccountToJson(const Account& account) const;

  /// Signs the current account out. Nothing happens when nobody is signed in.
  void Logout();

 private:
  LoginService() = default;
};

}  // namespace engine::sdk
