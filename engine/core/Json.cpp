/*
 * Turns JSON values into text and back, reporting malformed text through a return value; ParseJson
 * measures the bracket depth before it hands the text to the library.
 */
#include "engine/core/Json.h"

namespace engine {

std::string DumpJson(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

namespace {
// Depth of brackets outside strings; -1 if it exceeds maxDepth.
int NestingDepth(std::string_view text, int maxDepth) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  bool escape = false;
  for (char ch : text) {
    // Brackets inside strings do not count: {"a":"[["} has depth 1. An escaped quote does not end
    // the string.
    if (inString) {
      if (escape) {
        escape = false;
      } else if (ch == '\\') {
        escape = true;
      } else if (ch == '"') {
        inString = false;
      }
      continue;
    }
    if (ch == '"') {
      inString = true;
    } else if (ch == '[' || ch == '{') {
      if (++depth > maxDepth) return -1;
      deepest = std::max(deepest, depth);
    } else if (ch == ']' || ch == '}') {
      // Unbalanced text may take this below zero; the parser is left to report it.
      --depth;
    }
  }
  return deepest;
}
}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string* error, int maxDepth) {
  if (NestingDepth(text, maxDepth) < 0) {
    if (error) *error = "nested deeper than " + std::to_string(maxDepth) + " levels";
    return std::nullopt;
  }
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

}  // namespace engine
