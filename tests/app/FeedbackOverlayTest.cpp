// brindle::render::FeedbackOverlay: which pointer events the overlay keeps
// from the game, what its buttons and switches change, and what it draws.
#include "app/render/FeedbackOverlay.h"

#include <gtest/gtest.h>

#include <string>

#include "app/render/ScreenTexts.h"

namespace brindle::render {
namespace {

using Change = FeedbackOverlay::Change;
constexpr int kW = 720, kH = 1280;

engine::PointerEvent At(engine::PointerAction action, engine::Vec2 p) { return {action, p}; }

bool HasText(const engine::ui::UiDrawList& list, const std::string& text) {
  for (const auto& item : list) {
    if (item.kind == engine::ui::UiDrawKind::Text && item.text == text) return true;
  }
  return false;
}

TEST(FeedbackOverlay, ItsButtonsTakeThePressAndItsReleaseAndTheRestGoesToTheGame) {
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

  // Done closes it, and the game has the pointer again.
  const engine::Vec2 done = FeedbackOverlay::DoneRect(kW, kH).Center();
  EXPECT_TRUE(overlay.HandlePointer(At(engine::PointerAction::Down, done), settings, kW, kH, change));
  EXPECT_TRUE(overlay.HandlePointer(At(engine::PointerAction::Up, done), settings, kW, kH, change));
  EXPECT_FALSE(overlay.PanelOpen());
  EXPECT_FALSE(overlay.HandlePointer(At(engine::PointerAction::Down, belt), settings, kW, kH, change));
  EXPECT_FALSE(overlay.HandlePointer(At(engine::PointerAction::Up, belt), settings, kW, kH, change));
}

TEST(FeedbackOverlay, DrawsTheServedBarTheCountdownThePauseAndThePanelWhenThereIsOne) {
  FeedbackOverlay overlay;
  AudioSettings settings;
  OverlayState state;
  engine::ui::UiDrawList list;
  overlay.AddTo(list, state, settings, kW, kH);
  EXPECT_FALSE(HasText(list, "0 / 0")) << "no level, no bar";
  EXPECT_FALSE(HasText(list, text::kPaused));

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
  EXPECT_TRUE(HasText(list, text::kPaused));
  EXPECT_TRUE(HasText(list, text::kAdvertLoading));
  EXPECT_TRUE(HasText(list, text::kSettings));
  EXPECT_TRUE(HasText(list, text::kLanguage)) << "the panel keeps a place for the language";

  // More served than the level has (a late OnBaggageReceiving) never reads past the total.
  state.served = 12;
  list.clear();
  overlay.AddTo(list, state, settings, kW, kH);
  EXPECT_TRUE(HasText(list, "9 / 9"));
}

TEST(FeedbackOverlay, CoinsComingInShowOnePlusThatAddsUpAndFades) {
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

TEST(FeedbackOverlay, APressedButtonSinksInButTheScreenBehindItStays) {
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
