/*
 * Produces random pointer input, one press at a time. Tick either carries on the held press, with
 * slides and a countdown to its release, or may start a new one aimed at a button, an item or any
 * point. These choices draw from one member generator, so adding or removing a draw changes what
 * follows for the same seed. ChooseAdverts has its own generator and leaves that sequence alone.
 */
#include "app/players/Monkey.h"

#include <algorithm>
#include <vector>

#include "app/program/PointerChannel.h"
#include "engine/top/Engine.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/sdk/Sdk.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/Baggage/Baggage.h"

namespace brindle {

Monkey::Monkey(uint64_t seed, MonkeySettings settings) : settings_(settings), random_(seed ^ 0x6d6f6e6b6579ULL) {}

void Monkey::ChooseAdverts(uint64_t seed, engine::sdk::OfflineSettings& sdk) {
  // Mixed with another constant than the constructor's, so that the two generators do not start
  // from the same seed.
  engine::Random::Generator random(seed ^ 0xad5ULL);
  sdk.adsAvailable = random.Value() < 0.8f;
  sdk.adSeconds = random.Range(0.0f, 4.0f);
  sdk.headless = random.Value() < 0.5f;
}

engine::Vec2 Monkey::AnyPoint() {
  const engine::Vec2 screen = engine::Input::ScreenSize();
  return {random_.Range(0.0f, screen.x), random_.Range(0.0f, screen.y)};
}

engine::Vec2 Monkey::Jitter(engine::Vec2 p) {
  const float j = settings_.jitter;
  return p + engine::Vec2(random_.Range(-j, j), random_.Range(-j, j));
}

bool Monkey::ButtonPoint(engine::Vec2& out) {
  engine::Engine* eng = engine::Engine::TryGet();
  if (!eng || !eng->HasActiveScene()) return false;
  const engine::Vec2 screen = engine::Input::ScreenSize();
  std::vector<engine::ui::UiRect> rects;
  for (const engine::ui::Button* button : eng->ActiveScene().FindObjectsOfType<engine::ui::Button>()) {
    if (!button->Enabled() || !button->interactable) continue;
    const engine::ui::UiRect r = engine::ui::ScreenRectOf(button->Owner());
    // Off-screen or empty rects cannot be pressed by a finger either.
    if (!(r.max.x > r.min.x && r.max.y > r.min.y) || r.max.x < 0.0f || r.max.y < 0.0f || r.min.x > screen.x ||
        r.min.y > screen.y) {
      continue;
    }
    rects.push_back(r);
  }
  if (rects.empty()) return false;
  const engine::ui::UiRect& r = rects[static_cast<size_t>(random_.Range(0, static_cast<int>(rects.size())))];
  // The rect is clipped to the screen before the draw: on a screen 720 wide, one from -50 to 100
  // gives an x from 0 to 100.
  out = {random_.Range(std::max(r.min.x, 0.0f), std::min(r.max.x, screen.x)),
         random_.Range(std::max(r.min.y, 0.0f), std::min(r.max.y, screen.y))};
  return true;
}

bool Monkey::ItemPoint(engine::Vec2& out) {
  engine::Engine* eng = engine::Engine::TryGet();
  engine::Camera* camera = engine::Camera::Main();
  if (!eng || !eng->HasActiveScene() || !camera) return false;
  const engine::Vec2 screen = engine::Input::ScreenSize();
  std::vector<engine::Vec2> points;
  for (const Brindle::Baggage* item : eng->ActiveScene().FindObjectsOfType<Brindle::Baggage>()) {
    const engine::Vec3 p = camera->WorldToScreenPoint(item->GetTransform().Position());
    if (p.z <= 0.0f || p.x < 0.0f || p.y < 0.0f || p.x > screen.x || p.y > screen.y) continue;
    points.emplace_back(p.x, p.y);
  }
  if (points.empty()) return false;
  out = Jitter(points[static_cast<size_t>(random_.Range(0, static_cast<int>(points.size())))]);
  return true;
}

void Monkey::Tick(PointerChannel& pointer) {
  if (holding_) {
    if (random_.Value() < settings_.slideChance) {
      // Mostly a short slide of the finger, sometimes across the screen.
      at_ = random_.Value() < 0.7f ? Jitter(at_) : AnyPoint();
      pointer.Move(at_);
    }
    // For a hold of 3 the press frame leaves 2 here; the next two frames bring it to 0, and the
    // third releases.
    if (holdLeft_-- > 0) return;
    holding_ = false;
    pointer.Up(at_);
    return;
  }
  if (random_.Value() >= settings_.pressChance) return;

  const float pick = random_.Value();
  bool aimed = false;
  // One draw settles the aim: with the defaults, below 0.3 is a button, from there to 0.7 an item,
  // and the rest any point.
  if (pick < settings_.buttonShare) {
    aimed = ButtonPoint(at_);
    if (aimed) ++buttonPresses_;
  } else if (pick < settings_.buttonShare + settings_.itemShare) {
    aimed = ItemPoint(at_);
  }
  // Also the fallback when the chosen kind has nothing in view, so the press still happens.
  if (!aimed) at_ = AnyPoint();

  pointer.Down(at_);
  ++presses_;
  // The integer Range leaves out its upper bound, so 1 is added to make holdFramesMax reachable.
  holdLeft_ = random_.Range(settings_.holdFramesMin, settings_.holdFramesMax + 1);
  if (holdLeft_ == 0) {
    // Down and up in one frame: the input splits them, a very quick tap.
    pointer.Up(at_);
    return;
  }
  holding_ = true;
  --holdLeft_;
}

}  // namespace brindle
