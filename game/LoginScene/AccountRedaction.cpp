/*
 * Parses the account's JSON, walks it in place removing members by name, and writes out what is
 * left. A name is judged in two steps: its split words are compared with a list of whole words,
 * then the lowercased name is searched for fragments that count wherever they sit.
 */
#include "game/LoginScene/AccountRedaction.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "engine/core/Json.h"

namespace Brindle {

namespace {

// Words of a member name, lowercased: "accessToken" -> access, token;
// "mac_key" -> mac, key; "APIKey" -> api, key.
std::vector<std::string> Words(std::string_view name) {
  std::vector<std::string> words;
  std::string current;
  auto flush = [&] {
    if (!current.empty()) words.push_back(std::exchange(current, {}));
  };
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (!std::isalnum(c)) {
      flush();
      continue;
    }
    if (std::isupper(c) && !current.empty()) {
      const bool prevLower = std::islower(static_cast<unsigned char>(name[i - 1])) ||
                             std::isdigit(static_cast<unsigned char>(name[i - 1]));
      const bool nextLower = i + 1 < name.size() && std::islower(static_cast<unsigned char>(name[i + 1]));
      if (prevLower || nextLower) flush();
    }
    current.push_back(static_cast<char>(std::tolower(c)));
  }
  flush();
  return words;
}

// Compared with complete words only, so short entries such as "key" do not catch "monkey", nor
// "auth" catch "author".
constexpr std::array<std::string_view, 20> kSecretWords = {
    "token",      "tokens",  "secret",   "secrets",     "password",    "passwd",  "pwd",
    "key",        "keys",    "mac",      "kid",         "signature",   "sig",     "credential",
    "credentials", "auth",   "authorization", "cookie", "session",     "otp"};

// Whole-name fragments that are secret even when glued to other words
// ("accesstoken", "apikey").
constexpr std::array<std::string_view, 4> kSecretFragments = {"token", "secret", "password", "apikey"};

// Erasing a member drops its whole subtree unvisited. erase() returns the next position, so the
// iterator is stepped by hand only past members that stay.
void Redact(engine::Json& j) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end();) {
      if (IsSecretMemberName(it.key())) {
        it = j.erase(it);
      } else {
        Redact(it.value());
        ++it;
      }
    }
  } else if (j.is_array()) {
    for (auto& v : j) Redact(v);
  }
}

}  // namespace

bool IsSecretMemberName(std::string_view name) {
  for (const std::string& w : Words(name)) {
    if (std::find(kSecretWords.begin(), kSecretWords.end(), w) != kSecretWords.end()) return true;
  }
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (std::string_view f : kSecretFragments) {
    if (lower.find(f) != std::string::npos) return true;
  }
  return false;
}

std::string RedactAccountJson(std::string_view json) {
  std::optional<engine::Json> parsed = engine::ParseJson(json);
  if (!parsed) return "{}";
  Redact(*parsed);
  return engine::DumpJson(*parsed);
}

}  // namespace Brindle
