#pragma once
// The player's language and the on-screen texts in it: one flat JSON table per
// language (assets/strings/en.json, zh.json), {"key": "text", ...}, every
// on-screen text looked up by its key. Log lines are not in the tables: they
// read the same in every language.
//
// A text may hold {0}, {1}, ... which Format fills from its arguments. A key
// missing from the Chinese table falls back to English (one log line at load);
// a key missing from both reads as the key itself, so it shows, and the tests
// catch it. Version() changes whenever the language or the tables change, so a
// label that keeps its key (ui::Text::SetKey) follows a switch on its next draw.
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::strings {

enum class Language { English, Chinese };

inline constexpr Language kLanguages[] = {Language::English, Language::Chinese};

/// "en" or "zh": the flag value, the settings value and the table's file name.
std::string_view Code(Language language);
/// "en" / "zh" (any case) to a language; nullopt for anything else.
std::optional<Language> ParseCode(std::string_view code);
/// A POSIX or browser locale ("zh_CN.UTF-8", "zh-TW", "en-US", "C"): zh* is Chinese, the rest English.
Language FromLocale(std::string_view locale);
/// The language of the environment's locale: the first set of LC_ALL, LC_MESSAGES, LANG.
Language FromEnvironment();

/// Reads `<dir>/en.json` and `<dir>/zh.json`; false with one message naming the
/// file and the problem (nothing changes then).
bool Load(const std::filesystem::path& dir, std::string* error);
bool IsLoaded();
/// Forgets the tables and goes back to English (tests).
void Reset();

Language Current();
void SetLanguage(Language language);
uint32_t Version();

/// The text of `key` in the current language (the key itself when no table has it).
const std::string& Get(std::string_view key);
/// Get(key) with {0}, {1}, ... replaced by `args`.
std::string Format(std::string_view key, const std::vector<std::string>& args);
/// Fills the placeholders of `pattern` (exposed for tests and callers that hold a pattern).
std::string FillPlaceholders(std::string_view pattern, const std::vector<std::string>& args);
bool Has(std::string_view key);

/// The table of `language` as read from its file (no fallback), for tests and the font check.
const std::map<std::string, std::string, std::less<>>& Table(Language language);

}  // namespace engine::strings
