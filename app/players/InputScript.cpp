/*
 * Converts a recorded run to and from JSON and checks it on the way in. Save goes through ToJson;
 * Load goes from ReadFile through ParseJson to FromJson and puts the path in front of whatever
 * reason a step gives. FromJson builds a local script and moves it into the caller's object after
 * the last check, so a refused file leaves that object as it was. The helpers report a fault by
 * filling the optional error string and returning false.
 */
#include "app/players/InputScript.h"

#include <cmath>
#include <limits>

#include "engine/core/FileIO.h"

namespace brindle {
namespace {

// Scripts are small; a file far beyond any real session is refused, not parsed.
constexpr size_t kMaxScriptBytes = 64u << 20;
// Far beyond any real display; a larger screen is a broken file.
constexpr double kMaxScreenPixels = 32768.0;

// Returns false so that a caller can set the message and leave in one statement; a null `error`
// drops the text.
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

// Reads an integer field of at least `minimum` and writes `out` only on success. A value such as
// 3.0 is refused, because a number with a decimal point parses as a float.
bool ReadWhole(const engine::Json& j, const char* field, int64_t minimum, int64_t& out, std::string* error) {
  if (!j.is_number_integer() && !j.is_number_unsigned()) {
    return Fail(error, std::string("\"") + field + "\" must be a whole number");
  }
  // Compared as unsigned before the conversion: 9223372036854775808 would turn negative as int64_t
  // and be reported as below the minimum instead of too large.
  if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    return Fail(error, std::string("\"") + field + "\" is too large");
  }
  const int64_t v = j.get<int64_t>();
  if (v < minimum) return Fail(error, std::string("\"") + field + "\" must be " + std::to_string(minimum) + " or more");
  out = v;
  return true;
}

// Reads a number that still fits a float: 1e39 is finite as a double but is refused, because the
// largest float is about 3.4e38.
bool ReadFinite(const engine::Json& j, const std::string& field, double& out, std::string* error) {
  if (!j.is_number()) return Fail(error, "\"" + field + "\" must be a number");
  const double v = j.get<double>();
  // Every such value ends up in a float (coordinates, coins, belt speed).
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
    return Fail(error, "\"" + field + "\" must be finite");
  }
  out = v;
  return true;
}

}  // namespace

const char* InputScript::ActionName(engine::PointerAction action) {
  switch (action) {
    case engine::PointerAction::Down:
      return "down";
    case engine::PointerAction::Up:
      return "up";
    case engine::PointerAction::Move:
      break;
  }
  return "move";
}

engine::Json InputScript::ToJson() const {
  engine::Json j = engine::Json::object();
  j["seed"] = seed;
  j["level"] = level;
  // Optional fields are written only when set, so that reading the file back leaves the same ones
  // empty.
  if (totalMoney) j["totalMoney"] = *totalMoney;
  if (conveyorSpeed) j["conveyorSpeed"] = *conveyorSpeed;
  if (frames) j["frames"] = *frames;
  if (screen) j["screen"] = {{"width", screen->x}, {"height", screen->y}};
  // False is left out, which reads back the same because the field starts as false.
  if (promptsShown) j["promptsShown"] = true;
  engine::Json list = engine::Json::array();
  for (const ScriptEvent& e : events) {
    list.push_back({{"frame", e.frame},
                    {"action", ActionName(e.pointer.action)},
                    {"x", e.pointer.position.x},
                    {"y", e.pointer.position.y}});
  }
  j["events"] = std::move(list);
  return j;
}

bool InputScript::FromJson(const engine::Json& j, InputScript& out, std::string* error) {
  InputScript s;
  if (!j.is_object()) return Fail(error, "the script must be a JSON object");

  if (!j.contains("seed")) return Fail(error, "\"seed\" is missing");
  const engine::Json& seed = j["seed"];
  // The seed may use the whole unsigned 64-bit range, so it cannot go through ReadWhole, which
  // stops at the int64_t maximum.
  if (seed.is_number_unsigned()) {
    s.seed = seed.get<uint64_t>();
  } else if (seed.is_number_integer() && seed.get<int64_t>() >= 0) {
    s.seed = static_cast<uint64_t>(seed.get<int64_t>());
  } else {
    return Fail(error, "\"seed\" must be a whole number of 0 or more");
  }

  if (!j.contains("level")) return Fail(error, "\"level\" is missing");
  int64_t level = 0;
  if (!ReadWhole(j["level"], "level", 1, level, error)) return false;
  // ReadWhole lets 64-bit values through, so the int limit has to be tested before the cast
  // narrows the number.
  if (level > std::numeric_limits<int>::max()) return Fail(error, "\"level\" is too large");
  s.level = static_cast<int>(level);

  double number = 0.0;
  if (j.contains("totalMoney")) {
    if (!ReadFinite(j["totalMoney"], "totalMoney", number, error)) return false;
    if (number < 0.0) return Fail(error, "\"totalMoney\" must be 0 or more");
    s.totalMoney = number;
  }
  if (j.contains("conveyorSpeed")) {
    if (!ReadFinite(j["conveyorSpeed"], "conveyorSpeed", number, error)) return false;
    if (number <= 0.0) return Fail(error, "\"conveyorSpeed\" must be above 0");
    s.conveyorSpeed = number;
  }
  if (j.contains("frames")) {
    int64_t frames = 0;
    // A count of 0 passes, but then the event list must be empty, since an event's frame has to be
    // below this count.
    if (!ReadWhole(j["frames"], "frames", 0, frames, error)) return false;
    s.frames = frames;
  }

  if (j.contains("screen")) {
    const engine::Json& screen = j["screen"];
    if (!screen.is_object() || !screen.contains("width") || !screen.contains("height")) {
      return Fail(error, "\"screen\" must be an object with \"width\" and \"height\"");
    }
    double width = 0.0, height = 0.0;
    if (!ReadFinite(screen["width"], "width", width, error) || !ReadFinite(screen["height"], "height", height, error)) {
      return false;
    }
    // Both ends are allowed, and the test runs on the doubles, before they are narrowed to float.
    if (width < 1.0 || height < 1.0 || width > kMaxScreenPixels || height > kMaxScreenPixels) {
      return Fail(error, "\"screen\" must be 1 to " + std::to_string(static_cast<int>(kMaxScreenPixels)) +
                             " pixels each way");
    }
    s.screen = engine::Vec2{static_cast<float>(width), static_cast<float>(height)};
  }
  if (j.contains("promptsShown")) {
    if (!j["promptsShown"].is_boolean()) return Fail(error, "\"promptsShown\" must be true or false");
    s.promptsShown = j["promptsShown"].get<bool>();
  }

  if (!j.contains("events")) return Fail(error, "\"events\" is missing");
  const engine::Json& list = j["events"];
  if (!list.is_array()) return Fail(error, "\"events\" must be a list");
  s.events.reserve(list.size());
  int64_t previous = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string at = "event " + std::to_string(i) + ": ";
    const engine::Json& e = list[i];
    if (!e.is_object()) return Fail(error, at + "must be an object");
    // All four fields are confirmed here, so the reads below can index them without a further
    // test.
    for (const char* field : {"frame", "action", "x", "y"}) {
      if (!e.contains(field)) return Fail(error, at + "\"" + field + "\" is missing");
    }
    ScriptEvent ev;
    std::string why;
    // The reason goes to a local string first, so that the event's index can be put in front of
    // it.
    if (!ReadWhole(e["frame"], "frame", 0, ev.frame, &why)) return Fail(error, at + why);
    // Equal frames are allowed, so one frame can hold both a down and an up: 5, 5, 9 passes, while
    // 5, 9, 8 is refused at event 2.
    if (ev.frame < previous) {
      return Fail(error, at + "frame " + std::to_string(ev.frame) + " is earlier than frame " + std::to_string(previous) +
                             " of the event before it (events must be in frame order)");
    }
    previous = ev.frame;
    // Frames count from 0, so with "frames" at 100 the last frame an event may carry is 99.
    if (s.frames && ev.frame >= *s.frames) {
      return Fail(error, at + "frame " + std::to_string(ev.frame) + " is not before the run's end (\"frames\" " +
                             std::to_string(*s.frames) + ")");
    }
    const engine::Json& action = e["action"];
    if (!action.is_string()) return Fail(error, at + "\"action\" must be \"down\", \"up\" or \"move\"");
    const std::string& name = action.get_ref<const std::string&>();
    if (name == "down") {
      ev.pointer.action = engine::PointerAction::Down;
    } else if (name == "up") {
      ev.pointer.action = engine::PointerAction::Up;
    } else if (name == "move") {
      ev.pointer.action = engine::PointerAction::Move;
    } else {
      return Fail(error, at + "\"action\" must be \"down\", \"up\" or \"move\", not \"" + name + "\"");
    }
    double x = 0.0;
    double y = 0.0;
    if (!ReadFinite(e["x"], "x", x, &why) || !ReadFinite(e["y"], "y", y, &why)) return Fail(error, at + why);
    ev.pointer.position = {static_cast<float>(x), static_cast<float>(y)};
    s.events.push_back(ev);
  }
  out = std::move(s);
  return true;
}

bool InputScript::Save(const std::filesystem::path& path, std::string* error) const {
  return engine::WriteFileAtomic(path, engine::DumpJson(ToJson()) + "\n", false, error);
}

bool InputScript::Load(const std::filesystem::path& path, InputScript& out, std::string* error) {
  std::string why;
  const std::optional<std::string> text = engine::ReadFile(path, kMaxScriptBytes, &why);
  if (!text) return Fail(error, "cannot read the replay file " + path.string() + ": " + why);
  const std::optional<engine::Json> json = engine::ParseJson(*text, &why);
  if (!json) return Fail(error, "the replay file " + path.string() + " is not JSON: " + why);
  // FromJson does not know the file's name, so its reason is caught in `why` and completed here.
  if (!FromJson(*json, out, &why)) return Fail(error, "the replay file " + path.string() + " is not a script: " + why);
  return true;
}

}  // namespace brindle
