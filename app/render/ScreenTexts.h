#pragma once
// ScreenTexts: every text the window front end itself puts on screen (the
// feedback overlay, the settings panel, the pause screen), in one place.
// English for now; a language switch replaces this table as a whole, so keep
// every on-screen word of the front end here and nowhere else.
namespace brindle::render::text {

inline constexpr const char* kServedOf = "%d / %d";       // the served-customers bar: "3 / 9"
inline constexpr const char* kFreezeSeconds = "\u2744 %.1f s";  // the freeze's countdown
inline constexpr const char* kCoinsGained = "+%d";      // over the coin counter when coins come in
inline constexpr const char* kPaused = "Paused";
inline constexpr const char* kPausedHint = "Come back to the window to play on";
inline constexpr const char* kAdvertLoading = "Loading advert\u2026";
inline constexpr const char* kSoundOn = "Sound on";
inline constexpr const char* kSoundOff = "Sound off";
inline constexpr const char* kSettings = "Settings";
inline constexpr const char* kSound = "Sound";
inline constexpr const char* kMusic = "Music";
inline constexpr const char* kHaptics = "Vibration";
inline constexpr const char* kColourBlind = "Colour-blind palette";
inline constexpr const char* kLanguage = "Language";
inline constexpr const char* kLanguageName = "English";
inline constexpr const char* kDone = "Done";
inline constexpr const char* kOn = "On";
inline constexpr const char* kOff = "Off";
inline constexpr const char* kGearIcon = "\u2699";
inline constexpr const char* kMusicIcon = "\u266A";

}  // namespace brindle::render::text
