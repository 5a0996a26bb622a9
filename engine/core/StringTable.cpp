/*
 * Keeps both language tables, the current language and a version number in one process-wide state,
 * and answers text lookups from it. Load parses the files into temporary tables and moves them
 * into the state once both have been read. Get looks in the current language's table, then in the
 * English one, then in a store of unknown keys; Format passes what it returns through
 * FillPlaceholders. Load, Reset and a real change of language raise the version, which is how
 * holders of a text learn to fetch it again.
 */
#include "engine/core/StringTable.h"

#include <array>
#include <cctype>
#include <cstdlib>

#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace engine::strings {
namespace {

using Table_ = std::map<std::string, std::string, std::less<>>;

struct State {
  // Slot 0 is English and slot 1 Chinese, as IndexOf maps them. Load, Get and Has also use these
  // numbers directly, so the order must not change alone.
  std::array<Table_, 2> tables;
  bool loaded = false;
  Language current = Language::English;
  // Starts at 1, so a reader that remembers 0 sees a change on its first check.
  uint32_t version = 1;
};

State& S() {
  static State s;
  return s;
}

size_t IndexOf(Language l) { return l == Language::Chinese ? 1 : 0; }

constexpr size_t kMaxTableBytes = 1u << 20;

// On failure `out` may already hold the entries read before the bad one, so the caller must pass a
// table it can throw away.
bool ReadTable(const std::filesystem::path& file, Table_& out, std::string* error) {
  std::string why;
  auto text = ReadFile(file, kMaxTableBytes, &why);
  if (!text) {
    if (error) *error = file.string() + ": " + why;
    return false;
  }
  auto json = ParseJson(*text, &why, 4);
  if (!json) {
    if (error) *error = file.string() + ": " + why;
    return false;
  }
  if (!json->is_object()) {
    if (error) *error = file.string() + ": expected an object of \"key\": \"text\" members";
    return false;
  }
  for (auto it = json->begin(); it != json->end(); ++it) {
    if (it.key().empty()) {
      if (error) *error = file.string() + ": an empty key";
      return false;
    }
    if (!it.value().is_string()) {
      if (error) *error = file.string() + ": " + it.key() + ": expected a string";
      return false;
    }
    out.emplace(it.key(), it.value().get<std::string>());
  }
  return true;
}

}  // namespace

std::string_view Code(Language language) { return language == Language::Chinese ? "zh" : "en"; }

std::optional<Language> ParseCode(std::string_view code) {
  std::string lower;
  // std::tolower is undefined for negative values other than EOF, hence the cast through unsigned
  // char for bytes above 127.
  for (char c : code) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  if (lower == "zh") return Language::Chinese;
  if (lower == "en") return Language::English;
  return std::nullopt;
}

Language FromLocale(std::string_view locale) {
  // The letters must end the language part: "zh" and "zh-TW" match, while "zho" has a letter in
  // third place and falls to English. The size tests come first so that no index runs past the
  // end.
  if (locale.size() >= 2 && std::tolower(static_cast<unsigned char>(locale[0])) == 'z' &&
      std::tolower(static_cast<unsigned char>(locale[1])) == 'h' &&
      (locale.size() == 2 || locale[2] == '_' || locale[2] == '-' || locale[2] == '.' || locale[2] == '@')) {
    return Language::Chinese;
  }
  return Language::English;
}

Language FromEnvironment() {
  // POSIX order: LC_ALL overrides LC_MESSAGES, which overrides LANG; an empty value is unset.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // The first non-empty variable decides alone: LC_ALL=C gives English even when LANG is
    // zh_CN.UTF-8.
    if (value && *value) return FromLocale(value);
  }
  return Language::English;
}

bool Load(const std::filesystem::path& dir, std::string* error) {
  std::array<Table_, 2> tables;
  for (Language l : kLanguages) {
    const auto file = dir / (std::string(Code(l)) + ".json");
    if (!ReadTable(file, tables[IndexOf(l)], error)) return false;
  }
  for (const auto& [key, text] : tables[0]) {
    if (!tables[1].count(key)) Log::Warning("brindle: strings: zh.json lacks \"" + key + "\"; English is shown");
  }
  State& s = S();
  // The old texts are destroyed here, so a reference that Get returned from a table must not be
  // kept across Load or Reset.
  s.tables = std::move(tables);
  s.loaded = true;
  ++s.version;
  return true;
}

bool IsLoaded() { return S().loaded; }

void Reset() {
  State& s = S();
  for (auto& t : s.tables) t.clear();
  s.loaded = false;
  s.current = Language::English;
  ++s.version;
}

Language Current() { return S().current; }

void SetLanguage(Language language) {
  State& s = S();
  // Setting the same language again leaves the version alone, so labels are not refreshed for
  // nothing.
  if (s.current == language) return;
  s.current = language;
  ++s.version;
}

uint32_t Version() { return S().version; }

const std::string& Get(std::string_view key) {
  State& s = S();
  const Table_& own = s.tables[IndexOf(s.current)];
  if (auto it = own.find(key); it != own.end()) return it->second;
  const Table_& english = s.tables[0];
  if (auto it = english.find(key); it != english.end()) return it->second;
  // Unknown: the key itself, kept so the reference stays valid.
  static Table_ unknown;
  // Map nodes do not move when others are added, so references returned earlier stay good. Each
  // distinct unknown key is stored once and Reset does not remove it.
  auto it = unknown.find(key);
  if (it == unknown.end()) it = unknown.emplace(std::string(key), std::string(key)).first;
  return it->second;
}

std::string FillPlaceholders(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{') {
      size_t close = pattern.find('}', i + 1);
      // Accepts one or two characters between the braces: for "{12}" close - i is 3, while "{}"
      // and "{123}" are copied as plain text.
      if (close != std::string_view::npos && close > i + 1 && close - i <= 3) {
        size_t n = 0;
        bool digits = true;
        for (size_t k = i + 1; k < close; ++k) {
          if (!std::isdigit(static_cast<unsigned char>(pattern[k]))) digits = false;
          else n = n * 10 + static_cast<size_t>(pattern[k] - '0');
        }
        // An index without an argument, such as {5} with two arguments, stays visible in the
        // output.
        if (digits && n < args.size()) {
          out += args[n];
          // The loop's ++i then steps past the brace. The inserted argument is not scanned again,
          // so braces inside it stay literal.
          i = close;
          continue;
        }
      }
    }
    out.push_back(pattern[i]);
  }
  return out;
}

std::string Format(std::string_view key, const std::vector<std::string>& args) {
  return FillPlaceholders(Get(key), args);
}

// Looks in both tables whatever the current language, so a key held only by the Chinese table
// counts even while Get, in English, returns the key itself.
bool Has(std::string_view key) {
  const State& s = S();
  return s.tables[0].count(key) > 0 || s.tables[1].count(key) > 0;
}

const std::map<std::string, std::string, std::less<>>& Table(Language language) {
  return S().tables[IndexOf(language)];
}

}  // namespace engine::strings
