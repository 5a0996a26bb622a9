/*
 * Converts an Account to a JSON object and back. Writing copies each field to a member of the same
 * name; reading fills a fresh Account and stops at the first member of the wrong type, so the
 * caller gets a whole account or nullopt with one reason. Unknown members are ignored.
 */
#include "engine/sdk/Account.h"

namespace engine::sdk {

Json ToJson(const Account& account) {
  Json j = Json::object();
  j["openId"] = account.openId;
  j["unionId"] = account.unionId;
  j["name"] = account.name;
  j["avatar"] = account.avatar;
  j["accessToken"] = account.accessToken;
  j["refreshToken"] = account.refreshToken;
  j["tokenType"] = account.tokenType;
  j["scopes"] = account.scopes;
  return j;
}

namespace {

// A missing member is a success that leaves `out` untouched, so the caller's starting value
// decides what absence means. A JSON null is present but not a string, so it fails.
bool ReadString(const Json& j, const char* member, std::string& out, std::string* error) {
  auto it = j.find(member);
  if (it == j.end()) return true;
  if (!it->is_string()) {
    if (error) *error = std::string("member \"") + member + "\" is not a string";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

}  // namespace

std::optional<Account> AccountFromJson(const Json& json, std::string* error) {
  if (!json.is_object()) {
    if (error) *error = "the account is not a JSON object";
    return std::nullopt;
  }
  Account a;
  // A new Account starts as "bearer"; without this, JSON that lacks the member would read back
  // with a token type it never stated.
  a.tokenType.clear();
  if (!ReadString(json, "openId", a.openId, error) || !ReadString(json, "unionId", a.unionId, error) ||
      !ReadString(json, "name", a.name, error) || !ReadString(json, "avatar", a.avatar, error) ||
      !ReadString(json, "accessToken", a.accessToken, error) ||
      !ReadString(json, "refreshToken", a.refreshToken, error) ||
      !ReadString(json, "tokenType", a.tokenType, error)) {
    return std::nullopt;
  }
  if (auto it = json.find("scopes"); it != json.end()) {
    if (!it->is_array()) {
      if (error) *error = "member \"scopes\" is not an array";
      return std::nullopt;
    }
    for (const auto& s : *it) {
      if (!s.is_string()) {
        if (error) *error = "member \"scopes\" holds a value that is not a string";
        return std::nullopt;
      }
      a.scopes.push_back(s.get<std::string>());
    }
  }
  return a;
}

}  // namespace engine::sdk
