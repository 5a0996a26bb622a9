// Per-frame UI work on a HUD-sized tree: the draw list, a hit test and the
// layout pass. The game screen holds about 150 UI objects (counters, four
// joker buttons with badges, panels, ten coins); budget: well under 0.1 ms each.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/top/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;
using namespace engine::ui;

// A canvas with `groups` panels of a button, a label and three images each.
struct Hud {
  // Owns the scene being measured, so a Hud must outlive any reference taken from ActiveScene().
  std::unique_ptr<Engine> engine;
  explicit Hud(int groups) {
    Log::SetConsole(false);
    engine = std::make_unique<Engine>();
    // Set before the scene loads; the point BM_ButtonAt tests, (540, 400), lies inside this size,
    // at half its width.
    Input::SetScreenSize(Vec2(1080.0f, 1920.0f));
    // Each group adds five objects (panel, button, label, two icons), so 30 groups and the canvas
    // make 151 objects, and 120 groups make 601.
    engine->RegisterScene(0, "Bench", [groups](Scene& scene) {
      GameObject& root = scene.CreateObject("Canvas");
      root.AddComponent<Canvas>();
      for (int g = 0; g < groups; ++g) {
        GameObject& panel = scene.CreateObject("Panel" + std::to_string(g), &root.GetTransform());
        // Three columns 320 apart, with a new row every 40 units by integer division: g = 7 gives
        // column 1, row 2, so (0, -520). Panels are 200 high, so neighbouring rows overlap.
        panel.AddComponent<RectTransform>().SetLayout(
            {.sizeDelta = {300, 200}, .anchoredPosition = {float(g % 3) * 320 - 320, float(g / 3) * 40 - 600}});
        panel.AddComponent<Image>();
        GameObject& button = scene.CreateObject("Button", &panel.GetTransform());
        button.AddComponent<RectTransform>().SetLayout({.sizeDelta = {200, 80}});
        button.AddComponent<Image>();
        button.AddComponent<Button>();
        GameObject& label = scene.CreateObject("Label", &button.GetTransform());
        // Anchors at opposite corners with a zero sizeDelta stretch the label over the whole
        // button.
        label.AddComponent<RectTransform>().SetLayout({.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
        label.AddComponent<Text>().text = "Lv.7";
        for (int i = 0; i < 2; ++i) {
          GameObject& icon = scene.CreateObject("Icon", &panel.GetTransform());
          icon.AddComponent<RectTransform>().SetLayout({.sizeDelta = {40, 40}, .anchoredPosition = {float(i) * 50, 70}});
          icon.AddComponent<Image>().sprite = "circle";
        }
      }
    });
    engine->LoadSceneNow(0);
  }
};

void BM_CollectDrawList(benchmark::State& state) {
  Hud hud(static_cast<int>(state.range(0)));
  UiDrawList list;
  for (auto _ : state) {
    // The Hud is built before the loop, so its cost stays out of the timing.
    CollectDrawList(hud.engine->ActiveScene(), list);
    benchmark::DoNotOptimize(list.data());
  }
  // Multiplies the last list's size by the iterations, which takes every pass to yield as many
  // entries; the scene does not change between them.
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(list.size()));
}
BENCHMARK(BM_CollectDrawList)->Arg(30)->Arg(120);

void BM_ButtonAt(benchmark::State& state) {
  Hud hud(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The result is otherwise unused; DoNotOptimize keeps the compiler from dropping it.
    benchmark::DoNotOptimize(ButtonAt(hud.engine->ActiveScene(), Vec2(540.0f, 400.0f)));
  }
}
BENCHMARK(BM_ButtonAt)->Arg(30)->Arg(120);

void BM_UpdateLayout(benchmark::State& state) {
  Hud hud(static_cast<int>(state.range(0)));
  // Nothing moves between iterations, so this times the pass over an unchanged tree.
  for (auto _ : state) UpdateLayout(hud.engine->ActiveScene());
}
BENCHMARK(BM_UpdateLayout)->Arg(30)->Arg(120);

}  // namespace
