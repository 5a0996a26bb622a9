// The game's screens drawn in each language against a real GL ES 3 context on
// SDL's offscreen driver: the HUD, the win and lose panels and the four
// purchase panels. Every
// worded label leaves ink where its text belongs, and fits its rect (drawn
// at a readable size, its lines inside the rect's height).
//
// BRINDLE_SHOTS_DIR=DIR keeps the pictures as DIR/lang-<language>-<screen>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/render/Font.h"
#include "app/render/ModelLibrary.h"
#include "app/render/SceneRenderer.h"
#include "app/render/Screenshot.h"
#include "app/render/UiRenderer.h"
#include "app/render/Window.h"
#include "engine/core/StringTable.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ScreenFixture.h"
#include "support/OffscreenWindow.h"

namespace {

using brindle::render::Font;
using engine::strings::Language;

constexpr int kWidth = 540, kHeight = 960;

struct Screen {
  const char* name;
  const char* panel;  // shown for this screen; nullptr: the HUD alone
};
constexpr Screen kScreens[] = {{"hud", nullptr},
                               {"win", "WinPanel"},
                               {"purchase", "BackBuyPanel"},
                               {"purchase-hint", "HintBuyPanel"},
                               {"purchase-shuffle", "ShuffleBuyPanel"},
                               {"purchase-time", "TimeBuyPanel"},
                               {"lose", "LosePanel"}};

// Where a label's text lands: the same layout as UiRenderer::AddText (centred
// block, shrunk to the rect's width), as a box in pixels with y from the top.
struct InkBox {
  int x0, y0, x1, y1;
  float shrink;       // 1: drawn at its own size
  float blockHeight;  // pixels
};

InkBox LayOut(Font& font, const engine::ui::UiDrawItem& item) {
  std::vector<std::u32string> lines;
  std::u32string all = brindle::render::DecodeUtf8(item.text);
  for (size_t start = 0;;) {
    size_t end = all.find(U'\n', start);
    lines.push_back(all.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start));
    if (end == std::u32string::npos) break;
    start = end + 1;
  }
  float pixels = item.fontSize, widest = 0.0f;
  for (const auto& l : lines) widest = std::max(widest, font.MeasureLine(l, pixels));
  const float room = item.max.x - item.min.x;
  const float shrink = widest > room ? room / widest : 1.0f;
  pixels *= shrink;
  widest *= shrink;
  const float scale = pixels / Font::kBakePixels;
  const float block = font.LineHeight() * scale * static_cast<float>(lines.size() - 1) +
                      (font.Ascent() - font.Descent()) * scale;
  const float cx = 0.5f * (item.min.x + item.max.x), cy = 0.5f * (item.min.y + item.max.y);
  float left = item.align == engine::ui::TextAlign::Left    ? item.min.x
               : item.align == engine::ui::TextAlign::Right ? item.max.x - widest
                                                            : cx - 0.5f * widest;
  InkBox box;
  box.x0 = std::max(0, static_cast<int>(left));
  box.x1 = std::min(kWidth, static_cast<int>(left + widest));
  box.y0 = std::max(0, kHeight - static_cast<int>(cy + 0.5f * block));
  box.y1 = std::min(kHeight, kHeight - static_cast<int>(cy - 0.5f * block));
  box.shrink = shrink;
  box.blockHeight = block;
  return box;
}

class LanguageScreenTest : public Brindle::testing::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    std::string error;
    ASSERT_TRUE(testsupport::OpenOffscreenWindow(window_, kWidth, kHeight, &error)) << error;
    ASSERT_TRUE(scene_.Init(&error)) << error;
    ASSERT_TRUE(ui_.Init(brindle::render::UiFontFiles(BRINDLE_ASSETS_DIR), &error)) << error;
    library_.LoadDirectory(std::filesystem::path(BRINDLE_ASSETS_DIR) / "models");
    engine::Input::SetScreenSize({static_cast<float>(kWidth), static_cast<float>(kHeight)});
  }

  std::vector<uint8_t> Draw(const engine::ui::UiDrawList& list) {
    scene_.Render(Scene(), kWidth, kHeight, 1.0f / 60.0f, &library_);
    ui_.Render(list, kWidth, kHeight);
    return brindle::render::ReadFramebuffer(kWidth, kHeight);
  }

  brindle::render::Window window_;
  brindle::render::SceneRenderer scene_;
  brindle::render::UiRenderer ui_;
  brindle::render::ModelLibrary library_;
};

}  // namespace

TEST_F(LanguageScreenTest, EveryWordedLabelHasInkAndFitsInBothLanguages) {
  const char* shots = std::getenv("BRINDLE_SHOTS_DIR");
  for (Language language : engine::strings::kLanguages) {
    const std::string lang(engine::strings::Code(language));
    engine::strings::SetLanguage(language);
    ui_.PreloadLanguage();
    for (const Screen& screen : kScreens) {
      SCOPED_TRACE(lang + " " + screen.name);
      StartLevelAfterWarmUp(1);
      if (screen.panel) Obj(screen.panel).SetActive(true);
      Frames(1);
      engine::ui::UpdateLayout(Scene());

      // Which drawn texts are worded labels (their text is their key's entry
      // now), and which are checked: the panel's own, or all on the bare HUD
      // (behind a panel's dimming, ink is faint by design).
      std::vector<std::string> worded, checked;
      const engine::Transform* panel = screen.panel ? &Obj(screen.panel).GetTransform() : nullptr;
      for (engine::ui::Text* t : Scene().FindObjectsOfType<engine::ui::Text>()) {
        if (t->Key().empty()) continue;
        worded.push_back(t->Current());
        if (!panel || t->GetTransform().IsChildOf(*panel)) checked.push_back(t->Current());
      }
      engine::ui::UiDrawList list;
      engine::ui::CollectDrawList(Scene(), list);
      std::vector<uint8_t> shown = Draw(list);
      if (shots) {
        std::string why;
        const std::string file = std::string(shots) + "/lang-" + lang + "-" + screen.name + ".png";
        EXPECT_TRUE(brindle::render::WritePng(file, kWidth, kHeight, shown, &why)) << why;
      }
      // The same frame with the worded labels left out: the difference is their ink.
      engine::ui::UiDrawList without;
      std::vector<engine::ui::UiDrawItem> labels;
      for (const auto& item : list) {
        const bool isText = item.kind == engine::ui::UiDrawKind::Text;
        if (isText && std::find(checked.begin(), checked.end(), item.text) != checked.end()) labels.push_back(item);
        if (!isText || std::find(worded.begin(), worded.end(), item.text) == worded.end()) without.push_back(item);
      }
      std::vector<uint8_t> bare = Draw(without);
      ASSERT_FALSE(labels.empty());
      if (screen.panel) {
        EXPECT_GE(labels.size(), 3u) << "a panel's title, text and button words";
      }

      for (const auto& item : labels) {
        SCOPED_TRACE(item.text);
        InkBox box = LayOut(ui_.GetFont(), item);
        ASSERT_LT(box.x0, box.x1);
        ASSERT_LT(box.y0, box.y1);
        int changed = 0, total = 0;
        for (int y = box.y0; y < box.y1; ++y) {
          for (int x = box.x0; x < box.x1; ++x) {
            const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
            const int d = std::abs(shown[i] - bare[i]) + std::abs(shown[i + 1] - bare[i + 1]) +
                          std::abs(shown[i + 2] - bare[i + 2]);
            changed += d > 60 ? 1 : 0;
            ++total;
          }
        }
        EXPECT_GT(changed, total / 12) << "the text's box has ink";
        EXPECT_LT(changed, total * 9 / 10) << "and it is text, not a filled box";
        EXPECT_GE(box.shrink, 0.75f) << "drawn at a readable size";
        EXPECT_LE(box.blockHeight, (item.max.y - item.min.y) * 1.1f) << "its lines fit the rect's height";
      }
    }
  }
  engine::strings::SetLanguage(Language::English);
}

TEST_F(LanguageScreenTest, ThePlayGuidesLinesAndItsRestartFitInBothLanguages) {
  // Each line the guide can show, put on its banner, and its restart button's word.
  struct Label {
    const char* box;   // shown for the check
    const char* text;  // the label
    std::vector<std::string> keys;
  };
  const Label labels[] = {
      {"GuidePrompt", "GuidePrompt/GuidePromptText",
       {"guide.tapWanted", "guide.tapSecond", "guide.tapThird", "guide.stuckHint", "guide.stuckShuffle",
        "guide.stuckRestart"}},
      {"GuideRestart", "GuideRestart/GuideRestartLabel", {"guide.restart"}},
  };
  StartLevelAfterWarmUp(2);
  for (Language language : engine::strings::kLanguages) {
    engine::strings::SetLanguage(language);
    for (const Label& label : labels) {
      Obj(label.box).SetActive(true);
      for (const std::string& key : label.keys) {
        SCOPED_TRACE(std::string(engine::strings::Code(language)) + " " + key);
        Get<engine::ui::Text>(label.text).SetKey(key);
        engine::ui::UpdateLayout(Scene());
        engine::ui::UiDrawList list;
        engine::ui::CollectDrawList(Scene(), list);
        const auto item = std::find_if(list.begin(), list.end(), [&](const engine::ui::UiDrawItem& i) {
          return i.kind == engine::ui::UiDrawKind::Text && i.text == engine::strings::Get(key);
        });
        ASSERT_NE(item, list.end());
        const InkBox box = LayOut(ui_.GetFont(), *item);
        EXPECT_GE(box.shrink, 0.9f) << "one line on the banner, at about its own size";
        EXPECT_LE(box.blockHeight, (item->max.y - item->min.y) * 1.1f);
      }
      Obj(label.box).SetActive(false);
    }
  }
  engine::strings::SetLanguage(Language::English);
}
