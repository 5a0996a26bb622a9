/*
 * Moves the player's settings between a struct and a JSON file. Two tables pair each JSON key with
 * a struct field, and both Load and Save walk them, so a setting added to a table is read and
 * written alike. Load starts from the defaults and overwrites only the members that pass their
 * check; Save starts from the file's present content and overwrites only the members in the
 * tables.
 */
#include "app/render/AudioSettings.h"

#include <cmath>
#include <system_error>

#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace brindle::render {
namespace {

// The field is a pointer to member, so one loop can reach any volume of any AudioSettings through
// s.*field.
struct VolumeMember {
  const char* key;
  float AudioSettings::*field;
};
constexpr VolumeMember kVolumes[] = {{"volume", &AudioSettings::volume},
                                     {"musicVolume", &AudioSettings::musicVolume}};

struct SwitchMember {
  const char* key;
  bool AudioSettings::*field;
};
constexpr SwitchMember kSwitches[] = {{"muted", &AudioSettings::muted},
                                      {"sound", &AudioSettings::sound},
                                      {"music", &AudioSettings::music},
                                      {"haptics", &AudioSettings::haptics},
                                      {"colourBlind", &AudioSettings::colourBlind}};

// The finite test comes first because std::clamp hands NaN back unchanged and JSON has no number
// for it. 1.4 becomes 1.0, -0.2 becomes 0.0 and NaN becomes the fallback.
float Volume(float v, float fallback) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : fallback; }

}  // namespace

AudioSettings AudioSettings::Load(const std::filesystem::path& file) {
  AudioSettings s;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return s;
  std::string why;
  auto text = engine::ReadOwnFile(file, 64u << 10, &why);
  if (!text) {
    engine::Log::Warning("brindle: " + file.string() + ": " + why + "; using the default settings");
    return s;
  }
  auto json = engine::ParseJson(*text, &why);
  if (!json || !json->is_object()) {
    engine::Log::Warning("brindle: " + file.string() + ": not a JSON object; using the default settings");
    return s;
  }
  for (const VolumeMember& m : kVolumes) {
    if (!json->contains(m.key)) continue;
    const auto& v = (*json)[m.key];
    // A number out of range is clamped without a warning, so 1.7 loads as 1.0; the string "0.5" is
    // warned about and leaves the default.
    if (v.is_number() && std::isfinite(v.get<double>())) {
      s.*m.field = static_cast<float>(std::clamp(v.get<double>(), 0.0, 1.0));
    } else {
      engine::Log::Warning("brindle: " + file.string() + ": " + m.key + ": expected a number in 0..1");
    }
  }
  for (const SwitchMember& m : kSwitches) {
    if (!json->contains(m.key)) continue;
    const auto& v = (*json)[m.key];
    if (v.is_boolean()) s.*m.field = v.get<bool>();
    else engine::Log::Warning("brindle: " + file.string() + ": " + m.key + ": expected true or false");
  }
  return s;
}

bool AudioSettings::Save(const std::filesystem::path& file, std::string* error) const {
  // The file holds other settings too (the language): those members stay as they are.
  engine::Json j = engine::Json::object();
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    std::string why;
    if (auto text = engine::ReadOwnFile(file, 64u << 10, &why)) {
      if (auto parsed = engine::ParseJson(*text, &why); parsed && parsed->is_object()) j = std::move(*parsed);
    }
  }
  const AudioSettings defaults;
  for (const VolumeMember& m : kVolumes) j[m.key] = Volume(this->*m.field, defaults.*m.field);
  for (const SwitchMember& m : kSwitches) j[m.key] = this->*m.field;
  return engine::WriteFileAtomic(file, engine::DumpJson(j), false, error);
}

}  // namespace brindle::render
