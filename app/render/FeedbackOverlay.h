#pragma once
// FeedbackOverlay: the window's own layer over the game's UI. It shows what
// the game's scene does not: the level's served-customers bar ("3 / 9"), the
// freeze joker's countdown over the belt, the mute icon and a short toast when
// the sound is switched, the pause screen, a spinner while an advert is on its
// way, and the settings panel behind the gear button. It draws into the same
// UiDrawList as the game's UI (after it, so on top) and takes the pointer
// before the game does: a press on its buttons, or anywhere while the panel is
// open, never reaches the game, so a recording holds only the game's input.
//
// Layout is the game's portrait frame (720 × 1280 units) scaled to fit the
// window and anchored to its top centre. Its words come from the string tables
// (engine::strings), looked up as it draws, so a language switch shows at once;
// its two icons are the symbols of ScreenTexts.h.
// Main thread only; no GL here (UiRenderer draws the list).
#include <string>
#include <vector>

#include "app/render/AudioSettings.h"
#include "engine/input/Input.h"
#include "engine/ui/UiDraw.h"
#include "engine/ui/UiRect.h"

namespace brindle::render {

/// What the overlay shows this frame, filled by the window's frame source.
struct OverlayState {
  int served = 0;
  int customers = 0;  // 0: no progress bar
  bool frozen = false;
  float freezeLeft = 0.0f;
  float freezeLength = 3.0f;
  bool hasBelt = false;
  engine::Vec3 beltWorld{0.0f};     // the belt's middle in the world...
  engine::Vec2 beltOnScreen{0.0f};  // ...and on screen (pixels, y up): where the countdown sits
  bool advertBusy = false;     // asked for, not up yet: the spinner
  bool advertShowing = false;  // up: the overlay keeps off it
  bool paused = false;
  float coinsGained = 0.0f;  // coins credited this frame: a "+N" rises from the coin counter
  bool hasPressed = false;  // a game button held down: it is drawn pressed in
  engine::ui::UiRect pressed;
};

class FeedbackOverlay {
 public:
  /// What a pointer event did to the settings.
  enum class Change { None, Mute, Sound, Music, Haptics, ColourBlind, Language };

  /// Advances the overlay's own animations (spinner, toast, coin gain) by real time;
  /// `coinsGained` adds to the "+N" over the coin counter.
  void Tick(double realSeconds, float coinsGained = 0.0f);
  /// Appends this frame's overlay to `list` for a `width` × `height` window.
  void AddTo(engine::ui::UiDrawList& list, const OverlayState& state, const AudioSettings& settings, int width,
             int height) const;
  /// Gives the overlay the first look at a pointer event. True when it took it
  /// (the game must not see it); `change` says which setting it switched, if any,
  /// already applied to `settings`; Change::Language asks the caller to switch
  /// the language (the overlay keeps no language of its own).
  bool HandlePointer(const engine::PointerEvent& e, AudioSettings& settings, int width, int height, Change& change);
  /// Shows the "Sound on/off" toast (the M key and the mute button call it).
  void ShowMuteToast(bool muted);

  /// While an advert covers the screen the bar and the buttons step aside (no drawing, no taps).
  void SetHudHidden(bool hidden) { hudHidden_ = hidden; }
  bool PanelOpen() const { return panelOpen_; }
  void SetPanelOpen(bool open) { panelOpen_ = open; }

  /// Pushes the UI items that lie inside `rect` a little towards its centre:
  /// the held button sinks in, whatever the game drew on it.
  static void PressIn(engine::ui::UiDrawList& list, const engine::ui::UiRect& rect, size_t firstItem, size_t endItem);

  /// Screen rects (pixels, y up) of the overlay's buttons, for tests and the input.
  static engine::ui::UiRect GearRect(int width, int height);
  static engine::ui::UiRect MuteRect(int width, int height);
  static engine::ui::UiRect ProgressRect(int width, int height);
  /// The settings panel's switch rows, top to bottom: sound, music, haptics, colour-blind.
  static engine::ui::UiRect SwitchRect(int row, int width, int height);
  /// The language row, under the switches: a tap switches between the languages.
  static engine::ui::UiRect LanguageRect(int width, int height);
  static engine::ui::UiRect DoneRect(int width, int height);

 private:
  double clock_ = 0.0;
  double toastUntil_ = -1.0;
  bool toastMuted_ = false;
  double gainUntil_ = -1.0;
  float gain_ = 0.0f;
  bool panelOpen_ = false;
  bool hudHidden_ = false;
  bool captured_ = false;  // a press the overlay took: its moves and release are the overlay's too
};

}  // namespace brindle::render
