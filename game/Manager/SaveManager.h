#pragma once
// SaveManager: reads and writes the save file <data dir>/GameData.txt, one
// line of compact JSON of GameData, members in declaration order, links as
// {"instanceID":N} (the assets' fixed numbers; 0 for an empty link), then
// "JokerRecords": each linked joker's count and price level, so purchases
// outlive the process. A missing or damaged joker record puts that joker back
// to its authored values (one log line).
//
// LoadData: a missing file is written from the record. Otherwise each member
// present replaces its field; missing members keep theirs; extra members are
// ignored. Faults never stop the game: an unreadable or garbled file, a member
// of the wrong type, a non-finite or out-of-range number (coins below 0, a belt
// speed outside (0, kMaxConveyorSpeed]), or a link naming no
// asset of its type keeps the field's current value and logs one line each; a
// levelCount outside 1..number of levels is brought into range (logged).
// SaveData rewrites the whole file so that a kill leaves the old or the new
// text: the first write (and a durable one, which also syncs it to storage)
// replaces it through a temporary file and a rename, as does one whose text
// changed length; the others overwrite it in place in one write
// (engine::RewrittenFile). A failed
// write keeps the old file and logs one line (repeats stay quiet until a save
// succeeds again). A null record is ignored. Main thread, synchronous.
#include <filesystem>
#include <string>

#include "engine/core/Json.h"

namespace Brindle {

class GameData;

class SaveManager {
 public:
  static constexpr const char* kFileName = "GameData.txt";
  /// The fastest belt a save file may ask for (the authored speed is 1).
  static constexpr float kMaxConveyorSpeed = 20.0f;

  static void LoadData(GameData* gameData);
  /// True when the file now holds the record.
  static bool SaveData(GameData* gameData, bool durable = false);

  /// The save file's path: the engine's data directory, then "GameData.txt".
  static std::filesystem::path FilePath();
  /// The record as the file holds it.
  static engine::Json ToJson(const GameData& gameData);
  static std::string Serialize(const GameData& gameData);
  /// The same text into `out` (replacing what it held), reusing its storage.
  static void SerializeInto(const GameData& gameData, std::string& out);
  /// Overwrites fields from a parsed file's members (the rules of LoadData), logging each fault.
  static void Apply(GameData& gameData, const engine::Json& json);
};

}  // namespace Brindle
