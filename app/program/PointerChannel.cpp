#include "app/program/PointerChannel.h"

#include <utility>

namespace brindle {

void PointerChannel::Replay(InputScript script) {
  replay_ = std::move(script);
  next_ = 0;
  replaying_ = true;
}

void PointerChannel::BeginFrame(int64_t frame) {
  frame_ = frame;
  if (replaying_) {
    // Events of frames already passed (a script read into a later run) are dropped, not bunched up.
    while (next_ < replay_.events.size() && replay_.events[next_].frame < frame) ++next_;
    while (next_ < replay_.events.size() && replay_.events[next_].frame == frame) {
      Send(replay_.events[next_].pointer);
      ++next_;
    }
  }
  for (const engine::PointerEvent& event : posted_) Send(event);
  posted_.clear();
}

void PointerChannel::Send(engine::PointerEvent event) {
  if (event.action == engine::PointerAction::Down) ++taps_;
  if (event.action != engine::PointerAction::Move) pressed_ = event.action == engine::PointerAction::Down;
  if (recording_) recorded_.events.push_back({frame_, event});
  engine::Input::QueuePointer(event);
}

}  // namespace brindle
