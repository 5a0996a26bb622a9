// Fuzzes the content loader: any bytes as a scene layout or template document,
// read through ContentLoader's file reader and built into a scratch scene that
// is not live, as the start-up check does. It accepts or refuses with one
// message naming the file; it never crashes and leaves nothing behind.
#include "FuzzSupport.h"
#include "engine/top/Engine.h"
#include "engine/core/Log.h"
#include "game/Content/ContentLoader.h"
#include "game/Data/Assets.h"

namespace {

std::unique_ptr<engine::Engine> g_engine;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetConsole(false);
  std::string error;
  brindle::fuzz::Require(Brindle::Assets::Load(BRINDLE_ASSETS_DIR, &error), "the shipped assets load");
  // Links to "template:Name" need the real templates.
  brindle::fuzz::Require(Brindle::ContentLoader::LoadTemplates(BRINDLE_ASSETS_DIR, &error), "the shipped templates load");
  g_engine = std::make_unique<engine::Engine>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brindle::fuzz::Require;
  const auto path = brindle::fuzz::ScratchDir() / "Document.json";
  brindle::fuzz::WriteInput(path, data, size);
  engine::Log::ClearMemory();
  std::string error;
  auto json = Brindle::ContentLoader::ReadJsonFile(path, &error);
  if (!json) {
    Require(!error.empty(), "an unreadable document says why");
    return 0;
  }
  engine::Scene scratch("FuzzCheck", -1, false);
  Brindle::LoadContext ctx(path.string());
  const bool ok = Brindle::ContentLoader::LoadDocument(scratch, *json, ctx);
  Require(ok != ctx.Failed(), "the answer matches the context");
  if (!ok) Require(ctx.Error().find("Document.json") != std::string::npos, "a refusal names the file");
  return 0;
}
