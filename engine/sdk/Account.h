#pragma once
// Account: a signed-in platform account, as the login service hands it out.
//
// Identity members (openId, unionId, name, avatar) are safe to show. The token
// members are secrets: never log them, never write them where a person reads
// them. ToJson gives the account's full text form (the "account as JSON"
// operation), secrets included; callers that log it redact it first.
// AccountFromJson accepts what ToJson wrote; missing members read as empty and a
// member of the wrong type makes it fail (nullopt, with `error`).
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Json.h"

namespace engine::sdk {

struct Account {
  std::string openId;    // this game's identifier of the player
  std::string unionId;   // the player's identifier across the publisher's games
  std::string name;      // display name
  std::string avatar;    // picture address, may be empty
  std::string accessToken;   // secret
  std::string refreshToken;  // secret
  std::string tokenType = "bearer";
  std::vector<std::string> scopes;

  bool operator==(const Account&) const = default;
};

/// The full text form, secrets included.
Json ToJson(const Account& account);
std::optional<Account> AccountFromJson(const Json& json, std::string* error = nullptr);

}  // namespace engine::sdk
