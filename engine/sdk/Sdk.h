#pragma once
// Sdk: the publishing-platform services the game stands on (login, age
// compliance, rewarded adverts), behind one front door.
//
// Initialise once with StartupSettings and a list of module settings; then use
// the single shared services (LoginService::Get(), ComplianceService::Get(),
// RewardedAds::Get()). Every asynchronous result resumes on the main thread, in
// the routine phase of a later frame, never on another thread. Nothing here
// throws; a service used before a successful initialisation answers "nobody
// signed in", "login failed", or never calls back (adverts, compliance).
//
// Registration data: the offline provider (the default) talks to no platform
// and needs no client identifier or token. The form of both values is checked
// when either is supplied or when the selected provider talks to a platform
// (Provider::NeedsRegistration); a missing or malformed value leaves the SDK
// uninitialised and logs one line naming the setting, never its value. The
// values are handed to the provider and not kept here; callers wipe their copy
// with WipeSecret once Initialise returns.
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::sdk {

class Provider;

enum class Region { Global, MainlandChina };
enum class Language { Default, SimplifiedChinese, TraditionalChinese, English };

/// Core start-up settings. Zero/empty values are the SDK's defaults.
struct StartupSettings {
  std::string clientId;     // 18 lowercase letters and digits (registration data)
  std::string clientToken;  // 40 letters and digits (registration data, secret)
  bool enableLog = false;   // the provider's own notices in the engine log
  Region region = Region::Global;
  Language language = Language::Default;
};

/// Settings of the age-compliance module.
struct ComplianceSettings {
  bool showSwitchAccount = false;  // the compliance dialog offers "switch account"
  bool useAgeRange = false;        // results carry the player's age range
};

/// One options record per optional module handed to Initialise.
using ModuleSettings = std::variant<ComplianceSettings>;

/// How the offline provider answers (filled from the command line).
struct OfflineSettings {
  std::string login = "success";  // headless prompt answer: "success", "cancel" or "fail"
  bool loginAnswered = false;     // true: `login` answers in the window too (no sign-in prompt)
  int complianceCode = 500;       // code every compliance start reports
  float adSeconds = 5.0f;         // real seconds a headless advert stand-in stays up
  bool adsAvailable = true;       // false: every advert is unavailable
  bool headless = true;           // false: prompts and adverts are shown as UI in the live scene
};

/// Selects the offline provider (the default) with these answers. Call before
/// Initialise; a later call drops the initialisation.
void UseOfflineProvider(const OfflineSettings& settings);
/// Selects another provider (scripted tests, a networked platform). Same rule.
void UseProvider(std::shared_ptr<Provider> provider);

/// Initialises the selected provider. False (and one error line) when the
/// registration data is missing or malformed or the provider refuses.
bool Initialise(const StartupSettings& settings, const std::vector<ModuleSettings>& modules);
/// True after a successful Initialise.
bool IsInitialised();

/// 18 characters, each a lowercase ASCII letter or a digit.
bool IsWellFormedClientId(std::string_view id);
/// 40 characters, each an ASCII letter or a digit.
bool IsWellFormedClientToken(std::string_view token);

/// Overwrites the characters of `secret`, then empties it and drops its buffer.
void WipeSecret(std::string& secret);

/// Back to the state of a fresh process: offline provider with default answers,
/// not initialised, no listener, no pending advert callback. For tests; drops
/// every pending asynchronous wait without resuming it.
void ResetForTests();

}  // namespace engine::sdk
