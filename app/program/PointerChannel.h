#pragma once
// PointerChannel: the one door through which scripted play (the bot, a replay)
// reaches engine::Input. Send queues an event for the coming engine step and,
// while recording, appends it to the script stamped with the current frame;
// it also counts presses (the run's taps) and knows whether a finger is down. BeginFrame(frame) is called once
// per GameApp::Frame before the step: it sets the stamp and, when replaying,
// queues every scripted event of that frame, in script order, then the events
// Posted since the last frame. Post is for input that arrives between frames
// (the window's mouse and touch): it waits for the next BeginFrame, so it is
// stamped with the frame whose step reads it and a recording replays it there.
// Replay events are recorded too, so recording a replay copies the script.
#include <cstdint>
#include <vector>

#include "app/players/InputScript.h"
#include "engine/input/Input.h"

namespace brindle {

class PointerChannel {
 public:
  /// Starts feeding `script` from frame 0 (the channel keeps its own copy).
  void Replay(InputScript script);
  /// Starts appending every sent event to the recorded script.
  void Record(bool on) { recording_ = on; }

  void BeginFrame(int64_t frame);
  void Send(engine::PointerEvent event);
  /// Holds `event` until the next BeginFrame, which sends it after the script's events.
  void Post(engine::PointerEvent event) { posted_.push_back(event); }
  void Down(engine::Vec2 at) { Send({engine::PointerAction::Down, at}); }
  void Up(engine::Vec2 at) { Send({engine::PointerAction::Up, at}); }
  void Move(engine::Vec2 at) { Send({engine::PointerAction::Move, at}); }

  int64_t Frame() const { return frame_; }
  /// Presses sent so far.
  int64_t Taps() const { return taps_; }
  /// True between a press and its release: a finger is down, so another player must wait.
  bool Pressed() const { return pressed_; }
  bool Replaying() const { return replaying_; }
  /// The events sent while recording (seed, level and frames are the caller's to fill).
  const InputScript& Recorded() const { return recorded_; }

 private:
  int64_t frame_ = 0;
  int64_t taps_ = 0;
  bool pressed_ = false;
  bool recording_ = false;
  bool replaying_ = false;
  InputScript replay_;
  size_t next_ = 0;
  InputScript recorded_;
  std::vector<engine::PointerEvent> posted_;
};

}  // namespace brindle
