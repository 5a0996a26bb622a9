#pragma once
// RedactAccountJson: the account's JSON text with every secret member removed,
// at any depth, so it can go to the log. A member is secret when a word of
// its name is token-like (token, secret, password, key, mac, kid, signature,
// credential, auth, cookie, session, ...), in camelCase, snake_case or
// kebab-case alike. Text that is not valid JSON cannot be checked and comes
// back as "{}": nothing unverified reaches the log.
#include <string>
#include <string_view>

namespace Brindle {

std::string RedactAccountJson(std::string_view json);
/// True when a member of this name must not be logged.
bool IsSecretMemberName(std::string_view name);

}  // namespace Brindle
