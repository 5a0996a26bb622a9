#pragma once
// ScreenTexts: the symbols the window front end draws as icons (the gear of the
// settings, the note of the mute button). They are pictures, not words, so they
// stay out of the string tables; the Latin interface font draws them, and a
// test checks the game's font chain has them. Every word on screen comes from
// the string tables (engine::strings).
namespace brindle::render::text {

inline constexpr const char* kGearIcon = "\u2699";
inline constexpr const char* kMusicIcon = "\u266A";

}  // namespace brindle::render::text
