#pragma once
// The player's language: chosen at start from --lang, else the choice kept in
// the settings file ("language": "zh" or "en"), else the system's locale
// (LC_ALL, LC_MESSAGES, LANG: zh* is Chinese, anything else English). The
// settings panel switches it while the game runs (SwitchLanguage), and the web
// build hands in the browser's language (UseBrowserLocale).
//
// The settings file is shared with the sound settings; each keeps its own
// members and leaves the others as they are.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/StringTable.h"

namespace brindle {

/// The settings file in the data directory (the same file as AudioSettings::kFileName).
inline constexpr const char* kSettingsFileName = "audio.json";

/// The "language" member of `settingsFile`; nullopt when absent, unreadable or not "zh"/"en" (logged).
std::optional<engine::strings::Language> SavedLanguage(const std::filesystem::path& settingsFile);

/// Sets the language at start: `forced` (--lang), else the saved choice, else the environment.
void ChooseLanguage(std::optional<engine::strings::Language> forced, const std::filesystem::path& settingsFile);

/// Switches the interface to `language` now and keeps the choice in the data
/// directory's settings file; false (with `error`) when the file cannot be
/// written, the switch itself still holds for this run.
bool SwitchLanguage(engine::strings::Language language, std::string* error = nullptr);

/// The browser's language ("zh-CN", "en-US", ...): followed unless --lang or a saved choice decided.
void UseBrowserLocale(std::string_view locale);

/// Writes `"language": code` into the settings file, keeping its other members.
bool SaveLanguage(const std::filesystem::path& settingsFile, engine::strings::Language language,
                  std::string* error = nullptr);

}  // namespace brindle
