#include "app/render/AudioSettings.h"

#include <cmath>
#include <system_error>

#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace brindle::render {

AudioSettings AudioSettings::Load(const std::filesystem::path& file) {
  AudioSettings s;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return s;
  std::string why;
  auto text = engine::ReadOwnFile(file, 64u << 10, &why);
  if (!text) {
    engine::Log::Warning("brindle: " + file.string() + ": " + why + "; using the default volume");
    return s;
  }
  auto json = engine::ParseJson(*text, &why);
  if (!json || !json->is_object()) {
    engine::Log::Warning("brindle: " + file.string() + ": not a JSON object; using the default volume");
    return s;
  }
  if (json->contains("volume")) {
    const auto& v = (*json)["volume"];
    if (v.is_number() && std::isfinite(v.get<double>())) {
      s.volume = static_cast<float>(std::clamp(v.get<double>(), 0.0, 1.0));
    } else {
      engine::Log::Warning("brindle: " + file.string() + ": volume: expected a number in 0..1");
    }
  }
  if (json->contains("muted")) {
    const auto& m = (*json)["muted"];
    if (m.is_boolean()) s.muted = m.get<bool>();
    else engine::Log::Warning("brindle: " + file.string() + ": muted: expected true or false");
  }
  return s;
}

bool AudioSettings::Save(const std::filesystem::path& file, std::string* error) const {
  // The file holds other settings too (the language): those members stay as they are.
  engine::Json j = engine::Json::object();
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    std::string why;
    if (auto text = engine::ReadFile(file, 64u << 10, &why)) {
      if (auto parsed = engine::ParseJson(*text, &why); parsed && parsed->is_object()) j = std::move(*parsed);
    }
  }
  j["volume"] = std::clamp(std::isfinite(volume) ? volume : 1.0f, 0.0f, 1.0f);
  j["muted"] = muted;
  return engine::WriteFileAtomic(file, engine::DumpJson(j), false, error);
}

}  // namespace brindle::render
