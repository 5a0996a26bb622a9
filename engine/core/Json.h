#pragma once
// JSON of records: nlohmann-json with members kept in insertion (declaration)
// order; Dump gives compact output (no spaces, no line breaks), UTF-8.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::ordered_json;

/// Compact one-line dump; invalid UTF-8 in strings is replaced, never thrown.
std::string DumpJson(const Json& j);

/// Parses `text`; nullopt with `error` on malformed input (never throws).
/// Nesting deeper than `maxDepth` is refused.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr, int maxDepth = 256);

}  // namespace engine
