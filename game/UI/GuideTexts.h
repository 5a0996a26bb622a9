#pragma once
// GuideTexts: every line the play guide (PlayGuide) shows, in one place, so a
// translation replaces them together. One short line each: the prompt is a
// single-line banner.
namespace Brindle::GuideTexts {

// The first level, before its first merge: one line per item of the three.
inline constexpr const char* kTapWantedFood = "Tap the food the customer wants";
inline constexpr const char* kTapSecondOfKind = "Good! Now tap another one";
inline constexpr const char* kTapThirdOfKind = "One more: three serve the customer";

// A stuck board: nothing in play is wanted at the front of a row.
inline constexpr const char* kStuckUseHint = "Stuck? A hint serves a customer now";
inline constexpr const char* kStuckUseShuffle = "Stuck? Shuffle brings others to the front";
inline constexpr const char* kStuckRestart = "No moves left: restart the level";

// The label of the guide's own restart button.
inline constexpr const char* kRestartLabel = "Restart";

}  // namespace Brindle::GuideTexts
