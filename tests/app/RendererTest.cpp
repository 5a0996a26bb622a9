// The renderers against a real GL ES 3 context on SDL's offscreen driver
// (Mesa llvmpipe): the gallery scene and hand-made UI draw lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <GLES3/gl3.h>

#include "app/render/ModelGallery.h"
#include "app/render/ModelLibrary.h"
#include "app/render/SceneRenderer.h"
#include "app/render/Screenshot.h"
#include "app/render/UiRenderer.h"
#include "app/render/Window.h"
#include "engine/top/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "support/OffscreenWindow.h"

using namespace brindle::render;

namespace {

std::filesystem::path Assets() { return std::filesystem::path(BRINDLE_TESTS_DIR) / ".." / "assets"; }

/// The scene's main camera at `position`, turned by `euler`, over the tests' blue background.
engine::Camera& AddMainCamera(engine::Scene& s, engine::Vec3 position, engine::Vec3 euler = engine::Vec3(0.0f)) {
  engine::GameObject& camera = s.CreateObject("Main Camera");
  camera.SetTag("MainCamera");
  camera.GetTransform().SetPosition(position);
  camera.GetTransform().SetEulerAngles(euler);
  auto& lens = camera.AddComponent<engine::Camera>();
  lens.backgroundColor = {0.1f, 0.2f, 0.5f, 1.0f};
  return lens;
}

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    std::string error;
    ASSERT_TRUE(testsupport::OpenOffscreenWindow(window_, kWidth, kHeight, &error)) << error;
    ASSERT_TRUE(scene_.Init(&error)) << error;
    ASSERT_TRUE(ui_.Init(UiFontFiles(Assets()), &error)) << error;
    ASSERT_TRUE(ui_.HasFont());
  }

  struct Rgb {
    int r, g, b;
  };
  // Pixel (x, y) with y counted from the top, as in the picture.
  Rgb At(const std::vector<uint8_t>& px, int x, int y) const {
    size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
    return {px[i], px[i + 1], px[i + 2]};
  }
  static int Diff(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

  // An interface rect: flat (sprite ""), "rounded" or "circle".
  static engine::ui::UiDrawItem RectItem(const char* sprite, engine::Vec2 min, engine::Vec2 max, engine::Vec4 color) {
    engine::ui::UiDrawItem item;
    item.sprite = sprite;
    item.min = min;
    item.max = max;
    item.color = color;
    return item;
  }

  void ClearTo(float r, float g, float b) {
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  static constexpr int kWidth = 360, kHeight = 640;
  engine::Engine engine_;
  Window window_;
  SceneRenderer scene_;
  UiRenderer ui_;
};

}  // namespace

TEST_F(RendererTest, GalleryDrawsEveryFoodInAFewDrawCalls) {
  ModelLibrary library;
  ASSERT_GE(library.LoadDirectory(Assets() / "models"), 17);
  EXPECT_TRUE(library.Errors().empty()) << library.Errors().front();
  engine_.RegisterScene(0, "Gallery", [&](engine::Scene& s) { BuildModelGallery(s, library); });
  engine_.LoadSceneNow(0);
  engine_.RunFrames(2);
  scene_.Render(engine_.ActiveScene(), kWidth, kHeight, 1.0f / 60.0f, &library);
  std::vector<uint8_t> px = ReadFramebuffer(kWidth, kHeight);

  EXPECT_GT(scene_.PartsDrawn(), 200);
  // Parts of one shape at one mesh detail share one instanced call: about one call
  // per shape and detail in use, however many parts there are, and one more for
  // those that also have flat pieces lying level (drawn after every solid part).
  EXPECT_LE(scene_.DrawCalls(), 40) << "parts of one shape, detail and group share one instanced call";
  // Each food stands where the gallery put it: the pixel at its projected
  // centre is not the background there.
  const engine::Scene& s = engine_.ActiveScene();
  engine::Camera* cam = s.FindWithTag("MainCamera")->GetComponent<engine::Camera>();
  ASSERT_NE(cam, nullptr);
  engine::Input::SetScreenSize({kWidth, kHeight});
  int drawn = 0;
  for (const std::string& name : FoodModelNames()) {
    engine::GameObject* food = s.Find(name);
    ASSERT_NE(food, nullptr) << name;
    engine::Vec3 sp = cam->WorldToScreenPoint(food->GetTransform().Position() + engine::Vec3(0, 0.2f, 0));
    int x = static_cast<int>(sp.x), y = kHeight - 1 - static_cast<int>(sp.y);
    ASSERT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << name << " is on screen";
    Rgb background = At(px, 2, y);
    if (Diff(At(px, x, y), background) > 40) ++drawn;
    else ADD_FAILURE() << name << " is not drawn at " << x << "," << y;
  }
  EXPECT_EQ(drawn, 16);
}

TEST_F(RendererTest, EmptySceneDrawsOnlyTheBackground) {
  engine_.RegisterScene(0, "Empty", [](engine::Scene&) {});
  engine_.LoadSceneNow(0);
  scene_.Render(engine_.ActiveScene(), kWidth, kHeight, 0.016f);
  EXPECT_EQ(scene_.PartsDrawn(), 0);
  EXPECT_EQ(scene_.DrawCalls(), 1);
  std::vector<uint8_t> px = ReadFramebuffer(kWidth, kHeight);
  Rgb top = At(px, kWidth / 2, 2), bottom = At(px, kWidth / 2, kHeight - 3);
  EXPECT_GT(Diff(top, bottom), 10) << "a vertical gradient";
}

TEST_F(RendererTest, UiRectsSpritesAndTextLandWhereAsked) {
  ClearTo(0, 0, 0);
  engine::ui::UiDrawList list;
  engine::ui::UiDrawItem flat;
  flat.min = {10, 10};  // bottom-left origin: the bottom of the picture
  flat.max = {60, 40};
  flat.color = {1, 0, 0, 1};
  list.push_back(flat);
  engine::ui::UiDrawItem circle = flat;
  circle.sprite = "circle";
  circle.min = {100, 100};
  circle.max = {200, 200};
  circle.color = {0, 1, 0, 1};
  list.push_back(circle);
  engine::ui::UiDrawItem text;
  text.kind = engine::ui::UiDrawKind::Text;
  text.text = "Level 12";
  text.fontSize = 48;
  text.min = {20, 500};
  text.max = {340, 580};
  text.color = {1, 1, 1, 1};
  list.push_back(text);
  engine::ui::UiDrawItem hidden = flat;  // fully transparent: skipped
  hidden.color = {0, 0, 1, 0};
  hidden.min = {300, 10};
  hidden.max = {350, 40};
  list.push_back(hidden);
  ui_.Render(list, kWidth, kHeight);
  EXPECT_EQ(ui_.DrawCalls(), 3) << "flat rects, shaped rects and text: one draw each";
  std::vector<uint8_t> px = ReadFramebuffer(kWidth, kHeight);
  auto atUi = [&](int x, int y) { return At(px, x, kHeight - 1 - y); };  // UI coordinates

  EXPECT_EQ(atUi(35, 25).r, 255);
  EXPECT_EQ(atUi(35, 25).g, 0);
  EXPECT_EQ(atUi(70, 25).r, 0) << "nothing outside the rect";
  EXPECT_EQ(atUi(150, 150).g, 255) << "circle centre";
  EXPECT_EQ(atUi(103, 103).g, 0) << "circle corner stays empty";
  EXPECT_EQ(atUi(325, 25).b, 0);
  int ink = 0, outside = 0;
  for (int y = 480; y < 600; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      bool lit = atUi(x, y).r > 128;
      bool inRect = x >= 20 && x < 340 && y >= 500 && y < 580;
      if (lit && inRect) ++ink;
      if (lit && !inRect) ++outside;
    }
  }
  EXPECT_GT(ink, 800) << "the label has ink";
  EXPECT_EQ(outside, 0) << "a centred label stays inside its rect";

  // Alpha that rounds to 0 in a byte changes no pixel and is not drawn; the least that does not, is.
  const long long triangles = ui_.Triangles();
  for (const float alpha : {0.0015f, 0.0025f}) {
    engine::ui::UiDrawList faint = list;
    engine::ui::UiDrawItem fading = text;
    fading.color.w = alpha;
    faint.push_back(fading);
    ui_.Render(faint, kWidth, kHeight);
    if (alpha * 255.0f < 0.5f) {
      EXPECT_EQ(ui_.Triangles(), triangles) << alpha;
    } else {
      EXPECT_GT(ui_.Triangles(), triangles) << alpha;
    }
  }
}

TEST_F(RendererTest, TextStaysTheSameWhenTheAtlasGrowsUnderIt) {
  // The atlas texture holds only the glyph rows in use; when glyphs land past
  // it, it is made again, taller. What was drawn before must not move a bit.
  auto draw = [&](const std::string& words) {
    ClearTo(0, 0, 0);
    engine::ui::UiDrawItem t;
    t.kind = engine::ui::UiDrawKind::Text;
    t.text = words;
    t.fontSize = 44;
    t.min = {10, 300};
    t.max = {350, 380};
    t.color = {1, 1, 1, 1};
    ui_.Render({t}, kWidth, kHeight);
    return ReadFramebuffer(kWidth, kHeight);
  };
  const std::vector<uint8_t> before = draw("Level 12 +500");
  Font& font = ui_.GetFont();
  const int rows = font.AtlasRows(), generation = font.Generation();
  std::u32string more;
  for (char32_t c = U'\u00C0'; c <= U'\u024F' && more.size() < 400; ++c) more.push_back(c);
  font.Preload(more);
  ASSERT_GT(font.AtlasRows(), rows) << "enough new glyphs to need more rows";
  ASSERT_EQ(font.Generation(), generation) << "grown, not refilled";
  EXPECT_EQ(draw("Level 12 +500"), before) << "the same label, to the bit";
  // And the glyphs that made it grow are drawn from the taller texture.
  const std::vector<uint8_t> accents = draw("\u00C0\u00C9\u0150\u0174");
  int ink = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) ink += At(accents, x, y).r > 128 ? 1 : 0;
  }
  EXPECT_GT(ink, 300);
}

TEST_F(RendererTest, TextAlignsLeftAndRight) {
  auto inkColumns = [&](engine::ui::TextAlign align, int& first, int& last) {
    ClearTo(0, 0, 0);
    engine::ui::UiDrawItem t;
    t.kind = engine::ui::UiDrawKind::Text;
    t.text = "99";
    t.fontSize = 40;
    t.align = align;
    t.min = {40, 300};
    t.max = {320, 360};
    ui_.Render({t}, kWidth, kHeight);
    std::vector<uint8_t> px = ReadFramebuffer(kWidth, kHeight);
    first = kWidth;
    last = -1;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (At(px, x, y).r > 128) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
      }
    }
  };
  int l0, l1, r0, r1;
  inkColumns(engine::ui::TextAlign::Left, l0, l1);
  inkColumns(engine::ui::TextAlign::Right, r0, r1);
  EXPECT_NEAR(l0, 40, 6);
  EXPECT_NEAR(r1, 320, 6);
  EXPECT_NEAR(l1 - l0, r1 - r0, 2) << "same text, same width";
}

TEST_F(RendererTest, ScreenshotWritesAPng) {
  ClearTo(0.2f, 0.4f, 0.6f);
  auto file = std::filesystem::temp_directory_path() / "brindle-renderer-test.png";
  std::string error;
  ASSERT_TRUE(WritePng(file.string(), kWidth, kHeight, ReadFramebuffer(kWidth, kHeight), &error)) << error;
  EXPECT_GT(std::filesystem::file_size(file), 100u);
  std::filesystem::remove(file);
  EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", kWidth, kHeight, ReadFramebuffer(kWidth, kHeight), &error));
  EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}

TEST_F(RendererTest, TextTooWideForItsRectShrinksToFit) {
  ClearTo(0, 0, 0);
  engine::ui::UiDrawItem t;
  t.kind = engine::ui::UiDrawKind::Text;
  t.text = "compliance check";
  t.fontSize = 60;
  t.min = {100, 300};
  t.max = {260, 380};
  ui_.Render({t}, kWidth, kHeight);
  std::vector<uint8_t> px = ReadFramebuffer(kWidth, kHeight);
  int first = kWidth, last = -1;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (At(px, x, y).r > 128) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  ASSERT_GE(last, 0) << "the label is drawn";
  EXPECT_GE(first, 98);
  EXPECT_LE(last, 262);
  EXPECT_GT(last - first, 120) << "and still fills its width";
}

namespace {

struct CameraCase {
  const char* name;
  engine::Vec3 position;
  engine::Vec3 euler;
  float fieldOfView;
  std::vector<engine::Vec3> items;  // where a small red box stands, one picture each
};
void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }

class RendererCameraTest : public RendererTest, public ::testing::WithParamInterface<CameraCase> {};

}  // namespace

// What the renderer draws at a pixel is what a tap there picks: the item's
// projected point shows the item, and the camera's ray through it meets it.
TEST_P(RendererCameraTest, AnItemIsDrawnWhereTheCameraProjectsIt) {
  const CameraCase c = GetParam();
  engine_.RegisterScene(0, "Lens", [&](engine::Scene& s) {
    AddMainCamera(s, c.position, c.euler).fieldOfView = c.fieldOfView;
    engine::GameObject& item = s.CreateObject("Item");
    auto& model = item.AddComponent<engine::render::Model>();
    engine::render::ModelPart part;
    part.shape = engine::render::Shape::Box;
    part.size = engine::Vec3(0.5f);
    part.color = {1.0f, 0.0f, 0.0f, 1.0f};
    model.parts.push_back(part);
    model.castShadow = false;
  });
  engine_.LoadSceneNow(0);
  const engine::Scene& s = engine_.ActiveScene();
  engine::Camera* lens = s.FindWithTag("MainCamera")->GetComponent<engine::Camera>();
  engine::GameObject* item = s.Find("Item");
  ASSERT_NE(lens, nullptr);
  ASSERT_NE(item, nullptr);

  const CameraView view = scene_.ComputeCamera(s, kWidth, kHeight);
  EXPECT_EQ(view.view, lens->ViewMatrix());
  EXPECT_EQ(view.projection, lens->ProjectionMatrix());

  for (const engine::Vec3& at : c.items) {
    SCOPED_TRACE(testing::Message() << "item at " << at.x << "," << at.y << "," << at.z);
    item->GetTransform().SetPosition(at);
    scene_.Render(s, kWidth, kHeight, 1.0f / 60.0f);
    const std::vector<uint8_t> px = ReadFramebuffer(kWidth, kHeight);
    const engine::Vec3 sp = lens->WorldToScreenPoint(at);
    const int x = static_cast<int>(sp.x), y = kHeight - 1 - static_cast<int>(sp.y);
    ASSERT_TRUE(sp.z > 0.0f && x >= 0 && x < kWidth && y >= 0 && y < kHeight) << "on screen";
    const Rgb drawn = At(px, x, y);
    EXPECT_GT(drawn.r, drawn.g + 60) << "red at the projected point " << x << "," << y;
    EXPECT_GT(drawn.r, drawn.b + 60) << "red at the projected point " << x << "," << y;
    // A point well beside it is the background.
    const int side = x < kWidth / 2 ? x + kWidth / 4 : x - kWidth / 4;
    EXPECT_LT(Diff(At(px, side, y), {26, 51, 128}), 12) << "background at " << side << "," << y;
    // The tap ray through that pixel passes through the box.
    const engine::Ray ray = lens->ScreenPointToRay({sp.x, sp.y});
    const engine::Vec3 toItem = at - ray.origin;
    const float miss = glm::length(toItem - ray.direction * glm::dot(toItem, ray.direction));
    EXPECT_LT(miss, 0.05f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, RendererCameraTest,
    ::testing::Values(CameraCase{"LookingDown", {0.0f, 10.0f, -10.0f}, {45.0f, 0.0f, 0.0f}, 60.0f,
                                 {{0.0f, 0.0f, 0.0f}, {2.5f, 0.0f, 1.0f}, {-3.0f, 1.0f, -2.0f}}},
                      CameraCase{"TurnedAndNarrow", {3.0f, 4.0f, -8.0f}, {20.0f, -15.0f, 0.0f}, 35.0f,
                                 {{1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 2.0f}}},
                      CameraCase{"LevelAndWide", {0.0f, 0.0f, -6.0f}, {0.0f, 0.0f, 0.0f}, 90.0f,
                                 {{-2.5f, 3.0f, 0.0f}, {2.5f, -3.0f, 0.0f}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A round part far away is drawn with the coarse mesh and covers the same
// pixels as the full one would; near, it keeps the full mesh.
TEST_F(RendererTest, SmallRoundPartsUseTheCoarseMeshAndCoverTheSamePixels) {
  engine_.RegisterScene(0, "Far", [](engine::Scene& s) {
    AddMainCamera(s, engine::Vec3{0.0f, 0.0f, -10.0f});
    engine::GameObject& ball = s.CreateObject("Ball");
    auto& model = ball.AddComponent<engine::render::Model>();
    engine::render::ModelPart part;
    part.shape = engine::render::Shape::Sphere;
    part.color = {1.0f, 0.0f, 0.0f, 1.0f};
    model.parts.push_back(part);
    model.castShadow = false;
  });
  engine_.LoadSceneNow(0);
  const engine::Scene& s = engine_.ActiveScene();
  engine::GameObject* ball = s.Find("Ball");
  ASSERT_NE(ball, nullptr);
  auto redPixels = [&](float pixelError) {
    scene_.Settings().lodPixelError = pixelError;
    scene_.Render(s, kWidth, kHeight, 1.0f / 60.0f);
    const std::vector<uint8_t> px = ReadFramebuffer(kWidth, kHeight);
    int red = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const Rgb p = At(px, x, y);
        if (p.r > p.g + 60 && p.r > p.b + 60) ++red;
      }
    }
    return red;
  };
  struct Case {
    float scale;  // the ball's size: 0.3 is about 8 pixels in radius here, 3 about 80
    bool coarse;
  };
  for (Case c : {Case{0.3f, true}, Case{3.0f, false}}) {
    SCOPED_TRACE(c.scale);
    ball->GetTransform().SetLocalScale(engine::Vec3(c.scale));
    const int full = redPixels(0.0f);
    EXPECT_EQ(scene_.LowDetailPrimitives(), 0) << "0 turns the coarse meshes off";
    const long long fullTriangles = scene_.Triangles();
    const int drawn = redPixels(0.75f);
    EXPECT_EQ(scene_.LowDetailPrimitives(), c.coarse ? 1 : 0);
    ASSERT_GT(full, 20);
    if (c.coarse) {
      EXPECT_LT(scene_.Triangles() * 2, fullTriangles);
      EXPECT_NEAR(drawn, full, full * 0.15) << "the coarse ball covers about the same pixels";
    } else {
      EXPECT_EQ(drawn, full);
    }
  }
}

// The juice is drawing only: a food item thrown fast that comes to rest is
// drawn squashed (lower, wider) for a moment, then as authored; one that only
// drifts at the belt's pace never is.
TEST_F(RendererTest, AThrownItemSquashesAsItLandsAndADriftingOneDoesNot) {
  engine_.RegisterScene(0, "Landing", [](engine::Scene& s) {
    AddMainCamera(s, engine::Vec3{0.0f, 0.5f, -6.0f});
    engine::GameObject& item = s.CreateObject("Item");
    auto& model = item.AddComponent<engine::render::Model>();
    engine::render::ModelPart part;
    part.shape = engine::render::Shape::Box;
    part.position = {0.0f, 0.5f, 0.0f};  // standing on its base, as the foods are
    part.color = {1.0f, 0.0f, 0.0f, 1.0f};
    model.parts.push_back(part);
    model.upright = true;
    model.castShadow = false;
  });
  engine_.LoadSceneNow(0);
  engine::Input::SetScreenSize({kWidth, kHeight});
  engine::GameObject* item = engine_.ActiveScene().Find("Item");
  ASSERT_NE(item, nullptr);
  // Red rows, and the red width on the middle row of the resting box.
  auto measure = [&](int& rows, int& width) {
    scene_.Render(engine_.ActiveScene(), kWidth, kHeight, 1.0f / 60.0f);
    const std::vector<uint8_t> px = ReadFramebuffer(kWidth, kHeight);
    rows = 0;
    width = 0;
    for (int y = 0; y < kHeight; ++y) {
      int inRow = 0;
      for (int x = 0; x < kWidth; ++x) {
        const Rgb p = At(px, x, y);
        if (p.r > p.g + 60 && p.r > p.b + 60) ++inRow;
      }
      if (inRow > 0) ++rows;
      width = std::max(width, inRow);
    }
  };
  int restRows = 0, restWidth = 0;
  measure(restRows, restWidth);
  ASSERT_GT(restRows, 20);

  struct Case {
    const char* name;
    float step;  // world units moved per 1/60 s frame before it stops
    bool squashes;
  };
  for (const Case c : {Case{"thrown", 0.4f, true}, Case{"drifting", 0.01f, false}}) {
    SCOPED_TRACE(c.name);
    for (int i = 4; i >= 0; --i) {
      item->GetTransform().SetPosition({c.step * static_cast<float>(i), 0.0f, 0.0f});
      int rows = 0, width = 0;
      measure(rows, width);
    }
    // It has arrived at the origin; the next frame it lies still there.
    int rows = 0, width = 0;
    for (int i = 0; i < 4; ++i) measure(rows, width);  // a few frames into the squash
    if (c.squashes) {
      EXPECT_LT(rows, restRows) << "lower while it squashes";
      EXPECT_GT(width, restWidth) << "and wider";
    } else {
      EXPECT_EQ(rows, restRows);
    }
    for (int i = 0; i < 30; ++i) measure(rows, width);
    EXPECT_EQ(rows, restRows) << "back to its own shape";
    EXPECT_EQ(width, restWidth);
  }
}

// A large round shape is drawn as the band along its outline (the shape shader)
// and the rest as flat pieces; the picture is the one the whole shape drawn
// with the shape shader gives (a turned shape, by a ten-thousandth of a degree,
// is drawn whole).
TEST_F(RendererTest, LargeRoundShapeEdgesCoverWhatTheirDistanceSays) {
  // A screen-sized rounded panel with its edges off the pixel grid: a pixel half a
  // pixel or less from a straight edge is covered by 0.5 minus its distance
  // outside it. Far from the shape's centre this needs full precision: in half
  // precision the distances here are only good to a sixteenth of a pixel.
  ClearTo(0, 0, 0);
  engine::ui::UiDrawList list;
  list.push_back(RectItem("rounded", {20.25f, 100.3f}, {339.6f, 540.7f}, {1.0f, 1.0f, 1.0f, 1.0f}));
  ui_.Render(list, kWidth, kHeight);
  const std::vector<uint8_t> px = ReadFramebuffer(kWidth, kHeight);
  struct Probe {
    int x, y;        // the pixel, y as the interface counts it
    float distance;  // of its centre outside the edge
  };
  const Probe probes[] = {
      {180, 540, 540.5f - 540.7f}, {180, 100, 100.3f - 100.5f},  // bottom and top
      {20, 320, 20.25f - 20.5f},   {339, 320, 339.5f - 339.6f},  // the two sides
      {150, 99, 100.3f - 99.5f},   {19, 200, 20.25f - 19.5f},    // outside: nothing
  };
  for (const Probe& p : probes) {
    const int expected = static_cast<int>(std::lround(255.0f * std::clamp(0.5f - p.distance, 0.0f, 1.0f)));
    const int got = px[(static_cast<size_t>(kHeight - 1 - p.y) * kWidth + static_cast<size_t>(p.x)) * 4];
    EXPECT_NEAR(got, expected, 2) << "pixel " << p.x << "," << p.y;
  }
}

TEST_F(RendererTest, LargeRoundShapesDrawnAsRimAndInsideLookTheSame) {
  auto draw = [&](float degrees) {
    ClearTo(0, 0, 0);
    engine::ui::UiDrawList list;
    // A translucent layer below, so blending shows too.
    const engine::Vec2 screen(static_cast<float>(kWidth), static_cast<float>(kHeight));
    list.push_back(RectItem("", {0, 0}, screen, {0.2f, 0.2f, 0.6f, 0.5f}));
    list.push_back(RectItem("rounded", {30, 200}, {330, 420}, {1.0f, 0.9f, 0.7f, 0.85f}));  // the panel
    list.push_back(RectItem("circle", {60, 40}, {200, 150}, {0.1f, 0.8f, 0.3f, 1.0f}));     // the ball
    // Off the pixel grid: a long thin bar, a tall ellipse (kept whole), a wide
    // translucent panel and a large circle reaching off the screen.
    list.push_back(RectItem("rounded", {20.3f, 470.6f}, {339.8f, 489.1f}, {0.9f, 0.3f, 0.2f, 0.7f}));
    list.push_back(RectItem("circle", {250.25f, 20.7f}, {290.6f, 180.2f}, {0.1f, 0.8f, 0.3f, 1.0f}));
    list.push_back(RectItem("rounded", {40.4f, 500.45f}, {320.1f, 630.9f}, {0.95f, 0.95f, 0.3f, 0.9f}));
    list.push_back(RectItem("circle", {120.5f, 440.5f}, {330.5f, 650.5f}, {0.3f, 0.4f, 0.95f, 0.6f}));
    for (size_t i = 1; i < list.size(); ++i) list[i].rotationDegrees = degrees;  // all but the layer below
    ui_.Render(list, kWidth, kHeight);
    return ReadFramebuffer(kWidth, kHeight);
  };
  const std::vector<uint8_t> split = draw(0.0f);
  const long long splitTriangles = ui_.Triangles();
  const std::vector<uint8_t> whole = draw(0.0001f);
  EXPECT_GT(splitTriangles, ui_.Triangles()) << "the unturned shapes were cut into rim and inside";
  ASSERT_EQ(split.size(), whole.size());
  int differing = 0;
  for (size_t i = 0; i < split.size(); ++i) {
    if (std::abs(static_cast<int>(split[i]) - static_cast<int>(whole[i])) > 2) ++differing;
  }
  EXPECT_LE(differing, 8) << "the same picture";
  auto at = [&](const std::vector<uint8_t>& px, int x, int y) { return At(px, x, kHeight - 1 - y); };
  EXPECT_GT(at(split, 180, 310).r, 200) << "the panel's inside is drawn";
  EXPECT_GT(at(split, 130, 95).g, 150) << "the ball's inside is drawn";
  EXPECT_LT(at(split, 32, 202).r, 120) << "the panel's corner stays round";
}

// Glyph quads cut down to what can show give the picture of the whole quads:
// small, large, turned and faded text, over a coloured ground.
TEST_F(RendererTest, TrimmedGlyphQuadsLookTheSame) {
  engine::ui::UiDrawList list;
  struct Case {
    float size, degrees, alpha;
  };
  const Case cases[] = {{11, 0, 1}, {18, 0, 1}, {28, 0, 0.6f}, {40, 0, 1}, {72, 0, 1}, {34, 25, 1}, {60, -70, 1}};
  float y = 20.0f;
  for (const Case& c : cases) {
    engine::ui::UiDrawItem t;
    t.kind = engine::ui::UiDrawKind::Text;
    t.text = "Wg$@ 3/9";
    t.fontSize = c.size;
    t.rotationDegrees = c.degrees;
    t.min = {10.0f, y};
    t.max = {350.0f, y + c.size * 1.3f};
    t.color = {1.0f, 0.95f, 0.7f, c.alpha};
    list.push_back(t);
    y += c.size * 1.3f + 10.0f;
  }
  auto draw = [&](bool trim) {
    ClearTo(0.2f, 0.3f, 0.5f);
    ui_.SetTrimGlyphs(trim);
    ui_.Render(list, kWidth, kHeight);
    return ReadFramebuffer(kWidth, kHeight);
  };
  const std::vector<uint8_t> whole = draw(false);
  const std::vector<uint8_t> trimmed = draw(true);
  ui_.SetTrimGlyphs(true);
  ASSERT_EQ(whole.size(), trimmed.size());
  int differing = 0, lit = 0;
  for (size_t i = 0; i < whole.size(); ++i) {
    // A few levels on an edge pixel is the rasteriser's rounding where a quad's diagonal moved.
    if (std::abs(static_cast<int>(whole[i]) - static_cast<int>(trimmed[i])) > 6) ++differing;
    if (i % 4 == 0 && whole[i] > 200) ++lit;
  }
  EXPECT_GT(lit, 2000) << "the text is drawn";
  EXPECT_EQ(differing, 0) << "the same picture";
}

// Under an opaque panel the scene is neither drawn nor shaded, and the picture
// (panel, the dimmed scene around it, a part half under the panel) is the same.
TEST_F(RendererTest, TheSceneUnderAnOpaquePanelIsLeftOutWithTheSamePicture) {
  engine_.RegisterScene(0, "Covered", [](engine::Scene& s) {
    AddMainCamera(s, engine::Vec3{0.0f, 0.0f, -10.0f});
    auto add = [&s](const char* name, engine::Vec3 at, engine::render::Shape shape) {
      engine::GameObject& o = s.CreateObject(name);
      o.GetTransform().SetPosition(at);
      auto& model = o.AddComponent<engine::render::Model>();
      engine::render::ModelPart part;
      part.shape = shape;
      part.color = {1.0f, 0.3f, 0.1f, 1.0f};
      model.parts.push_back(part);
      model.castShadow = false;
    };
    add("Hidden", {0.0f, 0.0f, 0.0f}, engine::render::Shape::Sphere);  // the middle of the screen
    add("HalfHidden", {1.6f, 0.0f, 0.0f}, engine::render::Shape::Box);
  });
  engine_.LoadSceneNow(0);
  const engine::Scene& s = engine_.ActiveScene();
  engine::ui::UiDrawList list;
  list.push_back(RectItem("", {0, 0}, {static_cast<float>(kWidth), static_cast<float>(kHeight)}, {0.0f, 0.0f, 0.0f, 0.5f}));
  list.push_back(RectItem("rounded", {60, 200}, {240, 440}, {1.0f, 0.95f, 0.85f, 1.0f}));
  auto draw = [&](bool covers) {
    if (covers) scene_.SetScreenCovers(UiRenderer::OpaqueAreas(list));
    scene_.Render(s, kWidth, kHeight, 1.0f / 60.0f);
    const int hidden = scene_.HiddenPrimitives();
    ui_.Render(list, kWidth, kHeight);
    return std::make_pair(ReadFramebuffer(kWidth, kHeight), hidden);
  };
  const auto [plain, noneHidden] = draw(false);
  const auto [covered, hidden] = draw(true);
  EXPECT_EQ(noneHidden, 0);
  EXPECT_EQ(hidden, 1) << "the ball wholly under the panel; the box reaching past its edge is drawn";
  EXPECT_TRUE(plain == covered) << "the same picture to the bit";
  const auto [again, hiddenAgain] = draw(false);
  EXPECT_EQ(hiddenAgain, 0) << "covers hold for one frame only";
  EXPECT_TRUE(again == plain);
  auto at = [&](const std::vector<uint8_t>& px, int x, int y) { return At(px, x, kHeight - 1 - y); };
  EXPECT_GT(at(covered, 150, 320).r, 240) << "the panel is drawn";
}

// Opaque parts are drawn nearest first and flat pieces on the ground after
// them, highest first, so that hidden pixels fail the depth test unshaded.
TEST(DrawOrderTest, SolidsGoNearestFirstAndGroundPiecesHighestFirst) {
  using engine::Mat4;
  using engine::Vec3;
  // Looking down at the room from above and behind, as the game's camera does.
  const Mat4 view = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) *
                    glm::inverse(glm::translate(Mat4(1.0f), Vec3(0.0f, 10.0f, -10.0f)) *
                                 glm::mat4_cast(engine::EulerToQuat(Vec3(45.0f, 0.0f, 0.0f))));
  const Vec3 lo(-0.5f), hi(0.5f);  // the unit box's bounds
  auto placed = [&](Vec3 at, Vec3 size, float tiltDegrees = 0.0f) {
    Mat4 m = glm::translate(Mat4(1.0f), at);
    m = glm::rotate(m, glm::radians(tiltDegrees), Vec3(1.0f, 0.0f, 0.0f));
    return OpaqueDrawOrder(glm::scale(m, size), lo, hi, view);
  };
  struct Case {
    const char* what;
    DrawOrder order;
    bool ground;
  };
  const DrawOrder floor = placed({0.0f, -0.08f, 16.0f}, {40.0f, 0.1f, 20.0f});
  const DrawOrder tile = placed({2.0f, -0.065f, 8.0f}, {2.0f, 0.1f, 2.0f});
  const DrawOrder rug = placed({0.0f, 0.0f, 10.0f}, {2.0f, 0.04f, 6.0f});
  const DrawOrder nearBall = placed({0.0f, 0.5f, 0.0f}, Vec3(1.0f));
  const DrawOrder farBall = placed({0.0f, 0.5f, 8.0f}, Vec3(1.0f));
  const Case cases[] = {
      {"the floor", floor, true},
      {"a tile on it", tile, true},
      {"a rug", rug, true},
      {"a ball", nearBall, false},
      {"a wall standing up", placed({0.0f, 3.0f, 24.5f}, {13.0f, 6.2f, 0.4f}), false},
      {"a flat board turned upright", placed({0.0f, 1.0f, 5.0f}, {2.0f, 0.1f, 2.0f}, 90.0f), false},
      {"a thin line along the floor", placed({0.0f, -0.01f, 2.0f}, {40.0f, 0.02f, 0.05f}), false},
      {"a slab a third as high as wide", placed({0.0f, 0.3f, 0.0f}, {1.8f, 0.6f, 1.8f}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.order.ground, c.ground) << c.what;
  EXPECT_LT(nearBall.key, farBall.key) << "the nearer ball first";
  EXPECT_LT(rug.key, tile.key) << "the rug over the tiles first";
  EXPECT_LT(tile.key, floor.key) << "a tile before the floor under it";
}

// The order parts appear in never changes what is seen: a scene and the same
// scene built the other way round draw the same picture to the bit, with each
// part in front where it should be.
TEST_F(RendererTest, TheSameSceneInAnyOrderDrawsTheSamePicture) {
  struct Piece {
    const char* name;
    engine::Vec3 at, size;
    engine::render::Shape shape;
    engine::Vec4 color;
  };
  const std::vector<Piece> pieces = {
      {"Floor", {0.0f, -0.05f, 4.0f}, {30.0f, 0.1f, 30.0f}, engine::render::Shape::Box, {0.9f, 0.8f, 0.6f, 1.0f}},
      {"Rug", {0.0f, 0.01f, 0.0f}, {4.0f, 0.02f, 4.0f}, engine::render::Shape::Box, {0.1f, 0.7f, 0.2f, 1.0f}},
      {"Ball", {0.0f, 0.6f, 0.0f}, {1.2f, 1.2f, 1.2f}, engine::render::Shape::Sphere, {0.9f, 0.1f, 0.1f, 1.0f}},
      {"Crate", {0.0f, 1.0f, 3.0f}, {3.0f, 2.0f, 1.0f}, engine::render::Shape::Box, {0.2f, 0.2f, 0.9f, 1.0f}},
  };
  auto picture = [&](bool reversed) {
    engine_.RegisterScene(0, "Order", [&](engine::Scene& s) {
      AddMainCamera(s, engine::Vec3{0.0f, 6.0f, -6.0f}, engine::Vec3{40.0f, 0.0f, 0.0f});
      for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[reversed ? pieces.size() - 1 - i : i];
        engine::GameObject& o = s.CreateObject(p.name);
        o.GetTransform().SetPosition(p.at);
        auto& model = o.AddComponent<engine::render::Model>();
        engine::render::ModelPart part;
        part.shape = p.shape;
        part.size = p.size;
        part.color = p.color;
        model.parts.push_back(part);
        model.castShadow = false;
      }
    });
    engine_.LoadSceneNow(0);
    scene_.Render(engine_.ActiveScene(), kWidth, kHeight, 1.0f / 60.0f);
    return ReadFramebuffer(kWidth, kHeight);
  };
  const std::vector<uint8_t> forward = picture(false);
  const std::vector<uint8_t> backward = picture(true);
  EXPECT_TRUE(forward == backward) << "the same picture to the bit";
  // Each piece shows where it is in front, picked out by its dominant channel.
  const engine::Camera* lens = engine_.ActiveScene().FindWithTag("MainCamera")->GetComponent<engine::Camera>();
  auto seen = [&](engine::Vec3 world) {
    const engine::Vec3 sp = lens->WorldToScreenPoint(world);
    return At(forward, static_cast<int>(sp.x), kHeight - 1 - static_cast<int>(sp.y));
  };
  const Rgb ball = seen({0.0f, 0.6f, 0.0f}), rug = seen({1.6f, 0.02f, -1.6f});
  const Rgb crate = seen({1.2f, 1.6f, 2.5f}), floor = seen({1.0f, 0.0f, -3.0f});
  EXPECT_GT(ball.r, ball.g + 80) << "the ball over the rug and the crate behind it";
  EXPECT_GT(rug.g, rug.r + 60) << "the rug over the floor";
  EXPECT_GT(crate.b, crate.r + 60) << "the crate's face";
  EXPECT_GT(floor.r, floor.b + 40) << "the floor beside the rug";
}

// Parts wholly out of the camera's view are not sent at all, and a part that
// only reaches into the view is still drawn: the picture is the same to the
// bit as that of the scene without the parts out of view.
TEST_F(RendererTest, PartsOutOfViewAreLeftOutWithTheSamePicture) {
  struct Piece {
    engine::Vec3 at, size;
  };
  const std::vector<Piece> inView = {
      {{0.0f, 0.0f, 0.0f}, engine::Vec3(1.0f)},
      {{-30.0f, -0.5f, 2.0f}, {60.0f, 0.2f, 2.0f}},  // a strip far wider than the view, crossing it
  };
  const std::vector<Piece> outOfView = {
      {{0.0f, 0.0f, -20.0f}, engine::Vec3(1.0f)},   // behind the camera
      {{40.0f, 0.0f, 5.0f}, engine::Vec3(1.0f)},    // far to the right
      {{0.0f, 30.0f, 5.0f}, engine::Vec3(2.0f)},    // high above
      {{0.0f, 0.0f, 1200.0f}, engine::Vec3(1.0f)},  // past the far plane
      {{0.0f, 0.0f, -10.0f}, engine::Vec3(0.05f)},  // at the eye itself, inside the near plane
  };
  auto picture = [&](bool withOutOfView) {
    engine_.RegisterScene(0, "View", [&](engine::Scene& s) {
      AddMainCamera(s, engine::Vec3{0.0f, 0.0f, -10.0f});
      std::vector<Piece> pieces = inView;
      if (withOutOfView) pieces.insert(pieces.end(), outOfView.begin(), outOfView.end());
      for (const Piece& p : pieces) {
        engine::GameObject& o = s.CreateObject("Piece");
        o.GetTransform().SetPosition(p.at);
        auto& model = o.AddComponent<engine::render::Model>();
        engine::render::ModelPart part;
        part.shape = engine::render::Shape::Box;
        part.size = p.size;
        part.color = {1.0f, 0.4f, 0.1f, 1.0f};
        model.parts.push_back(part);
        model.castShadow = false;
      }
    });
    engine_.LoadSceneNow(0);
    scene_.Render(engine_.ActiveScene(), kWidth, kHeight, 1.0f / 60.0f);
    return std::make_pair(ReadFramebuffer(kWidth, kHeight), scene_.OffScreenPrimitives());
  };
  const auto [without, noneLeftOut] = picture(false);
  const auto [with, leftOut] = picture(true);
  EXPECT_EQ(noneLeftOut, 0) << "the strip reaching past the view's sides is drawn";
  EXPECT_EQ(leftOut, static_cast<int>(outOfView.size()));
  EXPECT_TRUE(without == with) << "the same picture to the bit";
  EXPECT_GT(At(with, kWidth / 2, kHeight / 2).r, 200) << "the box in the middle is drawn";
}
