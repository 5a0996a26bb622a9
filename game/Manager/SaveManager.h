#pragma once
// SaveManager: reads and writes the save file <data dir>/GameData.txt, one
// line of compact JSON of GameData, members in declaration order, links as
// {"instanceID":N} (the assets' fixed numbers; 0 for an empty link), then
// "JokerRecords": each linked joker's count and price level, so purchases
// outlive the process. A missing or damaged joker record puts that joker back
// to its authored values (one log line).
//
// LoadData: each member present replaces its field; missing members keep
// theirs; extra members are ignored. A file is whole when it parses, every
// member reads without fault and none of ours is replaced by an unknown name.
// A file that is not whole — unreadable, garbled, a member of the wrong type, a
// non-finite or out-of-range number (coins below 0, a belt speed outside
// (0, kMaxConveyorSpeed]), a link naming no asset of its type, a levelCount
// outside 1..number of levels — is damage: the last good copy
// (GameData.last-good.txt, written durably with every durable save, i.e. at
// each level advance and at the end) is used instead, with one log line, and
// the damaged file is kept aside as GameData.txt.damaged-<date>-<time> (never
// written over; if it cannot be moved, nothing is saved this session). Without
// a good copy, a file that parses gives its good members (each fault logged as
// one line, a levelCount brought into range), one that does not is kept aside
// and the record keeps its values. A missing file is recovered from the last
// good copy, or written from the record. A folder, pipe or link in the file's
// place is never read or replaced.
// Once a save has failed, later loads keep the record in memory: it is the
// session's truth. Notice() is what the window tells the player about all this,
// in the player's language
// (a new NoticeNumber() for each new message).
// KeepInMemory: runs by script (--replay, --monkey) never write; they read the
// file at most once, and only when `readFile`.
// SaveData rewrites the whole file so that a kill leaves the old or the new
// text, and only when the text differs from what the file last received (a
// deleted or damaged file is written again): the first write (and a durable one, which also syncs it to storage)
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
  static constexpr const char* kLastGoodFileName = "GameData.last-good.txt";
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

  /// The last good copy's path, beside the save file.
  static std::filesystem::path LastGoodPath();
  /// What the window should tell the player about the save (empty while all is well).
  static const std::string& Notice();
  /// Changes with each new notice, so the window shows each one once.
  static unsigned NoticeNumber();
  /// Scripted runs: nothing is written; the file is read once, or never without `readFile`.
  static void KeepInMemory(bool readFile);
  /// Forgets the process-wide save state — the session (loaded, failing, blocked,
  /// in memory), the notice and its number, the kept text and the open file — as
  /// a new process starts with (test fixtures).
  static void ResetForTests();

 private:
  static void LoadFile(GameData& gameData);
  static void SaveFailed(const std::string& error, const std::filesystem::path& path);
};

}  // namespace Brindle
