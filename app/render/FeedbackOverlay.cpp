/*
 * Builds the rectangles and texts of the window's own layer and turns presses into settings
 * changes. Drawing in AddTo and hit testing in HandlePointer take the button rects from the same
 * static functions, so a button is hit exactly where it is drawn. Time enters through Tick, which
 * advances clock_; the toast and the coin gain are deadlines on that clock, and AddTo, being
 * const, just compares against them. AddTo appends items from back to front, so the order of its
 * blocks is the stacking order.
 */
#include "app/render/FeedbackOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/render/ScreenTexts.h"
#include "engine/core/StringTable.h"

namespace brindle::render {
namespace {

using engine::Vec2;
using engine::Vec4;
using engine::ui::UiDrawItem;
using engine::ui::UiDrawKind;
using engine::ui::UiRect;

// Every rect literal below is in these units, with y counted down from the top edge; Frame::Rect
// turns them into pixels.
constexpr float kFrameWidth = 720.0f, kFrameHeight = 1280.0f;
constexpr double kToastSeconds = 1.2;
// Sizes the four parallel arrays in AddTo and HandlePointer and places the language row after the
// switches. A fifth switch would move that row to 910..982, over the Done button, which starts at
// 930.
constexpr int kSwitchRows = 4;
constexpr double kGainSeconds = 1.0;

// The portrait frame in this window: its scale and its left edge.
struct Frame {
  float scale, left, top;
  // A rect given in frame units from the top-left, as a screen rect (y up).
  UiRect Rect(float x0, float y0, float x1, float y1) const {
    // Frame units grow downward and screen y grows upward, so the lower edge y1 becomes min.y. In
    // a 720 × 1280 window Rect(24, 214, 556, 254) gives min (24, 1026) and max (556, 1066).
    return {{left + x0 * scale, top - y1 * scale}, {left + x1 * scale, top - y0 * scale}};
  }
};

// The smaller of the two ratios is used, so the whole frame fits. A 1920 × 1080 window gives
// min(2.667, 0.844) = 0.844, a frame 607.5 pixels wide and a left edge at 656.25. The lower bound
// of 0.01 keeps the scale positive even for an empty window, which HandlePointer does not filter
// out.
Frame FrameOf(int width, int height) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float scale = std::max(0.01f, std::min(w / kFrameWidth, h / kFrameHeight));
  return {scale, 0.5f * (w - kFrameWidth * scale), h};
}

// Colours; the colour-blind palette swaps green and red for blue and orange
// (an Okabe-Ito pair), which read apart under every common colour deficiency.
struct Palette {
  Vec4 good, bad, ice;
};
Palette PaletteOf(const AudioSettings& s) {
  if (s.colourBlind) return {{0.0f, 0.45f, 0.70f, 1.0f}, {0.90f, 0.62f, 0.0f, 1.0f}, {0.34f, 0.71f, 0.91f, 1.0f}};
  return {{0.27f, 0.74f, 0.36f, 1.0f}, {0.86f, 0.26f, 0.24f, 1.0f}, {0.45f, 0.82f, 0.96f, 1.0f}};
}

const Vec4 kPanelDark{0.14f, 0.15f, 0.22f, 0.92f};
const Vec4 kCream{0.99f, 0.96f, 0.90f, 1.0f};
const Vec4 kInk{0.16f, 0.17f, 0.24f, 1.0f};

void AddRect(engine::ui::UiDrawList& list, UiRect r, Vec4 color, const char* sprite = "rounded", float degrees = 0.0f) {
  UiDrawItem item;
  item.kind = UiDrawKind::Rect;
  item.min = r.min;
  item.max = r.max;
  item.color = color;
  item.sprite = sprite;
  item.rotationDegrees = degrees;
  list.push_back(item);
}

// `size` is in pixels, so callers multiply their frame-unit sizes by the scale first.
void AddText(engine::ui::UiDrawList& list, UiRect r, const std::string& text, float size, Vec4 color,
             engine::ui::TextAlign align = engine::ui::TextAlign::Center) {
  UiDrawItem item;
  item.kind = UiDrawKind::Text;
  item.min = r.min;
  item.max = r.max;
  item.text = text;
  item.fontSize = size;
  item.color = color;
  item.align = align;
  list.push_back(item);
}

UiRect Inset(UiRect r, float d) { return {r.min + Vec2(d), r.max - Vec2(d)}; }

// Coins credited, "+12": a number, the same in every language.
std::string CoinGain(int n) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "+%d", n);
  return buffer;
}

// Seconds with one decimal, for the freeze's countdown ("2.4").
std::string Tenths(double seconds) {
  // A value that is not finite prints as "0.0", so neither "inf" nor "nan" can show up in the
  // countdown.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", std::isfinite(seconds) ? seconds : 0.0);
  return buffer;
}

const std::string& Word(std::string_view key) { return engine::strings::Get(key); }

// A round button with a glyph; `crossed` draws a slash over it (the mute icon).
void AddRoundButton(engine::ui::UiDrawList& list, UiRect r, const char* glyph, float scale, bool crossed, Vec4 slash) {
  AddRect(list, r, kPanelDark, "circle");
  AddText(list, r, glyph, 38.0f * scale, kCream);
  if (crossed) {
    // The slash is a flat bar through the centre, 84% of the button's width and 7 units thick,
    // which the item's rotation then tilts by 45 degrees.
    const Vec2 c = r.Center();
    const float half = 0.42f * r.Size().x;
    AddRect(list, {c - Vec2(half, 3.5f * scale), c + Vec2(half, 3.5f * scale)}, slash, "rounded", -45.0f);
  }
}

}  // namespace

UiRect FeedbackOverlay::ProgressRect(int width, int height) { return FrameOf(width, height).Rect(24, 214, 556, 254); }
UiRect FeedbackOverlay::MuteRect(int width, int height) { return FrameOf(width, height).Rect(572, 208, 624, 260); }
UiRect FeedbackOverlay::GearRect(int width, int height) { return FrameOf(width, height).Rect(640, 208, 696, 264); }

// Rows are 72 units high at a step of 88, which leaves gaps of 16 where a press hits no row: row 0
// covers 470..542, row 1 558..630. `row` is not checked, and LanguageRect relies on that by
// passing kSwitchRows.
UiRect FeedbackOverlay::SwitchRect(int row, int width, int height) {
  const float top = 470.0f + 88.0f * static_cast<float>(row);
  return FrameOf(width, height).Rect(100, top, 620, top + 72);
}

UiRect FeedbackOverlay::LanguageRect(int width, int height) { return SwitchRect(kSwitchRows, width, height); }

UiRect FeedbackOverlay::DoneRect(int width, int height) { return FrameOf(width, height).Rect(230, 930, 490, 1010); }

// One step counts for at most a second, so after a long stall the animations go on from near where
// they were. Zero, negative and non-finite times leave the clock alone.
void FeedbackOverlay::Tick(double realSeconds, float coinsGained) {
  if (std::isfinite(realSeconds) && realSeconds > 0.0) clock_ += std::min(realSeconds, 1.0);
  // An expired sum is cleared before new coins are added, otherwise the next gain would start from
  // the old total. With +5 at 10.0 s and +7 at 10.5 s the sum is 12 and lasts until 11.5 s; coins
  // at 12 s start again from zero.
  if (clock_ >= gainUntil_) gain_ = 0.0f;
  // Coins that keep coming (the reward counting up) add to one "+N" that stays while they do.
  if (std::isfinite(coinsGained) && coinsGained > 0.0f) {
    gain_ += coinsGained;
    gainUntil_ = clock_ + kGainSeconds;
  }
}

void FeedbackOverlay::ShowMuteToast(bool muted) {
  toastMuted_ = muted;
  toastUntil_ = clock_ + kToastSeconds;
}

// Works on the index range [firstItem, endItem), with the end cut to the list's size. An item
// belongs to the button when its middle lies inside `rect`, so a label slightly wider than the
// button still moves with it.
void FeedbackOverlay::PressIn(engine::ui::UiDrawList& list, const UiRect& rect, size_t firstItem, size_t endItem) {
  const Vec2 c = rect.Center();
  constexpr float kSink = 0.92f;
  for (size_t i = firstItem; i < std::min(endItem, list.size()); ++i) {
    UiDrawItem& item = list[i];
    if (!rect.Contains(0.5f * (item.min + item.max))) continue;
    // Only what sits on the button: a full-screen dimmer behind it stays put.
    const Vec2 size = item.max - item.min;
    // The 5% allowance still accepts an item drawn a little larger than the button, such as a
    // border.
    if (size.x > rect.Size().x * 1.05f || size.y > rect.Size().y * 1.05f) continue;
    // Shrinking towards the button's centre, not the item's own, keeps the parts aligned: an edge
    // 100 pixels from the centre ends up 92 away. Text has to shrink by the same factor, hence the
    // font size.
    item.min = c + (item.min - c) * kSink;
    item.max = c + (item.max - c) * kSink;
    item.fontSize *= kSink;
  }
}

void FeedbackOverlay::AddTo(engine::ui::UiDrawList& list, const OverlayState& state, const AudioSettings& settings,
                            int width, int height) const {
  if (width <= 0 || height <= 0) return;
  const Frame frame = FrameOf(width, height);
  const float s = frame.scale;
  const Palette palette = PaletteOf(settings);

  // The served-customers bar: a dark track, the served part filled, "3 / 9" on top.
  if (state.customers > 0 && !hudHidden_) {
    const UiRect bar = ProgressRect(width, height);
    AddRect(list, bar, kPanelDark);
    // More served than expected is held at a full bar, and the text below caps its number in the
    // same way.
    const float done = std::clamp(static_cast<float>(state.served) / static_cast<float>(state.customers), 0.0f, 1.0f);
    UiRect fill = Inset(bar, 5.0f * s);
    // The fill is never narrower than it is high, so its rounded shape keeps its form. In frame
    // units the inner bar is 522 × 30: 3 of 9 gives 174, while 1 of 30 would give 17.4 and is
    // drawn as 30. At zero nothing is drawn, so this minimum does not pass for progress.
    fill.max.x = fill.min.x + std::max(fill.Size().y, (fill.max.x - fill.min.x) * done);
    if (done > 0.0f) AddRect(list, fill, palette.good);
    AddText(list, bar, engine::strings::Format("hud.served", {std::to_string(std::min(state.served, state.customers)),
                                                     std::to_string(state.customers)}), 28.0f * s,
            kCream);
  }

  if (!hudHidden_) {
    AddRoundButton(list, MuteRect(width, height), text::kMusicIcon, s, settings.muted, palette.bad);
    AddRoundButton(list, GearRect(width, height), text::kGearIcon, s, false, palette.bad);
  }

  // The freeze: a frosty pill over the belt with the seconds left and a bar running down.
  if (state.frozen && state.hasBelt) {
    // beltOnScreen is already in pixels with y up, so only the offsets around it are scaled. The
    // pill follows the belt and not the portrait frame.
    const Vec2 c = state.beltOnScreen;
    const UiRect pill{c - Vec2(110.0f, 34.0f) * s, c + Vec2(110.0f, 34.0f) * s};
    AddRect(list, pill, {0.10f, 0.22f, 0.36f, 0.88f});
    AddText(list, {pill.min + Vec2(0.0f, 10.0f * s), pill.max}, engine::strings::Format("hud.freeze", {Tenths(state.freezeLeft)}),
            34.0f * s, {0.88f, 0.97f, 1.0f, 1.0f});
    // A length of zero would divide by zero, so it shows an empty bar. With 1.5 s left of 3 the
    // share is 0.5, which fills 88 of the bar's 176 units.
    const float left = state.freezeLength > 0.0f ? std::clamp(state.freezeLeft / state.freezeLength, 0.0f, 1.0f) : 0.0f;
    UiRect run{pill.min + Vec2(22.0f, 10.0f) * s, {pill.max.x - 22.0f * s, pill.min.y + 18.0f * s}};
    AddRect(list, run, {1.0f, 1.0f, 1.0f, 0.25f}, "");
    run.max.x = run.min.x + (run.max.x - run.min.x) * left;
    AddRect(list, run, palette.ice, "");
  }

  // "+N" rising from the coin counter and fading, after coins were credited.
  if (clock_ < gainUntil_ && gain_ >= 1.0f && !hudHidden_) {
    // t runs from 0 to 1 over the last kGainSeconds before the deadline. Each new credit moves the
    // deadline and so puts t back to 0, which holds the text at its starting place while coins
    // keep coming. At t = 0.5 it has risen 20 units and its alpha is 0.75.
    const float t = static_cast<float>(std::clamp(1.0 - (gainUntil_ - clock_) / kGainSeconds, 0.0, 1.0));
    const float alpha = 1.0f - t * t;
    const UiRect at = frame.Rect(150, 150 - 40 * t, 260, 190 - 40 * t);
    // The dark copy, two units to the right and below, goes in first so that the bright text lies
    // over its own shadow.
    AddText(list, {at.min + Vec2(2.0f * s, -2.0f * s), at.max + Vec2(2.0f * s, -2.0f * s)},
            CoinGain(static_cast<int>(std::lround(gain_))), 34.0f * s, {0.2f, 0.12f, 0.0f, 0.6f * alpha});
    AddText(list, at, CoinGain(static_cast<int>(std::lround(gain_))), 34.0f * s,
            {1.0f, 0.84f, 0.25f, alpha});
  }

  // "Sound on" / "Sound off", briefly, when the mute is switched.
  if (clock_ < toastUntil_) {
    // Opaque until the last 0.3 s, then a straight fade: 0.15 s before the end the value is 0.5.
    const float fade = static_cast<float>(std::clamp((toastUntil_ - clock_) / 0.3, 0.0, 1.0));
    const UiRect toast = frame.Rect(230, 290, 490, 350);
    AddRect(list, toast, {kPanelDark.x, kPanelDark.y, kPanelDark.z, kPanelDark.w * fade});
    AddText(list, toast, Word(toastMuted_ ? "hud.soundOff" : "hud.soundOn"), 30.0f * s,
            {kCream.x, kCream.y, kCream.z, fade});
  }

  // An advert on its way: a ring of dots with one bright dot going round.
  if (state.advertBusy) {
    const UiRect box = frame.Rect(200, 1010, 520, 1090);
    AddRect(list, box, kPanelDark);
    const Vec2 centre = box.min + Vec2(48.0f * s, 0.5f * box.Size().y);
    // The bright dot moves on 12 places a second, one round of the eight dots in two thirds of a
    // second.
    const int lit = static_cast<int>(std::fmod(clock_ * 12.0, 8.0));
    for (int i = 0; i < 8; ++i) {
      const float a = static_cast<float>(i) * engine::kPi / 4.0f;
      const Vec2 at = centre + Vec2(std::sin(a), std::cos(a)) * 20.0f * s;
      // Counts how many places dot i trails the bright one; adding 8 keeps the remainder from
      // going negative. With lit = 1 and i = 7 it is 2, giving alpha 0.5. From four places on the
      // alpha stays at 0.2.
      const int behind = (lit - i + 8) % 8;
      const float alpha = behind == 0 ? 1.0f : std::max(0.2f, 0.8f - 0.15f * static_cast<float>(behind));
      AddRect(list, {at - Vec2(5.5f * s), at + Vec2(5.5f * s)}, {kCream.x, kCream.y, kCream.z, alpha}, "circle");
    }
    AddText(list, {{box.min.x + 84.0f * s, box.min.y}, box.max}, Word("hud.advertLoading"), 28.0f * s, kCream,
            engine::ui::TextAlign::Left);
  }

  // The panel does not depend on hudHidden_: an open one is still drawn, and still takes presses,
  // while the bar and buttons are hidden.
  if (panelOpen_) {
    AddRect(list, {{0.0f, 0.0f}, {static_cast<float>(width), static_cast<float>(height)}}, {0.0f, 0.0f, 0.0f, 0.5f}, "");
    const UiRect panel = frame.Rect(70, 330, 650, 1050);
    AddRect(list, panel, kCream);
    AddText(list, frame.Rect(70, 360, 650, 440), Word("settings.title"), 48.0f * s, kInk);
    // The order of labels and values must match `switches` and `changes` in HandlePointer, or a
    // row would show one setting and switch another.
    const char* labels[kSwitchRows] = {"settings.sound", "settings.music", "settings.vibration",
                                       "settings.colourBlind"};
    const bool values[kSwitchRows] = {settings.sound, settings.music, settings.haptics, settings.colourBlind};
    for (int row = 0; row < kSwitchRows; ++row) {
      const UiRect r = SwitchRect(row, width, height);
      AddText(list, {r.min, {r.max.x - 150.0f * s, r.max.y}}, Word(labels[row]), 32.0f * s, kInk, engine::ui::TextAlign::Left);
      const UiRect track{{r.max.x - 120.0f * s, r.min.y + 12.0f * s}, {r.max.x, r.max.y - 12.0f * s}};
      AddRect(list, track, values[row] ? palette.good : Vec4(0.70f, 0.70f, 0.74f, 1.0f));
      // The knob is a square 8 units smaller than the track's height, which leaves a margin of 4
      // on each side at either end: a 48-unit track holds a 40-unit knob.
      const float knob = track.Size().y - 8.0f * s;
      const float x = values[row] ? track.max.x - 4.0f * s - knob : track.min.x + 4.0f * s;
      AddRect(list, {{x, track.min.y + 4.0f * s}, {x + knob, track.max.y - 4.0f * s}}, {1.0f, 1.0f, 1.0f, 1.0f},
              "circle");
      AddText(list, {{track.min.x - 70.0f * s, r.min.y}, {track.min.x - 10.0f * s, r.max.y}},
              Word(values[row] ? "settings.on" : "settings.off"), 24.0f * s, {0.40f, 0.40f, 0.46f, 1.0f},
              engine::ui::TextAlign::Right);
    }
    // The language row: the current language by its own name; a tap switches to the other.
    const UiRect lang = LanguageRect(width, height);
    AddText(list, {lang.min, {lang.max.x - 200.0f * s, lang.max.y}}, Word("settings.language"), 32.0f * s, kInk,
            engine::ui::TextAlign::Left);
    const UiRect langBox{{lang.max.x - 190.0f * s, lang.min.y + 10.0f * s}, {lang.max.x, lang.max.y - 10.0f * s}};
    AddRect(list, langBox, {0.88f, 0.86f, 0.82f, 1.0f});
    AddText(list, langBox, Word("settings.languageName"), 26.0f * s, {0.40f, 0.40f, 0.46f, 1.0f});
    const UiRect done = DoneRect(width, height);
    AddRect(list, done, palette.good);
    AddText(list, done, Word("settings.done"), 34.0f * s, {1.0f, 1.0f, 1.0f, 1.0f});
  }

  // Paused: everything dimmed, one line to say so and one to say how to go on.
  if (state.paused) {
    // Comes last, so the dimmer also covers an open settings panel.
    AddRect(list, {{0.0f, 0.0f}, {static_cast<float>(width), static_cast<float>(height)}}, {0.05f, 0.05f, 0.09f, 0.62f},
            "");
    AddText(list, frame.Rect(0, 560, 720, 650), Word("hud.paused"), 72.0f * s, kCream);
    AddText(list, frame.Rect(60, 660, 660, 710), Word("hud.pausedHint"), 28.0f * s, {0.85f, 0.85f, 0.9f, 1.0f});
  }
}

bool FeedbackOverlay::HandlePointer(const engine::PointerEvent& e, AudioSettings& settings, int width, int height,
                                    Change& change) {
  change = Change::None;
  const bool down = e.action == engine::PointerAction::Down;
  const bool up = e.action == engine::PointerAction::Up;
  // Everything that is not a press is decided by who took the press before it. `mine` is read
  // before captured_ is cleared, so the release itself still counts as the overlay's.
  if (!down) {
    // Moves and the release of a press the overlay took stay with it.
    const bool mine = captured_ || panelOpen_;
    if (up) captured_ = false;
    return mine;
  }
  auto take = [this] {
    captured_ = true;
    return true;
  };
  if (panelOpen_) {
    bool* switches[kSwitchRows] = {&settings.sound, &settings.music, &settings.haptics, &settings.colourBlind};
    const Change changes[kSwitchRows] = {Change::Sound, Change::Music, Change::Haptics, Change::ColourBlind};
    for (int row = 0; row < kSwitchRows; ++row) {
      if (SwitchRect(row, width, height).Contains(e.position)) {
        *switches[row] = !*switches[row];
        change = changes[row];
        return take();
      }
    }
    if (LanguageRect(width, height).Contains(e.position)) {
      change = Change::Language;  // the window switches it: the choice is kept beside the settings
      return take();
    }
    // Closing still goes through take(): the release arrives when panelOpen_ is already false, and
    // only captured_ then keeps it from the game.
    if (DoneRect(width, height).Contains(e.position) || GearRect(width, height).Contains(e.position)) panelOpen_ = false;
    return take();  // the panel is modal: a press beside it touches nothing of the game
  }
  // Checked after the panel, so it only turns off the gear and mute buttons; the press is then
  // left to the game.
  if (hudHidden_) return false;
  if (GearRect(width, height).Contains(e.position)) {
    panelOpen_ = true;
    return take();
  }
  if (MuteRect(width, height).Contains(e.position)) {
    settings.muted = !settings.muted;
    change = Change::Mute;
    ShowMuteToast(settings.muted);
    return take();
  }
  return false;
}

}  // namespace brindle::render
