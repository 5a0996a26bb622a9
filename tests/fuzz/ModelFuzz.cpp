// Fuzzes the model loader: any bytes as a model file, read by LoadModelFile
// as the content loader and the renderer's library do. It answers true or
// false (with a message) and never crashes; a model it accepts round-trips.
#include "FuzzSupport.h"
#include "engine/core/Log.h"
#include "engine/render/Model.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetConsole(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brindle::fuzz::Require;
  const auto path = brindle::fuzz::ScratchDir() / "model.json";
  brindle::fuzz::WriteInput(path, data, size);
  engine::render::Model model;
  std::string error;
  if (!engine::render::LoadModelFile(path.string(), model, &error)) {
    Require(!error.empty(), "a refused model says why");
    return 0;
  }
  engine::render::Model again;
  Require(engine::render::ModelFromJson(engine::render::ModelToJson(model), again, &error), "an accepted model round-trips");
  Require(again.parts.size() == model.parts.size(), "the round trip keeps every part");
  return 0;
}
