/*
 * Picks the language of the interface's strings and keeps the choice as one member of a JSON
 * settings file. At start a forced value wins over the file and the file over the environment; a
 * later switch takes effect first and is written out after. g_decided links these paths: once a
 * start choice or a switch has set it, the browser's locale is ignored.
 */
#include "app/program/Language.h"

#include <system_error>

#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace brindle {
namespace {

// Set when --lang or the settings file decided: a browser's language then changes nothing.
bool g_decided = false;

constexpr size_t kMaxSettingsBytes = 64u << 10;

}  // namespace

std::optional<engine::strings::Language> SavedLanguage(const std::filesystem::path& settingsFile) {
  std::error_code ec;
  // With the error_code form a failed lookup does not throw; it counts as no file, so the next
  // source decides.
  if (!std::filesystem::exists(settingsFile, ec)) return std::nullopt;
  std::string why;
  auto text = engine::ReadFile(settingsFile, kMaxSettingsBytes, &why);
  if (!text) return std::nullopt;  // the sound settings report an unreadable file
  auto json = engine::ParseJson(*text, &why);
  if (!json || !json->is_object() || !json->contains("language")) return std::nullopt;
  const auto& value = (*json)["language"];
  if (value.is_string()) {
    if (auto language = engine::strings::ParseCode(value.get<std::string>())) return language;
  }
  engine::Log::Warning("brindle: " + settingsFile.string() + ": language: expected \"zh\" or \"en\"");
  return std::nullopt;
}

void ChooseLanguage(std::optional<engine::strings::Language> forced, const std::filesystem::path& settingsFile) {
  std::optional<engine::strings::Language> chosen = forced ? forced : SavedLanguage(settingsFile);
  // Stays false when only the environment decides, so UseBrowserLocale may still replace that
  // guess.
  g_decided = chosen.has_value();
  engine::strings::SetLanguage(chosen ? *chosen : engine::strings::FromEnvironment());
}

bool SaveLanguage(const std::filesystem::path& settingsFile, engine::strings::Language language, std::string* error) {
  engine::Json j = engine::Json::object();
  std::error_code ec;
  if (std::filesystem::exists(settingsFile, ec)) {
    std::string why;
    if (auto text = engine::ReadFile(settingsFile, kMaxSettingsBytes, &why)) {
      // Only a parsed object replaces the empty one, so the assignment below works on an object
      // and the other members survive the rewrite.
      if (auto parsed = engine::ParseJson(*text, &why); parsed && parsed->is_object()) j = std::move(*parsed);
    }
  }
  j["language"] = std::string(engine::strings::Code(language));
  return engine::WriteFileAtomic(settingsFile, engine::DumpJson(j), false, error);
}

bool SwitchLanguage(engine::strings::Language language, std::string* error) {
  engine::strings::SetLanguage(language);
  g_decided = true;
  std::string dirError;
  const auto dir = engine::Paths::DataDir(&dirError);
  if (!dirError.empty()) {
    if (error) *error = dirError;
    return false;
  }
  return SaveLanguage(dir / kSettingsFileName, language, error);
}

void UseBrowserLocale(std::string_view locale) {
  if (g_decided) return;
  engine::strings::SetLanguage(engine::strings::FromLocale(locale));
}

}  // namespace brindle
