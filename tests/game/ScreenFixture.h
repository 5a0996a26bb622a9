#pragma once
// ScreenFixture: the authored game scene with its screen (counters, jokers,
// panels, coin reward), plus the helpers the screen tests share: start a level
// past or during the warm-up, find objects (hidden ones too), press buttons as
// a tap would, count bus events, and switch the offline advert stand-in on.
#include <stdexcept>
#include <string>

#include "SceneFixture.h"
#include "engine/core/Time.h"
#include "engine/sdk/Sdk.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/Data/GameData.h"
#include "game/Manager/EventManager.h"
#include "game/SO/JokerData/JokerDataSO.h"

namespace Brindle::testing {

class ScreenFixture : public SceneFixture {
 protected:
  /// Builds level `level` from a fresh save file and runs its first frame
  /// (every Start); the warm-up (time scale 20 for one real second) is running.
  void StartLevel(int level = 1) {
    std::error_code ec;
    std::filesystem::remove(SaveFile(), ec);
    std::filesystem::remove(SaveManager::LastGoodPath(), ec);  // a fresh folder: no last good copy either
    Data().levelCount = level;
    LoadGame();
    Frames(1);
  }
  /// StartLevel, then runs past the warm-up (the customers stand at their places).
  void StartLevelAfterWarmUp(int level = 1) {
    StartLevel(level);
    StepSeconds(1.5);
    ASSERT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
  }

  /// The object called `path` ("WinPanel" or "WinPanel/Card/NextButton"), hidden or not.
  engine::GameObject& Obj(const std::string& path) {
    const size_t slash = path.find('/');
    engine::GameObject* root = Scene().FindIncludingInactive(path.substr(0, slash));
    if (root && slash != std::string::npos) {
      engine::Transform* t = root->GetTransform().Find(path.substr(slash + 1));
      root = t ? &t->Owner() : nullptr;
    }
    // Thrown, so the test stops with the message instead of reading nothing.
    if (!root) throw std::runtime_error("the scene has no object " + path);
    return *root;
  }
  template <class T>
  T& Get(const std::string& path) {
    T* c = Obj(path).GetComponent<T>();
    if (!c) throw std::runtime_error(path + " lacks the component asked for");
    return *c;
  }
  std::string TextOf(const std::string& path) { return Get<engine::ui::Text>(path).text; }
  /// A tap on the button of `path`: true when it clicked.
  bool Press(const std::string& path) { return Get<engine::ui::Button>(path).Click(); }

  JokerDataSO& Joker(const char* name) { return *Assets::Joker(name); }

  /// Counts OnJoker broadcasts in `jokerEvents`.
  void CountJokerEvents() {
    EventManager::AddHandler(GameEvent::OnJoker,
                             EventManager::Make<>(this, "count", std::function<void()>([this] { ++jokerEvents; })));
  }

  /// The offline advert stand-in, shown headless for `seconds` of real time (or never available).
  static void UseAdverts(float seconds, bool available = true) {
    engine::sdk::OfflineSettings s;
    s.adSeconds = seconds;
    s.adsAvailable = available;
    s.headless = true;
    engine::sdk::UseOfflineProvider(s);
    ASSERT_TRUE(engine::sdk::Initialise(engine::sdk::StartupSettings{}, {}));
  }

  int jokerEvents = 0;
};

}  // namespace Brindle::testing
