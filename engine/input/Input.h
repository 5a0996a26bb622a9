#pragma once
// Input: the primary pointer (mouse button 0 or the first touch) and the screen
// size, fed by the window front end or by a script in headless runs.
//
// Events are queued with Queue* at any time and applied at the start of the
// next frame (the input phase). Within a frame: Held() is true while the button
// is down; Pressed() in the frame it went down; Released() in the frame it went
// up. A press and release queued for the same frame are split: the press
// shows this frame, the release the next, so a very quick tap is never lost.
// Positions are in screen pixels, origin at the bottom-left, y up.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class PointerAction { Move, Down, Up };

struct PointerEvent {
  PointerAction action = PointerAction::Move;
  Vec2 position{0.0f};
};

class Input {
 public:
  static Vec2 PointerPosition();
  static bool Held();
  static bool Pressed();
  static bool Released();

  static void QueuePointer(PointerEvent e);
  static void QueueDown(Vec2 p) { QueuePointer({PointerAction::Down, p}); }
  static void QueueUp(Vec2 p) { QueuePointer({PointerAction::Up, p}); }
  static void QueueMove(Vec2 p) { QueuePointer({PointerAction::Move, p}); }

  /// Screen size in pixels (default 1080 x 1920, portrait).
  static Vec2 ScreenSize();
  static void SetScreenSize(Vec2 size);

  /// Input phase: applies queued events. Called by Engine::Step.
  static void BeginFrame();
  static void Reset();
};

}  // namespace engine
