#include "engine/input/Input.h"

#include <deque>
#include <mutex>

namespace engine {

namespace {
struct InputState {
  std::mutex mutex;
  std::deque<PointerEvent> queue;
  Vec2 position{0.0f};
  bool held = false;
  bool pressed = false;
  bool released = false;
  Vec2 screen{1080.0f, 1920.0f};
};
InputState& State() {
  static InputState s;
  return s;
}
}  // namespace

Vec2 Input::PointerPosition() { return State().position; }
bool Input::Held() { return State().held; }
bool Input::Pressed() { return State().pressed; }
bool Input::Released() { return State().released; }

void Input::QueuePointer(PointerEvent e) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().queue.push_back(e);
}

Vec2 Input::ScreenSize() { return State().screen; }
void Input::SetScreenSize(Vec2 size) {
  if (size.x >= 1.0f && size.y >= 1.0f) State().screen = size;
}

void Input::BeginFrame() {
  InputState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.pressed = false;
  s.released = false;
  // At most one press and one release show per frame; the rest wait for the
  // next frame, so a press and release in one frame still give a held frame.
  while (!s.queue.empty()) {
    PointerEvent e = s.queue.front();
    if (e.action == PointerAction::Down) {
      if (s.released) break;
      s.queue.pop_front();
      s.position = e.position;
      if (!s.held) {
        s.held = true;
        s.pressed = true;
      }
    } else if (e.action == PointerAction::Up) {
      if (s.pressed) break;
      s.queue.pop_front();
      s.position = e.position;
      if (s.held) {
        s.held = false;
        s.released = true;
      }
    } else {
      if (s.pressed || s.released) {
        // Moves after a transition belong to the next frame with it.
        break;
      }
      s.queue.pop_front();
      s.position = e.position;
    }
  }
}

void Input::Reset() {
  InputState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.queue.clear();
  s.position = Vec2(0.0f);
  s.held = s.pressed = s.released = false;
  s.screen = Vec2(1080.0f, 1920.0f);
}

}  // namespace engine
