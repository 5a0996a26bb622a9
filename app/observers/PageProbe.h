#pragma once
// PageProbe: what a web page's tests and tools may ask the running game, as one
// line of JSON, so a browser test can press what a player would press:
//   {"screen":[w,h],"timeScale":S,"language":"en"|"zh","level":N,"coins":C,
//    "buttons":{"SignIn":[x,y],...},   // centres of the buttons a finger could press now
//    "riding":[[x,y],...]}              // items on the belt a touch reaches, belt order
// Points are the engine's input pixels (the drawable's, origin bottom-left).
// It only reads. `brindle_probe` is the page's entry (the web build exports it);
// it answers "{}" while no live game is named by SetProbedApp (held weakly, so a
// game that ended is not read).
#include <memory>
#include <string>

namespace brindle {

class GameApp;

std::string DescribeForPage(GameApp& app);

/// The game brindle_probe describes.
void SetProbedApp(std::weak_ptr<GameApp> app);

}  // namespace brindle

extern "C" const char* brindle_probe();
