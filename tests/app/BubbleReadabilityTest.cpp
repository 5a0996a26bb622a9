// Speech bubbles at the size a player sees them (720 × 1280, the game's
// camera, a customer at the front of a row), on a real GL ES 3 context
// (SDL's offscreen driver, Mesa llvmpipe): every food's icon fills its bubble
// with a dark outline, and the kinds that share a colour have different
// silhouettes, so pie and cookies, croissant and roast chicken, taco and hot
// dog are told apart by shape alone.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/render/ModelGallery.h"
#include "app/render/ModelLibrary.h"
#include "app/render/SceneRenderer.h"
#include "app/render/Screenshot.h"
#include "app/render/Window.h"
#include "engine/top/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/render/Bubble.h"
#include "support/OffscreenWindow.h"

using namespace brindle::render;

namespace {

constexpr int kWidth = 720, kHeight = 1280;
constexpr int kGrid = 8;  // the silhouette is compared on an 8 × 8 grid over the bubble
using Silhouette = std::array<bool, kGrid * kGrid>;

struct BubbleShot {
  float coverage = 0.0f;  // share of the bubble's inside that is icon, not white (a thin food covers less)
  int outline = 0;        // dark outline pixels
  Silhouette shape{};
};

class BubbleReadabilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    std::string error;
    ASSERT_TRUE(testsupport::OpenOffscreenWindow(window_, kWidth, kHeight, &error)) << error;
    ASSERT_TRUE(scene_.Init(&error)) << error;
    ASSERT_GE(library_.LoadDirectory(std::filesystem::path(BRINDLE_TESTS_DIR) / ".." / "assets" / "models"), 17);
    engine::Input::SetScreenSize({kWidth, kHeight});
  }

  // One customer spot in the front row with `food` in its bubble, drawn and measured.
  BubbleShot Shoot(const std::string& food) {
    engine::Engine eng;
    eng.RegisterScene(0, "Bubble", [&](engine::Scene& s) {
      engine::GameObject& camera = s.CreateObject("Main Camera");
      camera.SetTag("MainCamera");
      camera.GetTransform().SetPosition({0.0f, 23.5f, -12.0f});  // the game scene's camera
      camera.GetTransform().SetEulerAngles({56.0f, 0.0f, 0.0f});
      auto& lens = camera.AddComponent<engine::Camera>();
      lens.fieldOfView = 46.0f;
      lens.backgroundColor = {0.55f, 0.78f, 0.93f, 1.0f};
      engine::GameObject& spot = s.CreateObject("Customer");
      spot.GetTransform().SetPosition({0.0f, 0.0f, 8.0f});
      auto& bubble = spot.AddComponent<engine::render::Bubble>();
      bubble.modelName = food;
      bubble.visible = true;
    });
    engine::Input::SetScreenSize({kWidth, kHeight});  // what the camera's projection and picking use
    eng.LoadSceneNow(0);
    eng.RunFrames(1);
    scene_.Render(eng.ActiveScene(), kWidth, kHeight, 1.0f / 60.0f, &library_);
    const std::vector<uint8_t> px = ReadFramebuffer(kWidth, kHeight);

    const engine::GameObject* spot = eng.ActiveScene().Find("Customer");
    const auto* cam = eng.ActiveScene().FindWithTag("MainCamera")->GetComponent<engine::Camera>();
    const engine::Vec3 at = spot->GetTransform().Position() + engine::Vec3(0.0f, 2.4f, 0.0f);
    const engine::Vec3 centre = cam->WorldToScreenPoint(at);
    const engine::Vec3 edge = cam->WorldToScreenPoint(at + engine::Vec3(0.5f, 0.0f, 0.0f));
    const float radius = std::fabs(edge.x - centre.x);
    EXPECT_GT(radius, 25.0f) << "a bubble a finger's width across";

    // Inside 85% of the radius: the white of the bubble, the icon and its outline.
    BubbleShot shot;
    int inside = 0, ink = 0;
    std::array<int, kGrid * kGrid> cellInk{}, cellAll{};
    const float r = 0.85f * radius;
    for (int y = static_cast<int>(centre.y - r); y <= static_cast<int>(centre.y + r); ++y) {
      for (int x = static_cast<int>(centre.x - r); x <= static_cast<int>(centre.x + r); ++x) {
        const float dx = static_cast<float>(x) - centre.x, dy = static_cast<float>(y) - centre.y;
        if (dx * dx + dy * dy > r * r || x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
        // The picture's rows run from the top; screen points count y up.
        const size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + static_cast<size_t>(x)) * 4;
        const int red = px[i], green = px[i + 1], blue = px[i + 2];
        const bool white = red > 215 && green > 215 && blue > 215;
        const int cell = std::clamp(static_cast<int>((dx / r * 0.5f + 0.5f) * kGrid), 0, kGrid - 1) +
                         kGrid * std::clamp(static_cast<int>((dy / r * 0.5f + 0.5f) * kGrid), 0, kGrid - 1);
        ++inside;
        ++cellAll[static_cast<size_t>(cell)];
        if (!white) {
          ++ink;
          ++cellInk[static_cast<size_t>(cell)];
        }
        if (red + green + blue < 240) ++shot.outline;
      }
    }
    if (std::getenv("BRINDLE_BUBBLE_SHOTS")) {
      std::string why;
      WritePng(std::string(std::getenv("BRINDLE_BUBBLE_SHOTS")) + "/" + food + ".png", kWidth, kHeight, px, &why);
    }
    shot.coverage = inside ? static_cast<float>(ink) / static_cast<float>(inside) : 0.0f;
    for (size_t c = 0; c < cellInk.size(); ++c) shot.shape[c] = cellAll[c] > 0 && cellInk[c] * 2 > cellAll[c];
    return shot;
  }

  Window window_;
  SceneRenderer scene_;
  ModelLibrary library_;
};

int CellsApart(const Silhouette& a, const Silhouette& b) {
  int apart = 0;
  for (size_t i = 0; i < a.size(); ++i) apart += a[i] != b[i] ? 1 : 0;
  return apart;
}

}  // namespace

TEST_F(BubbleReadabilityTest, EveryIconFillsItsBubbleWithAnOutlineAndLookalikesDifferInShape) {
  std::map<std::string, BubbleShot> shots;
  for (const std::string& food : FoodModelNames()) {
    const BubbleShot shot = Shoot(food);
    EXPECT_GT(shot.coverage, 0.15f) << food << " is a speck in its bubble";
    EXPECT_GT(shot.outline, 40) << food << " has no dark outline";
    shots[food] = shot;
    if (std::getenv("BRINDLE_BUBBLE_SHOTS")) std::printf("%s coverage %.2f outline %d\n", food.c_str(), shot.coverage, shot.outline);
  }
  const std::pair<const char*, const char*> lookalikes[] = {
      {"Pie", "Cookies"}, {"Croissant", "Roasted"}, {"Taco", "HotDog"}, {"Steak", "Meat"}, {"Lobster", "Steak"}};
  for (const auto& [a, b] : lookalikes) {
    EXPECT_GE(CellsApart(shots[a].shape, shots[b].shape), 6) << a << " and " << b << " have the same silhouette";
  }
}
