// brindle::PointerChannel::Post: input that arrives between frames (the
// window's mouse and touch) waits for the next frame's start, goes after that
// frame's scripted events, and is recorded with that frame's stamp.
#include "app/program/PointerChannel.h"

#include <gtest/gtest.h>

#include "engine/top/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace brindle {
namespace {

class PointerChannelTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::SetConsole(false); }
  engine::Engine engine_;
};

TEST_F(PointerChannelTest, PostedEventsWaitForTheNextFrameAndFollowTheScript) {
  InputScript script;
  script.events = {{2, {engine::PointerAction::Move, {5.0f, 5.0f}}}};
  PointerChannel channel;
  channel.Replay(script);
  channel.Record(true);

  channel.BeginFrame(0);
  channel.BeginFrame(1);
  channel.Post({engine::PointerAction::Down, {40.0f, 60.0f}});
  EXPECT_TRUE(channel.Recorded().events.empty()) << "nothing is sent before the frame starts";
  EXPECT_EQ(channel.Taps(), 0);
  EXPECT_FALSE(channel.Pressed());

  channel.BeginFrame(2);
  const std::vector<ScriptEvent>& sent = channel.Recorded().events;
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].frame, 2);
  EXPECT_EQ(sent[0].pointer.action, engine::PointerAction::Move) << "the script's event first";
  EXPECT_EQ(sent[1].frame, 2);
  EXPECT_EQ(sent[1].pointer.action, engine::PointerAction::Down);
  EXPECT_EQ(sent[1].pointer.position, (engine::Vec2{40.0f, 60.0f}));
  EXPECT_EQ(channel.Taps(), 1);
  EXPECT_TRUE(channel.Pressed());
  // The engine's input saw the press where it was made.
  engine::Input::BeginFrame();
  EXPECT_TRUE(engine::Input::Pressed());
  EXPECT_EQ(engine::Input::PointerPosition(), (engine::Vec2{40.0f, 60.0f}));

  // Sent once: the next frame has nothing more.
  channel.BeginFrame(3);
  EXPECT_EQ(channel.Recorded().events.size(), 2u);
}

}  // namespace
}  // namespace brindle
