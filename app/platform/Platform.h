#pragma once
// Platform: the little that differs between the desktop program and the web
// page, behind one interface; everything else (game, engine, renderer, sound)
// is the same code on both. One implementation is linked per build:
// DesktopPlatform.cpp or WebPlatform.cpp.
//
// RunFrames is the program's frame loop around one per-frame function. On the
// desktop it calls `frame` in a plain loop until it returns false, then returns
// `finish()`. In a browser the page's animation-frame callback calls `frame`, so
// the display paces the frames; when it returns false the loop stops, `finish`
// runs and the page is told the game ended. There RunFrames does not return to
// its caller (the browser owns the loop), so both functions must own what they
// use (no references into the caller's stack).
// After each frame in a browser the page writes the data folder through to
// IndexedDB when a file in it changed since the last write.
#include <functional>
#include <string>

namespace brindle::platform {

int RunFrames(std::function<bool()> frame, std::function<int()> finish);

/// True where Esc ends the game (the desktop); a web page is closed by the browser.
bool EscapeQuits();

/// True where the display paces the frames by itself (the browser's animation
/// frame), so the window must not ask for a swap interval.
bool PacedByDisplay();

/// The user's preferred language as a locale name ("zh_CN.UTF-8", "en-US"), or
/// empty when unknown: the environment's LC_ALL, LC_MESSAGES, LANG on the
/// desktop, the browser's navigator.language on the web.
std::string UserLocale();

/// A short name of the platform for logs and the bench line ("desktop", "web").
const char* Name();

}  // namespace brindle::platform
