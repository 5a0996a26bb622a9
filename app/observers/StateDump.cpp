/*
 * Gathers the live level into one JSON object by walking a GameView and turning its slots, items,
 * places and belt into lists and counts. Game() builds a view of its own while WriteFile passes
 * the app's shared one, and both end in the same overload. WriteFile sets the run's facts first,
 * merges the game part in, then adds the record and the scene before writing the text. Slots,
 * items and places go through DumpEntry, so their shape follows what each class describes.
 */
#include "app/observers/StateDump.h"

#include <string>

#include "app/program/GameApp.h"
#include "app/observers/DumpFields.h"
#include "app/observers/LevelWatch.h"
#include "engine/top/Engine.h"
#include "engine/core/FileIO.h"
#include "engine/core/Time.h"
#include "game/Manager/SaveManager.h"

#include "game/AI/AIManager.h"
#include "game/AI/AIRowControl.h"
#include "game/AI/AIRowSlot.h"
#include "game/Baggage/Baggage.h"
#include "game/Data/Assets.h"
#include "game/Data/GameData.h"
#include "game/General/ConveyorBelt.h"
#include "game/General/GameView.h"
#include "game/Manager/LevelManager.h"
#include "game/SO/JokerData/JokerDataSO.h"
#include "game/Slot/Slot.h"
#include "game/Slot/SlotManager.h"
#include "game/UI/PlayGuide.h"

namespace brindle {
namespace {

std::string KindName(Brindle::BaggageType kind) { return std::string(Brindle::BaggageTypeName(kind)); }

}  // namespace

engine::Json StateDump::Game() {
  // The result holds names and numbers copied out of the level, so nothing in it refers to this
  // local view after the return.
  Brindle::GameView view;
  view.Build();
  return Game(view);
}

engine::Json StateDump::Game(const Brindle::GameView& view) {
  engine::Json j = engine::Json::object();
  if (const Brindle::GameData* data = Brindle::Assets::Data()) {
    j["levelCount"] = data->levelCount;
    j["totalMoney"] = data->totalMoney;
  }

  engine::Json slots = engine::Json::array();
  engine::Json allBaggage = engine::Json::array();
  for (const Brindle::Slot* slot : view.slots) {
    // A null slot is skipped, not written as null, so an index in the list can differ from the
    // view's index.
    if (!slot) continue;
    slots.push_back(DumpEntry(*slot));
  }
  for (const Brindle::Baggage* item : view.slotItems) {
    if (item) allBaggage.push_back(DumpEntry(*item));
  }
  j["slots"] = std::move(slots);
  j["allBaggage"] = std::move(allBaggage);

  engine::Json queue = engine::Json::array();
  for (Brindle::BaggageType kind : view.customerQueue) queue.push_back(KindName(kind));
  j["stickmanList"] = std::move(queue);

  engine::Json rows = engine::Json::array();
  for (const Brindle::GameView::Row& row : view.openRows) {
    engine::Json places = engine::Json::array();
    // The places of all rows share one flat list: a row with firstPlace 8 and placeCount 4 reads
    // entries 8 to 11.
    for (size_t p = 0; p < row.placeCount; ++p) {
      const Brindle::AIRowSlot* place = view.places[row.firstPlace + p];
      // Unlike a null slot, a null place is still written, under the None kind's name, so the
      // later places keep their position in the row.
      places.push_back(place ? DumpEntry(*place) : engine::Json(KindName(Brindle::BaggageType::None)));
    }
    rows.push_back(std::move(places));
  }
  j["rows"] = std::move(rows);

  // Without a belt these zeros are what is written, so the key and its three counts are present
  // either way.
  engine::Json belt = {{"segments", 0}, {"occupied", 0}, {"ramp", 0}};
  if (view.belt) {
    int occupied = 0;
    for (const Brindle::GameView::Segment& segment : view.segments) {
      // Counts segments, not items: one with two children adds 1. The segments figure below is the
      // size of the whole list, including entries without an object.
      if (segment.object && segment.children > 0) ++occupied;
    }
    int ramp = 0;
    for (const Brindle::GameView::RampEntry& entry : view.ramp) {
      if (entry.object) ++ramp;
    }
    belt = {{"segments", view.segments.size()}, {"occupied", occupied}, {"ramp", ramp}};
  }
  j["belt"] = std::move(belt);

  // Joker records outlive the scene, so they are read from the asset store.
  engine::Json jokers = engine::Json::object();
  for (std::string_view name : Brindle::Assets::kJokerNames) {
    // A name with no record in the store is left out, not written with zeros.
    if (const Brindle::JokerDataSO* joker = Brindle::Assets::Joker(name)) {
      jokers[std::string(name)] = {{"count", joker->JokerCount()}, {"priceLevel", joker->PriceLevel()}};
    }
  }
  j["jokers"] = std::move(jokers);

  // What the play guide shows: its mode, the advice of a stuck board, the line and the fingertip's pixel.
  engine::Engine* eng = engine::Engine::TryGet();
  // With no engine, no active scene or no guide in it, the whole guide key is absent.
  if (const Brindle::PlayGuide* guide =
          eng && eng->HasActiveScene() ? eng->ActiveScene().FindObjectOfType<Brindle::PlayGuide>() : nullptr) {
    using Mode = Brindle::PlayGuide::Mode;
    using Advice = Brindle::PlayGuide::Advice;
    const Mode mode = guide->CurrentMode();
    const Advice advice = guide->CurrentAdvice();
    engine::Json g = {{"mode", mode == Mode::Teach ? "teach" : mode == Mode::Stuck ? "stuck" : "none"},
                      {"advice", advice == Advice::Hint      ? "hint"
                                 : advice == Advice::Shuffle ? "shuffle"
                                 : advice == Advice::Restart ? "restart"
                                                             : "none"},
                      {"prompt", guide->PromptLine()},
                      {"promptKey", guide->PromptKey()},
                      {"pointing", guide->IsPointing()}};
    // target and point are written only when there is an object to name, so a reader should check
    // for them separately from pointing.
    if (const engine::GameObject* target = guide->PointedObject()) {
      g["target"] = target->Name();
      g["point"] = {guide->PointedScreenPoint().x, guide->PointedScreenPoint().y};
    }
    j["guide"] = std::move(g);
  }
  return j;
}

bool StateDump::WriteFile(GameApp& app, long long frames, const std::string& path, std::string* error) {
  engine::Json state = engine::Json::object();
  const LevelWatch* watch = app.Watch();
  // A run without a watch is reported as playing, with 0 served.
  state["outcome"] = std::string(LevelOutcomeName(watch ? watch->Outcome() : LevelOutcome::Playing));
  state["frames"] = frames;
  state["seed"] = app.Seed();
  state["gameTime"] = engine::Time::GameTime();
  state["realTime"] = engine::Time::RealTime();
  state["timeScale"] = engine::Time::TimeScale();
  state["taps"] = app.Pointer().Taps();
  state["served"] = watch ? watch->Served() : 0;
  // Held in a named value because the loop walks it in place and it must outlive the loop.
  const engine::Json game = Game(app.View().Get());
  // The game's keys land at the top level beside the run's facts. A key used by both would take
  // the game's value, so a new key in Game must not reuse a name set above, such as frames or
  // served.
  for (const auto& [key, value] : game.items()) state[key] = value;
  // The record goes in whole under its own key, in addition to the levelCount and totalMoney that
  // Game has already written.
  if (const Brindle::GameData* data = Brindle::Assets::Data()) state["gameData"] = Brindle::SaveManager::ToJson(*data);
  engine::Engine& eng = app.GetEngine();
  if (eng.HasActiveScene()) {
    state["scene"] = {{"name", eng.ActiveScene().Name()},
                      {"buildIndex", eng.ActiveScene().BuildIndex()},
                      {"objects", eng.ActiveScene().ObjectCount()}};
  }
  return engine::WriteFileAtomic(path, engine::DumpJson(state) + "\n", false, error);
}

}  // namespace brindle
