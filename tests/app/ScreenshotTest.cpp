// `brindle --screenshot FILE --frames N` under SDL's offscreen driver (no X
// server, Mesa llvmpipe): the picture shows a game, not a blank screen.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>
#include <string>
#include <system_error>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "app/render/FeedbackOverlay.h"
#include "engine/top/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Transform.h"
#include "engine/input/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/Content/ContentLoader.h"
#include "game/Content/GameScenes.h"
#include "game/Buttons/JokerButtons/TimeJoker.h"
#include "game/Data/Assets.h"
#include "game/General/ConveyorBelt.h"

namespace {

// Runs the real binary in a child process, loads the PNG it writes and counts pixels by colour,
// since exact pixel values would be too brittle to compare. Run starts the program with its data
// under a per-process temporary folder, Load decodes the picture, and the tests apply colour
// thresholds to chosen regions. Where a region depends on the game's layout, the same scene is
// also loaded inside the test process to measure it. That uses global asset, template and path
// state, which has to be set up before the engine is created and torn down after it is gone.
// Engine positions have y up while picture rows count from the top, so rows are flipped between
// the two.
const std::filesystem::path kAssets = std::filesystem::path(BRINDLE_TESTS_DIR) / ".." / "assets";

// Pixels are three bytes each, row after row with no padding. After a failed decode rgb stays
// empty, so the size must be asserted before At is called, and At needs x and y inside the
// picture.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  // (x, y) with y from the top.
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 3]; }
};

// The spread of the channels relative to the brightest one, from 0 for grey to 1 for a pure hue:
// (200, 80, 50) gives 150 / 200 = 0.75. Black returns 0 because it would otherwise divide by zero.
float Saturation(const uint8_t* p) {
  int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
  return hi == 0 ? 0.0f : static_cast<float>(hi - lo) / static_cast<float>(hi);
}

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    // The process id keeps test processes running at the same time out of each other's folders;
    // what an earlier process with the same id left behind is cleared first.
    dir_ = std::filesystem::temp_directory_path() / ("brindle-shot-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload reports failure without throwing, so a failed cleanup can't fail the
    // test.
    std::filesystem::remove_all(dir_, ec);
  }

  // Goes through the shell, so callers must quote paths inside args themselves. Each call
  // overwrites out.txt, but the data folder survives between calls within one test, which lets one
  // run prepare the state for the next. Returns the exit status, or -1 when the shell did not exit
  // normally.
  int Run(const std::string& args) {
    std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(BRINDLE_BINARY) + "' " + args +
                      " --data-dir '" + (dir_ / "data").string() + "' >'" + (dir_ / "out.txt").string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  Image Load(const std::filesystem::path& file) {
    Image img;
    int channels = 0;
    // Asking for 3 channels makes the decoder deliver RGB whatever the file holds; channels only
    // receives the file's own count. The size computation below and Image::At rely on that 3.
    unsigned char* data = stbi_load(file.c_str(), &img.width, &img.height, &channels, 3);
    if (data) {
      img.rgb.assign(data, data + static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 3);
      stbi_image_free(data);
    }
    return img;
  }

  std::filesystem::path dir_;
};

}  // namespace

TEST_F(ScreenshotTest, PictureShowsBeltItemsAndTheLevelCounter) {
  const auto shot = dir_ / "shot.png";
  ASSERT_EQ(Run("--screenshot '" + shot.string() + "' --frames 240 --seed 7 --bot"), 0);
  Image img = Load(shot);
  ASSERT_EQ(img.width, 720);
  ASSERT_EQ(img.height, 1280);

  // Not a blank: plenty of distinct colours.
  std::set<int> colours;
  for (size_t i = 0; i + 2 < img.rgb.size(); i += 3) {
    // Keeps the top five bits of each channel in a 15-bit key, so shades within the same step of 8
    // count once and a faint gradient can't pass for a rich picture.
    colours.insert((img.rgb[i] >> 3) << 10 | (img.rgb[i + 1] >> 3) << 5 | (img.rgb[i + 2] >> 3));
  }
  EXPECT_GT(colours.size(), 300u);

  // The belt: its dark, cool grey segments stand out from the warm background.
  int belt = 0, items = 0;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* p = img.At(x, y);
      if (p[0] < 120 && p[1] < 120 && p[2] < 130 && p[2] >= p[0]) ++belt;
      // Food colours: bright and saturated (buns, icing, salmon, fries...).
      if (Saturation(p) > 0.55f && std::max({p[0], p[1], p[2]}) > 150) ++items;
    }
  }
  EXPECT_GT(belt, 4000) << "belt segments are drawn";
  EXPECT_GT(items, 1500) << "food items are drawn";

  // The level counter: once the scene has one, its text leaves ink inside its rect.
  std::string error;
  engine::Paths::SetAssetsDir(kAssets);
  engine::Paths::SetDataDir(dir_ / "data");
  ASSERT_TRUE(Brindle::Assets::Load(kAssets, &error)) << error;
  ASSERT_TRUE(Brindle::ContentLoader::LoadTemplates(kAssets, &error)) << error;
  ASSERT_TRUE(Brindle::ContentLoader::LoadLayout(kAssets, &error)) << error;
  {
    // The inner scope destroys the engine before the templates and assets its objects came from
    // are released below.
    engine::Engine eng;
    // The same size as the picture, so a rect measured here can be used as pixel positions in the
    // screenshot once y is flipped.
    engine::Input::SetScreenSize({720.0f, 1280.0f});
    Brindle::RegisterGameScenes(eng);
    eng.LoadSceneNow(Brindle::kGameSceneIndex);
    eng.RunFrames(2);
    engine::ui::Text* counter = nullptr;
    for (engine::ui::Text* t : eng.ActiveScene().FindObjectsOfType<engine::ui::Text>()) {
      std::string name = t->Owner().Name();
      // If several texts match, the last one found is used.
      if (name.find("Level") != std::string::npos || name.find("level") != std::string::npos) counter = t;
    }
    if (!counter) {
      std::printf("[ note ] the scene has no level counter yet; its ink is not checked\n");
    } else {
      engine::ui::UiRect r = engine::ui::ScreenRectOf(counter->Owner());
      int ink = 0, total = 0;
      // The rect is clamped to the screen, because At does no range check; a rect wholly outside
      // leaves total at 0 and fails the assertion below.
      for (int y = std::max(0, static_cast<int>(r.min.y)); y < std::min(1280, static_cast<int>(r.max.y)); ++y) {
        for (int x = std::max(0, static_cast<int>(r.min.x)); x < std::min(720, static_cast<int>(r.max.x)); ++x) {
          // The bottom row, y = 0, is picture row 1279, and y = 1279 is row 0.
          const uint8_t* p = img.At(x, 1279 - y);
          float d = std::fabs(p[0] / 255.0f - counter->color.x) + std::fabs(p[1] / 255.0f - counter->color.y) +
                    std::fabs(p[2] / 255.0f - counter->color.z);
          // The limit covers all three channels together: 0.25 is about 64 levels out of 255 in
          // total, which admits slightly blended edges of the glyphs.
          if (d < 0.25f) ++ink;
          ++total;
        }
      }
      ASSERT_GT(total, 0) << "the counter is on screen";
      // For a 200 by 50 rect, total is 10000, so ink must lie above 200 and below 9000 pixels.
      EXPECT_GT(ink, total / 50) << "the level counter's text has ink";
      EXPECT_LT(ink, total * 9 / 10) << "and is text, not a filled box";
    }
    eng.ActiveScene().Unload();
  }
  // These are process-wide, so leaving them set would carry this test's folders and content into
  // later tests.
  Brindle::ContentLoader::Reset();
  Brindle::Assets::Unload();
  engine::Paths::Reset();
}

TEST_F(ScreenshotTest, UnwritablePathFailsWithAMessage) {
  EXPECT_EQ(Run("--screenshot /nonexistent-dir/shot.png --frames 2"), 1);
  std::string out;
  {
    std::FILE* f = std::fopen((dir_ / "out.txt").c_str(), "r");
    ASSERT_NE(f, nullptr);
    char buf[4096];
    size_t n = std::fread(buf, 1, sizeof buf, f);
    out.assign(buf, n);
    std::fclose(f);
  }
  EXPECT_NE(out.find("screenshot"), std::string::npos) << out;
  EXPECT_NE(out.find("/nonexistent-dir/shot.png"), std::string::npos) << out;
}

TEST_F(ScreenshotTest, WithoutADisplayThePlayerIsToldToUseHeadless) {
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) {
    GTEST_SKIP() << "a display is present; this checks the message shown without one";
  }
  // --frames 1 ends the run even if a window could open after all.
  std::string cmd = "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy '" + std::string(BRINDLE_BINARY) +
                    "' --frames 1 --data-dir '" + (dir_ / "data").string() + "' >'" + (dir_ / "out.txt").string() +
                    "' 2>&1";
  // The command is built here because Run forces the offscreen driver; removing SDL_VIDEODRIVER
  // from the environment leaves SDL to look for a real display.
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::string out;
  if (std::FILE* f = std::fopen((dir_ / "out.txt").c_str(), "r")) {
    char buf[4096];
    out.assign(buf, std::fread(buf, 1, sizeof buf, f));
    std::fclose(f);
  }
  EXPECT_NE(out.find("no display"), std::string::npos) << out;
  EXPECT_NE(out.find("--headless"), std::string::npos) << out;
}

TEST_F(ScreenshotTest, GalleryFlagShowsTheModelsAtTheAskedSize) {
  const auto shot = dir_ / "gallery.png";
  ASSERT_EQ(Run("--gallery --window 360x640 --frames 3 --screenshot '" + shot.string() + "'"), 0);
  Image img = Load(shot);
  ASSERT_EQ(img.width, 360);
  ASSERT_EQ(img.height, 640);
  int food = 0;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* p = img.At(x, y);
      // The same bright and saturated test as for the belt's food; the picture is a quarter of the
      // area of the default one, hence the lower count required.
      if (Saturation(p) > 0.55f && std::max({p[0], p[1], p[2]}) > 150) ++food;
    }
  }
  EXPECT_GT(food, 1000) << "the foods stand on the table";
}

TEST_F(ScreenshotTest, AFolderWhereSavingFailsIsToldInTheWindowAndPlayGoesOn) {
  // A folder in place of the save file: saving fails from the first save on.
  std::filesystem::create_directories(dir_ / "data" / "GameData.txt");
  const auto shot = dir_ / "notice.png";
  ASSERT_EQ(Run("--screenshot '" + shot.string() + "' --frames 90 --bot --seed 3"), 0);
  const Image img = Load(shot);
  ASSERT_EQ(img.width, 720);
  ASSERT_EQ(img.height, 1280);
  // The band over the belt's island is the notice's dark red; without a notice that spot is the island's orange.
  int red = 0;
  // Takes 30 samples along the middle row, from x = 60 to 640. At least 21 must be dark red, which
  // leaves room for letters of the notice falling on some of them.
  for (int x = 60; x < 660; x += 20) {
    const uint8_t* p = img.At(x, 640);
    if (p[0] > 60 && p[0] < 140 && p[1] < 50 && p[2] < 50) ++red;
  }
  EXPECT_GT(red, 20) << "the notice band shows";
  const Image plain = [&] {
    // Removing the whole folder also removes the blocking directory, so the second run differs
    // from the first only in being able to save.
    std::filesystem::remove_all(dir_ / "data");
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so can't be
    // used in a lambda that returns an Image.
    EXPECT_EQ(Run("--screenshot '" + (dir_ / "plain.png").string() + "' --frames 90 --bot --seed 3"), 0);
    return Load(dir_ / "plain.png");
  }();
  ASSERT_EQ(plain.width, 720);
  const uint8_t* p = plain.At(360, 640);
  EXPECT_FALSE(p[0] > 60 && p[0] < 140 && p[1] < 50 && p[2] < 50) << "no band when saving works";
}

TEST_F(ScreenshotTest, FirstLevelOfAFreshSaveShowsTheHandOnAWantedItem) {
  // A player signed in by an earlier run, so no sign-in panel covers the board; the game's save is fresh.
  ASSERT_EQ(Run("--headless --seconds 1 --seed 7"), 0);
  // Only the save files go; the rest of the data folder stays, and with it the sign-in from the
  // first run.
  std::filesystem::remove(dir_ / "data" / "GameData.txt");
  std::filesystem::remove(dir_ / "data" / "GameData.last-good.txt");
  const auto shot = dir_ / "hand.png";
  const auto dump = dir_ / "hand.json";
  ASSERT_EQ(Run("--screenshot '" + shot.string() + "' --frames 150 --seed 7 --dump-state '" + dump.string() + "'"), 0);
  std::FILE* f = std::fopen(dump.c_str(), "r");
  ASSERT_NE(f, nullptr);
  std::string text;
  char buf[4096];
  // Reads until fread returns 0, since the dump may be longer than the buffer and a cut-off text
  // would not parse.
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  auto state = engine::ParseJson(text);
  ASSERT_TRUE(state.has_value());
  const engine::Json& guide = (*state)["guide"];
  ASSERT_TRUE(guide.is_object()) << text;
  EXPECT_EQ(guide["mode"], "teach");
  EXPECT_EQ(guide["prompt"], "Tap the food the customer wants");
  ASSERT_EQ(guide["pointing"], true) << guide.dump();
  const float px = guide["point"][0].get<float>(), py = guide["point"][1].get<float>();

  Image img = Load(shot);
  ASSERT_EQ(img.width, 720);
  ASSERT_EQ(img.height, 1280);
  // Along the finger, back from the fingertip, the hand's light fill; beside it, the dark outline.
  const float lean = 20.0f * engine::kDeg2Rad;
  // With the 20 degree lean this is about (0.34, -0.94), down and to the right with y up. The
  // vector across is the same one turned by 90 degrees, about (0.94, 0.34), so both have length 1
  // and offsets along them are in pixels.
  const engine::Vec2 along{std::sin(lean), -std::cos(lean)};  // from the tip down the finger
  const engine::Vec2 across{-along.y, along.x};
  // Takes a point with y up and flips it to a picture row. Clamping keeps samples near the
  // screen's edge inside the buffer.
  auto at = [&img](engine::Vec2 p) {
    const int x = std::clamp(static_cast<int>(p.x), 0, img.width - 1);
    const int y = std::clamp(img.height - 1 - static_cast<int>(p.y), 0, img.height - 1);
    return img.At(x, y);
  };
  int fill = 0, samples = 0, outline = 0;
  // Distances 20 to 48 in steps of 2 give 15 samples, so more than 11 must show the fill.
  for (int k = 20; k <= 48; k += 2) {
    const engine::Vec2 p = engine::Vec2(px, py) + along * static_cast<float>(k);
    const uint8_t* c = at(p);
    fill += (c[0] > 225 && c[1] > 210 && c[2] > 185 && c[0] >= c[2]) ? 1 : 0;
    ++samples;
    for (float side : {-1.0f, 1.0f}) {
      // The outline's exact distance from the axis is left open: a dark pixel anywhere from 8 to
      // 13 pixels out counts, and the break keeps each side to one hit per sample.
      for (float d = 8.0f; d <= 13.0f; d += 1.0f) {
        const uint8_t* o = at(p + across * (side * d));
        if (std::max({o[0], o[1], o[2]}) < 90) {
          ++outline;
          break;
        }
      }
    }
  }
  EXPECT_GT(fill, samples * 3 / 4) << "the finger's fill runs back from the point (" << px << ", " << py << ")";
  // One side alone can give at most 15 hits, so more than 15 needs dark pixels on both sides.
  EXPECT_GT(outline, samples) << "with its dark outline on both sides";
}

namespace {

// Where the game's layout puts things at 720 × 1280: the freeze joker's button
// and the band of the screen the belt covers (rows counted from the top).
struct GameLayout {
  engine::Vec2 freezeButton{0.0f};  // pixels, y up
  int beltTop = 0, beltBottom = 0;
};

// Loads the game scene in this process, reads the positions and puts the global state back. It
// uses EXPECT because it returns a value; when something is missing the result keeps telltale
// values that the caller asserts on, such as a freezeButton of 0.
GameLayout MeasureLayout(const std::filesystem::path& dataDir) {
  GameLayout layout;
  std::string error;
  engine::Paths::SetAssetsDir(kAssets);
  engine::Paths::SetDataDir(dataDir);
  EXPECT_TRUE(Brindle::Assets::Load(kAssets, &error)) << error;
  EXPECT_TRUE(Brindle::ContentLoader::LoadTemplates(kAssets, &error)) << error;
  EXPECT_TRUE(Brindle::ContentLoader::LoadLayout(kAssets, &error)) << error;
  {
    engine::Engine eng;
    engine::Input::SetScreenSize({720.0f, 1280.0f});
    Brindle::RegisterGameScenes(eng);
    eng.LoadSceneNow(Brindle::kGameSceneIndex);
    eng.RunFrames(2);
    if (auto* joker = eng.ActiveScene().FindObjectOfType<Brindle::TimeJoker>()) {
      layout.freezeButton = engine::ui::ScreenRectOf(joker->Owner()).Center();
    }
    const auto* cam = eng.ActiveScene().FindWithTag("MainCamera")->GetComponent<engine::Camera>();
    // Starting values that any segment replaces. Without a segment they leave beltTop far greater
    // than beltBottom, which the caller's ASSERT_LT catches.
    float lo = 1e9f, hi = -1e9f;
    if (auto* belt = Brindle::ConveyorBelt::Instance()) {
      for (const auto& segment : belt->allConveyor) {
        if (!segment) continue;
        const float y = cam->WorldToScreenPoint(segment->GetTransform().Position()).y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
      }
    }
    // The highest y becomes the topmost row. Each segment contributes a single point, so the band
    // is widened by 20 pixels both ways: segments at y 600 to 700 give rows 559 to 699.
    layout.beltTop = 1279 - static_cast<int>(hi + 20.0f);
    layout.beltBottom = 1279 - static_cast<int>(lo - 20.0f);
    eng.ActiveScene().Unload();
  }
  Brindle::ContentLoader::Reset();
  Brindle::Assets::Unload();
  engine::Paths::Reset();
  return layout;
}

// Light, clearly blue pixels: frost, not the warm room or the grey belt.
int FrostPixels(const Image& img, int top, int bottom) {
  int frost = 0;
  // Clamped to the picture, so a band reaching past its edge counts only the rows that exist.
  for (int y = std::max(0, top); y < std::min(img.height, bottom); ++y) {
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* p = img.At(x, y);
      if (p[2] > 170 && p[2] > p[0] + 30 && p[1] > 140) ++frost;
    }
  }
  return frost;
}

}  // namespace

TEST_F(ScreenshotTest, TheServedBarShowsAndTheFreezeFrostsTheBeltWithItsCountdown) {
  // Measured with a data folder of its own, so the runs below don't start from anything it wrote.
  const GameLayout layout = MeasureLayout(dir_ / "layout");
  ASSERT_GT(layout.freezeButton.x, 0.0f) << "the scene has a freeze joker";
  ASSERT_LT(layout.beltTop, layout.beltBottom);

  // Two runs from the same seed, one pressing the freeze joker at frame 100: the same frame 150 of both.
  auto shoot = [&](const std::string& name, bool press) {
    const auto script = dir_ / (name + ".json");
    // An explicit empty array, so the run without a press still writes a list of events rather
    // than null.
    engine::Json events = engine::Json::array();
    if (press) {
      // A press is a down followed by an up one frame later, at the button's centre in the
      // engine's y-up pixels.
      for (auto [frame, action] : {std::pair{100, "down"}, std::pair{101, "up"}}) {
        events.push_back({{"frame", frame}, {"action", action}, {"x", layout.freezeButton.x}, {"y", layout.freezeButton.y}});
      }
    }
    engine::Json j = {{"seed", 7}, {"level", 6}, {"screen", {{"width", 720}, {"height", 1280}}}, {"events", events}};
    std::ofstream(script) << engine::DumpJson(j);
    const auto shot = dir_ / (name + ".png");
    EXPECT_EQ(Run("--replay '" + script.string() + "' --frames 150 --screenshot '" + shot.string() + "'"), 0)
        << name;
    return Load(shot);
  };
  const Image plain = shoot("plain", false);
  const Image frozen = shoot("frozen", true);
  ASSERT_EQ(plain.width, 720);
  ASSERT_EQ(frozen.width, 720);

  // The served bar: a dark track where the overlay puts it, with light text on it.
  const engine::ui::UiRect bar = brindle::render::FeedbackOverlay::ProgressRect(720, 1280);
  int dark = 0, light = 0, total = 0;
  // The top edge, max.y, gives the first row after the flip. The inset of 4 rows and 8 columns
  // keeps the bar's border and the background around it out of the counts.
  for (int y = 1279 - static_cast<int>(bar.max.y) + 4; y < 1279 - static_cast<int>(bar.min.y) - 4; ++y) {
    for (int x = static_cast<int>(bar.min.x) + 8; x < static_cast<int>(bar.max.x) - 8; ++x) {
      const uint8_t* p = plain.At(x, y);
      if (p[0] + p[1] + p[2] < 200) ++dark;
      if (p[0] > 200 && p[1] > 190 && p[2] > 170) ++light;
      ++total;
    }
  }
  EXPECT_GT(dark, total / 2) << "the bar's track is drawn";
  EXPECT_GT(light, 100) << "its \"0 / 5\" is written on it";

  // The freeze: the belt's band turns frosty blue, and a dark countdown pill sits on the belt.
  const int before = FrostPixels(plain, layout.beltTop, layout.beltBottom);
  const int after = FrostPixels(frozen, layout.beltTop, layout.beltBottom);
  // Compared with the unfrozen run rather than with a fixed number, so blue that the scene shows
  // anyway in that band does not count as frost.
  EXPECT_GT(after, before + 15000) << "frost on the frozen belt (" << before << " blue pixels without, " << after
                                  << " with)";
  int pill = 0;
  for (int y = layout.beltTop; y < layout.beltBottom; ++y) {
    // Only the 220 columns around the centre at x = 360 are searched, where the pill is expected;
    // its dark blue is kept apart from the light frost by the upper limits on red and blue.
    for (int x = 250; x < 470; ++x) {
      const uint8_t* p = frozen.At(x, y);
      if (p[2] > p[0] + 20 && p[0] < 60 && p[2] < 120) ++pill;
    }
  }
  EXPECT_GT(pill, 4000) << "the countdown's pill is over the belt";
}
