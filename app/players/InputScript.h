#pragma once
// InputScript: one played run as data — the seed, the level, the record's
// starting coins and belt speed, the number of frames run, and every pointer
// event in the order it was queued, each stamped with the frame (0-based count
// of GameApp::Frame calls) before whose engine step it was queued. --record
// writes it, --replay feeds it back; the engine steps fixed 1/60 s, so the same
// script on the same seed reproduces the run exactly. Event positions are
// pixels of the recorded screen (`screen`, which a replay takes on), and a run
// that showed the platform's prompts and adverts as panels in the scene (a
// window run) says so (`promptsShown`), so its replay shows them too and the
// recorded taps on them land on them again.
// Load checks everything (readable, JSON, field types, frames >= 0 and never
// decreasing, finite coordinates) and refuses with one message naming the file
// and the fault; it never throws.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/input/Input.h"

namespace brindle {

struct ScriptEvent {
  int64_t frame = 0;
  engine::PointerEvent pointer;
};

class InputScript {
 public:
  uint64_t seed = 0;
  int level = 1;
  std::optional<double> totalMoney;     // the record's coins when the level started
  std::optional<double> conveyorSpeed;  // the record's belt speed when the level started
  std::optional<int64_t> frames;        // frames the recorded run lasted
  std::optional<engine::Vec2> screen;   // screen size in pixels the events were made on
  bool promptsShown = false;            // prompts and adverts were panels in the scene
  std::vector<ScriptEvent> events;

  engine::Json ToJson() const;
  /// Fills `out` from `json`; false with `error` (no file name) on the first fault.
  static bool FromJson(const engine::Json& json, InputScript& out, std::string* error);

  /// Writes the script as one JSON document (atomically); false with `error`.
  bool Save(const std::filesystem::path& path, std::string* error) const;
  /// Reads and checks a script file; false with one message in `error`.
  static bool Load(const std::filesystem::path& path, InputScript& out, std::string* error);

  /// "down", "up", "move".
  static const char* ActionName(engine::PointerAction action);
};

}  // namespace brindle
