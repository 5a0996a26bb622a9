// brindle::render::FeedbackOverlay: which pointer events the overlay keeps
// from the game, what its buttons and switches change, and what it draws, in
// either language: its words fit their places, its icons are in the font.
#include "app/render/FeedbackOverlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/render/Font.h"
#include "app/render/ScreenTexts.h"
#include "app/render/WindowRunner.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"

namespace brindle::render {
namespace {

using Change = FeedbackOverlay::Change;
constexpr int kW = 720, kH = 1280;

engine::PointerEvent At(engine::PointerAction action, engine::Vec2 p) { return {action, p}; }

using engine::strings::Language;

// The game's own string tables, in English unless a test switches.
class FeedbackOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    engine::strings::Reset();
    std::string error;
    ASSERT_TRUE(engine::strings::Load(std::filesystem::path(BRINDLE_ASSETS_DIR) / "strings", &error)) << error;
  }
  void TearDown() override { engine::strings::Reset(); }
};

bool HasText(const engine::ui::UiDrawList& list, const std::string& text) {
  for (const auto& item : list) {
    if (item.kind == engine::ui::UiDrawKind::Text && item.text == text) return true;
  }
  return false;
}

TEST_F(FeedbackOverlayTest, ItsButtonsTakeThePressAndItsReleaseAndTheRestGoesToTheGame) {
  FeedbackOverlay overlay;
  AudioSettings settings;
  Change change = Change::None;
  const engine::Vec2 belt(360.0f, 600.0f);
  const engine::Vec2 gear = FeedbackOverlay::GearRect(kW, kH).Center();
  const engine::Vec2 mute = FeedbackOverlay::MuteRect(kW, kH).Center();

  // A tap on the game passes through, press and release alike.
  EXPECT_FALSE(overlay.HandlePointer(At(engine::PointerAction::Down, belt), settings, kW, kH, change));
  EXPECT_FALSE(overlay.HandlePointer(At(engine::PointerAction::Up, belt), settings, kW, kH, change));

  // The mute button: muted, and the release is the overlay's even if it lands on the game.
  EXPECT_TRUE(overlay.HandlePointer(At(engine::PointerAction::Down, mute), settings, kW, kH, change));
  EXPECT_EQ(change, Change::Mute);
  EXPECT_TRUE(settings.muted);
  EXPECT_TRUE(overlay.HandlePointer(At(engine::PointerAction::Move, belt), settings, kW, kH, change));
  EXPECT_TRUE(overlay.HandlePointer(At(engine::PointerAction::Up, belt), settings, kW, kH, change));
  EXPECT_EQ(change, Change::None);

  // The gear opens the panel; while it is open nothing reaches the game.
  EXPECT_TRUE(overlay.HandlePointer(At(engine::PointerAction::Down, gear), settings, kW, kH, change));
  EXPECT_TRUE(overlay.HandlePointer(At(engine::PointerAction::Up, gear), settings, kW, kH, change));
  ASSERT_TRUE(overlay.PanelOpen());
  EXPECT_TRUE(overlay.HandlePointer(At(engine::PointerAction::Down, {360.0f, 40.0f}), settings, kW, kH, change));
  EXPECT_EQ(change, Change::None);
  EXPECT_TRUE(overlay.HandlePointer(At(engine::PointerAction::Up, {360.0f, 40.0f}), settings, kW, kH, change));

  // Each switch flips its own setting, and only that one.
  struct Row {
    int row;
    Change change;
    bool AudioSettings::*field;
  };
  for (const Row r : {Row{0, Change::Sound, &AudioSettings::sound}, Row{1, Change::Music, &AudioSettings::music},
                      Row{2, Change::Haptics, &AudioSettings::haptics},
                      Row{3, Change::ColourBlind, &AudioSettings::colourBlind}}) {
    const AudioSettings before = settings;
    const engine::Vec2 p = FeedbackOverlay::SwitchRect(r.row, kW, kH).Center();
    EXPECT_TRUE(overlay.HandlePointer(At(engine::PointerAction::Down, p), settings, kW, kH, change));
    EXPECT_EQ(change, r.change) << "row " << r.row;
    AudioSettings expected = before;
    expected.*r.field = !(before.*r.field);
    for (bool AudioSettings::*f : {&AudioSettings::muted, &AudioSettings::sound, &AudioSettings::music,
                                   &AudioSettings::haptics, &AudioSettings::colourBlind}) {
      EXPECT_EQ(settings.*f, expected.*f) << "row " << r.row;
    }
    overlay.HandlePointer(At(engine::PointerAction::Up, p), settings, kW, kH, change);
  }

  // The language row asks for a switch; the sound settings stay as they are, the panel open.
  {
    const AudioSettings before = settings;
    const engine::Vec2 p = FeedbackOverlay::LanguageRect(kW, kH).Center();
    EXPECT_TRUE(overlay.HandlePointer(At(engine::PointerAction::Down, p), settings, kW, kH, change));
    EXPECT_EQ(change, Change::Language);
    EXPECT_TRUE(overlay.HandlePointer(At(engine::PointerAction::Up, p), settings, kW, kH, change));
    EXPECT_EQ(settings.sound, before.sound);
    EXPECT_EQ(settings.music, before.music);
    EXPECT_EQ(settings.colourBlind, before.colourBlind);
    EXPECT_TRUE(overlay.PanelOpen());
  }

  // Done closes it, and the game has the pointer again.
  const engine::Vec2 done = FeedbackOverlay::DoneRect(kW, kH).Center();
  EXPECT_TRUE(overlay.HandlePointer(At(engine::PointerAction::Down, done), settings, kW, kH, change));
  EXPECT_TRUE(overlay.HandlePointer(At(engine::PointerAction::Up, done), settings, kW, kH, change));
  EXPECT_FALSE(overlay.PanelOpen());
  EXPECT_FALSE(overlay.HandlePointer(At(engine::PointerAction::Down, belt), settings, kW, kH, change));
  EXPECT_FALSE(overlay.HandlePointer(At(engine::PointerAction::Up, belt), settings, kW, kH, change));
}

TEST_F(FeedbackOverlayTest, DrawsTheServedBarTheCountdownThePauseAndThePanelWhenThereIsOne) {
  FeedbackOverlay overlay;
  AudioSettings settings;
  OverlayState state;
  engine::ui::UiDrawList list;
  overlay.AddTo(list, state, settings, kW, kH);
  EXPECT_FALSE(HasText(list, "0 / 0")) << "no level, no bar";
  EXPECT_FALSE(HasText(list, "Paused"));

  state.customers = 9;
  state.served = 3;
  state.frozen = true;
  state.hasBelt = true;
  state.beltOnScreen = {360.0f, 600.0f};
  state.freezeLeft = 2.4f;
  state.paused = true;
  state.advertBusy = true;
  overlay.SetPanelOpen(true);
  list.clear();
  overlay.AddTo(list, state, settings, kW, kH);
  EXPECT_TRUE(HasText(list, "3 / 9"));
  EXPECT_TRUE(HasText(list, "\u2744 2.4 s"));
  EXPECT_TRUE(HasText(list, "Paused"));
  EXPECT_TRUE(HasText(list, "Loading advert\u2026"));
  EXPECT_TRUE(HasText(list, "Settings"));
  EXPECT_TRUE(HasText(list, "Language"));
  EXPECT_TRUE(HasText(list, "English")) << "the language row names the language in use";

  // The same screen in Chinese: every word from the Chinese table, the numbers as they were.
  engine::strings::SetLanguage(Language::Chinese);
  list.clear();
  overlay.AddTo(list, state, settings, kW, kH);
  for (const char* zh : {"3 / 9", "\u2744 2.4 秒", "已暂停", "广告加载中…", "设置", "语言", "中文", "完成", "开", "关"}) {
    EXPECT_TRUE(HasText(list, zh)) << zh;
  }
  EXPECT_FALSE(HasText(list, "Settings"));
  engine::strings::SetLanguage(Language::English);

  // More served than the level has (a late OnBaggageReceiving) never reads past the total.
  state.served = 12;
  list.clear();
  overlay.AddTo(list, state, settings, kW, kH);
  EXPECT_TRUE(HasText(list, "9 / 9"));
}

// The widest line of `text` at `pixels`, with the game's fonts.
float Widest(Font& font, const std::string& text, float pixels) {
  float widest = 0.0f;
  const std::u32string all = DecodeUtf8(text);
  for (size_t start = 0; start <= all.size();) {
    size_t end = all.find(U'\n', start);
    if (end == std::u32string::npos) end = all.size();
    widest = std::max(widest, font.MeasureLine(std::u32string_view(all).substr(start, end - start), pixels));
    start = end + 1;
  }
  return widest;
}

TEST_F(FeedbackOverlayTest, EveryWordFitsItsPlaceInBothLanguagesAndTheIconsAreInTheFont) {
  Font font;
  std::string error;
  ASSERT_TRUE(font.Load(UiFontFiles(BRINDLE_ASSETS_DIR), &error)) << error;
  for (const char* icon : {text::kGearIcon, text::kMusicIcon}) {
    for (char32_t c : DecodeUtf8(icon)) EXPECT_TRUE(font.Covers(c)) << "U+" << std::hex << static_cast<uint32_t>(c);
  }

  // Everything the overlay can show at once, in the narrowest portrait window and a wide one.
  OverlayState state;
  state.customers = 99;
  state.served = 88;
  state.frozen = true;
  state.hasBelt = true;
  state.beltOnScreen = {270.0f, 480.0f};
  state.freezeLeft = 2.8f;
  state.paused = true;
  state.advertBusy = true;
  AudioSettings settings;
  for (Language language : engine::strings::kLanguages) {
    engine::strings::SetLanguage(language);
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1280, 720}}) {
      FeedbackOverlay overlay;
      overlay.ShowMuteToast(true);
      overlay.SetPanelOpen(true);
      engine::ui::UiDrawList list;
      overlay.AddTo(list, state, settings, w, h);
      int texts = 0;
      for (const auto& item : list) {
        if (item.kind != engine::ui::UiDrawKind::Text) continue;
        ++texts;
        SCOPED_TRACE(std::string(engine::strings::Code(language)) + " " + item.text);
        // The renderer shrinks a line wider than its rect: here none needs to.
        EXPECT_LE(Widest(font, item.text, item.fontSize), item.max.x - item.min.x);
        EXPECT_LE(font.LineHeight() * item.fontSize / Font::kBakePixels, (item.max.y - item.min.y) * 1.25f);
        for (char32_t c : DecodeUtf8(item.text)) EXPECT_TRUE(c == U'\n' || font.Covers(c));
      }
      EXPECT_GE(texts, 14);
    }
  }
  engine::strings::SetLanguage(Language::English);
}

TEST_F(FeedbackOverlayTest, NoticesWrapBetweenWordsOrChineseCharactersAndFitTheBand) {
  struct Case {
    const char* text;
    size_t columns;
    const char* expected;
  } cases[] = {
      {"one two three", 7, "one two\nthree"},
      {"a\nb c", 46, "a\nb c"},
      {"一二三四五", 4, "一二\n三四\n五"},
      {"一二，三四", 6, "一二，\n三四"},  // a line never starts with a comma
      {"另存为 Game.txt，好", 12, "另存为\nGame.txt，好"},
      {"", 10, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapNotice(c.text, c.columns), c.expected) << c.text;

  // Every message the window can show, with long arguments, in lines the band holds
  // (720 pixels wide: the band's text is 640 pixels across at 23 pixels).
  Font font;
  std::string error;
  ASSERT_TRUE(font.Load(UiFontFiles(BRINDLE_ASSETS_DIR), &error)) << error;
  for (Language language : engine::strings::kLanguages) {
    engine::strings::SetLanguage(language);
    for (const auto& [key, text] : engine::strings::Table(language)) {
      if (key.rfind("notice.", 0) != 0) continue;
      const std::string shown =
          WrapNotice(engine::strings::Format(key, {"GameData.txt.damaged-20261224-083800", "9999"}), 46);
      SCOPED_TRACE(shown);
      EXPECT_LE(Widest(font, shown, 23.0f), 640.0f);
      EXPECT_LE(std::count(shown.begin(), shown.end(), '\n'), 3);
    }
  }
  engine::strings::SetLanguage(Language::English);
}

TEST_F(FeedbackOverlayTest, CoinsComingInShowOnePlusThatAddsUpAndFades) {
  FeedbackOverlay overlay;
  AudioSettings settings;
  OverlayState state;
  auto shown = [&](const std::string& text) {
    engine::ui::UiDrawList list;
    overlay.AddTo(list, state, settings, kW, kH);
    return HasText(list, text);
  };
  overlay.Tick(0.1, 10.0f);
  EXPECT_TRUE(shown("+10"));
  overlay.Tick(0.1, 10.0f);  // the reward counting up: one sum, not a pile
  overlay.Tick(0.1, 10.0f);
  EXPECT_TRUE(shown("+30"));
  EXPECT_FALSE(shown("+10"));
  overlay.Tick(1.5);
  EXPECT_FALSE(shown("+30")) << "gone a while after the last coin";
  overlay.Tick(0.1, 500.0f);
  EXPECT_TRUE(shown("+500")) << "a new gain starts a new sum";
}

TEST_F(FeedbackOverlayTest, APressedButtonSinksInButTheScreenBehindItStays) {
  engine::ui::UiDrawList list(2);
  list[0].min = {0.0f, 0.0f};  // a full-screen dimmer
  list[0].max = {720.0f, 1280.0f};
  list[1].min = {100.0f, 100.0f};  // the button's face
  list[1].max = {200.0f, 160.0f};
  list[1].fontSize = 30.0f;
  FeedbackOverlay::PressIn(list, {{100.0f, 100.0f}, {200.0f, 160.0f}}, 0, list.size());
  EXPECT_EQ(list[0].max, engine::Vec2(720.0f, 1280.0f));
  EXPECT_GT(list[1].min.x, 100.0f);
  EXPECT_LT(list[1].max.x, 200.0f);
  EXPECT_EQ(0.5f * (list[1].min + list[1].max), engine::Vec2(150.0f, 130.0f)) << "about its centre";
  EXPECT_LT(list[1].fontSize, 30.0f);
}

}  // namespace
}  // namespace brindle::render
