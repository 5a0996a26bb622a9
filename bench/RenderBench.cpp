// Renderer costs on Mesa llvmpipe through SDL's offscreen driver, at the
// game's 720 × 1280: one full 3D frame of the model gallery (every food,
// customers, belt pieces) and one HUD-sized UI list, each finished with
// glFinish so the figure is the whole frame. Also the CPU-only mesh build and
// the interface font's start in English and in Chinese.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <filesystem>
#include <memory>

#include <GLES3/gl3.h>

#include "app/render/ModelGallery.h"
#include "app/render/ModelLibrary.h"
#include "app/render/SceneRenderer.h"
#include "app/render/UiRenderer.h"
#include "app/render/Window.h"
#include "engine/top/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "engine/render/ShapeMesh.h"

namespace {

// The build passes absolute source paths, so the assets sit beside this file's folder.
const std::filesystem::path kAssets = std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";

struct GlSetup {
  brindle::render::Window window;
  bool ok = false;
  GlSetup() {
    engine::Log::SetConsole(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    brindle::render::WindowSettings ws;
    ws.vsync = false;
    ws.allowOffscreen = true;
    ok = window.Open(ws, nullptr);
  }
};

void BM_ShapeMeshes(benchmark::State& state) {
  for (auto _ : state) {
    size_t vertices = 0;
    for (engine::render::Shape s : engine::render::kMeshShapes) vertices += engine::render::BuildShapeMesh(s).vertices.size();
    benchmark::DoNotOptimize(vertices);
  }
}
BENCHMARK(BM_ShapeMeshes);

void BM_GalleryFrame(benchmark::State& state) {
  GlSetup gl;
  if (!gl.ok) {
    state.SkipWithError("no GL context");
    return;
  }
  engine::Engine eng;
  brindle::render::ModelLibrary library;
  library.LoadDirectory(kAssets / "models");
  eng.RegisterScene(0, "Gallery", [&](engine::Scene& s) { brindle::render::BuildModelGallery(s, library); });
  eng.LoadSceneNow(0);
  brindle::render::SceneRenderer renderer;
  if (!renderer.Init(nullptr)) {
    state.SkipWithError("renderer did not start");
    return;
  }
  const int w = gl.window.DrawableWidth(), h = gl.window.DrawableHeight();
  for (auto _ : state) {
    eng.Step(1.0 / 60.0);
    renderer.Render(eng.ActiveScene(), w, h, 1.0f / 60.0f, &library);
    glFinish();
  }
  state.counters["drawCalls"] = renderer.DrawCalls();
  state.counters["parts"] = renderer.PartsDrawn();
  state.counters["triangles"] = static_cast<double>(renderer.Triangles());
  state.counters["coarseParts"] = renderer.LowDetailPrimitives();
}
BENCHMARK(BM_GalleryFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_HudFrame(benchmark::State& state) {
  GlSetup gl;
  if (!gl.ok) {
    state.SkipWithError("no GL context");
    return;
  }
  brindle::render::UiRenderer ui;
  if (!ui.Init(brindle::render::UiFontFiles(kAssets), nullptr)) {
    state.SkipWithError("UI renderer did not start");
    return;
  }
  // Counters, four joker buttons with badges and prices, a panel: about what the HUD shows.
  engine::ui::UiDrawList list;
  for (int i = 0; i < 12; ++i) {
    engine::ui::UiDrawItem rect;
    rect.sprite = i % 3 == 0 ? "circle" : "rounded";
    rect.min = {40.0f + 160.0f * static_cast<float>(i % 4), 60.0f + 140.0f * static_cast<float>(i / 4)};
    rect.max = rect.min + engine::Vec2(130.0f, 110.0f);
    rect.color = {0.9f, 0.5f, 0.2f, 1.0f};
    list.push_back(rect);
    engine::ui::UiDrawItem text = rect;
    text.kind = engine::ui::UiDrawKind::Text;
    char label[16];
    std::snprintf(label, sizeof label, "x%d", i * 37);
    text.text = label;
    text.fontSize = 36.0f;
    text.color = engine::Vec4(1.0f);
    list.push_back(text);
  }
  const int w = gl.window.DrawableWidth(), h = gl.window.DrawableHeight();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT);
    ui.Render(list, w, h);
    glFinish();
  }
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMillisecond);

// The interface font's start: loading and rendering the glyphs shown first.
// Arg 0: the Latin font alone with ASCII (the baseline, a start before the
// Chinese font); 1: the chain with ASCII and the English table's characters
// (an English start); 2: the same with the Chinese table (a Chinese start).
void BM_FontStart(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  std::u32string glyphs;
  for (char32_t c = U' '; c <= U'~'; ++c) glyphs.push_back(c);
  if (kind > 0) {
    std::string error;
    if (!engine::strings::Load(kAssets / "strings", &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    const auto language = kind == 2 ? engine::strings::Language::Chinese : engine::strings::Language::English;
    for (const auto& [key, text] : engine::strings::Table(language)) glyphs += brindle::render::DecodeUtf8(text);
  }
  const auto chain = brindle::render::UiFontFiles(kAssets);
  for (auto _ : state) {
    brindle::render::Font font;
    bool ok = kind > 0 ? font.Load(chain, nullptr) : font.Load(chain.front(), nullptr);
    if (!ok) {
      state.SkipWithError("font did not load");
      return;
    }
    benchmark::DoNotOptimize(font.Preload(glyphs));
  }
}
BENCHMARK(BM_FontStart)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
