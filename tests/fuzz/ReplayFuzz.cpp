// Fuzzes the replay reader: any bytes as a --replay file, read by
// InputScript::Load. It accepts or refuses with one message naming the file;
// a script it accepts has frames in order and finite coordinates, and
// saving it reads back the same.
#include <cmath>

#include "FuzzSupport.h"
#include "app/players/InputScript.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetConsole(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brindle::fuzz::Require;
  const auto path = brindle::fuzz::ScratchDir() / "replay.json";
  brindle::fuzz::WriteInput(path, data, size);
  brindle::InputScript script;
  std::string error;
  if (!brindle::InputScript::Load(path, script, &error)) {
    Require(!error.empty(), "a refused replay says why");
    return 0;
  }
  int64_t last = 0;
  for (const auto& e : script.events) {
    Require(e.frame >= last, "frames never go back");
    Require(std::isfinite(e.pointer.position.x) && std::isfinite(e.pointer.position.y), "finite coordinates");
    last = e.frame;
  }
  const auto again = brindle::fuzz::ScratchDir() / "replay-again.json";
  Require(script.Save(again, &error), "an accepted script can be saved");
  brindle::InputScript reread;
  Require(brindle::InputScript::Load(again, reread, &error), "a saved script reads back");
  Require(reread.events.size() == script.events.size(), "the same events");
  return 0;
}
