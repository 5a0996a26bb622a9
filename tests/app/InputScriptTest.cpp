/*
 * Checks that an input script comes through JSON unchanged, both by way of a file and from parsed
 * text, and that a bad one is refused as a whole. Exact equality is fair because the fractions
 * used, such as 540.125, have an exact binary form.
 */
#include "app/players/InputScript.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace brindle {
namespace {

TEST(InputScript, SavedScriptLoadsBackUnchanged) {
  InputScript s;
  // A detour through a double would round this value up to 2^64, which no longer fits the field.
  s.seed = 18446744073709551615ull;  // the largest seed survives the round trip
  s.level = 7;
  s.totalMoney = 120.5;
  s.conveyorSpeed = 1.25;
  s.frames = 400;
  s.screen = engine::Vec2{720.0f, 1280.0f};
  s.promptsShown = true;
  // Two events share frame 12, down before up, and must keep that order. The last one sits on
  // frame 399, the highest that 400 frames allow.
  s.events = {{0, {engine::PointerAction::Move, {1.5f, 2.25f}}},
              {12, {engine::PointerAction::Down, {540.125f, 900.0f}}},
              {12, {engine::PointerAction::Up, {540.125f, 901.0f}}},
              {399, {engine::PointerAction::Up, {0.0f, 0.0f}}}};
  const auto path = std::filesystem::temp_directory_path() / ("brindle-script-" + std::to_string(::getpid()) + ".json");
  std::string error;
  ASSERT_TRUE(s.Save(path, &error)) << error;
  InputScript back;
  ASSERT_TRUE(InputScript::Load(path, back, &error)) << error;
  std::filesystem::remove(path);
  EXPECT_EQ(back.ToJson(), s.ToJson());
  ASSERT_EQ(back.events.size(), 4u);
  EXPECT_EQ(back.events[2].frame, 12);
  EXPECT_EQ(back.events[2].pointer.action, engine::PointerAction::Up);
  EXPECT_EQ(back.events[1].pointer.position, (engine::Vec2{540.125f, 900.0f}));
  EXPECT_EQ(back.screen, (engine::Vec2{720.0f, 1280.0f}));
  EXPECT_TRUE(back.promptsShown);
}

TEST(InputScript, OptionalFieldsMayBeLeftOut) {
  InputScript s;
  std::string error;
  ASSERT_TRUE(InputScript::FromJson(engine::Json::parse(R"({"seed":3,"level":2,"events":[]})"), s, &error)) << error;
  EXPECT_EQ(s.seed, 3u);
  EXPECT_EQ(s.level, 2);
  EXPECT_FALSE(s.frames);
  EXPECT_FALSE(s.totalMoney);
  EXPECT_FALSE(s.conveyorSpeed);
  EXPECT_FALSE(s.screen);
  EXPECT_FALSE(s.promptsShown);
  EXPECT_TRUE(s.events.empty());
}

TEST(InputScript, RefusedScriptLeavesTheTargetUntouched) {
  InputScript s;
  s.level = 9;
  std::string error;
  EXPECT_FALSE(InputScript::FromJson(
      engine::Json::parse(R"({"seed":3,"level":2,"events":[{"frame":1,"action":"down","x":1,"y":1},5]})"), s, &error));
  // Events are numbered from zero, so the bare 5 is event 1. Event 0 was valid, yet it doesn't
  // reach the target either.
  EXPECT_EQ(error, "event 1: must be an object");
  EXPECT_EQ(s.level, 9);
  EXPECT_TRUE(s.events.empty());
}

}  // namespace
}  // namespace brindle
