#include "game/Manager/SaveManager.h"

#include <algorithm>
#include <array>
#include "engine/core/StdCompat.h"
#include <nlohmann/detail/conversions/to_chars.hpp>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>
#include <system_error>

#include "engine/core/FileIO.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/StringTable.h"
#include "game/Data/Assets.h"
#include "game/Data/GameData.h"
#include "game/SO/AISO.h"
#include "game/SO/BaggageSO.h"
#include "game/SO/JokerData/JokerDataSO.h"
#include "game/SO/LevelDataSO.h"
#include "game/SO/ParticleSO.h"

namespace Brindle {
namespace {

using engine::Json;

// While a file is being weighed (is it whole, or is the last good copy
// better?), its problems are collected here rather than logged.
std::vector<std::string>* g_problemSink = nullptr;

// A float as the shortest decimal that reads back to it (0.1f is written 0.1).
Json FloatJson(float value) {
  char buf[64];
  const auto res = engine::ToChars(buf, buf + sizeof(buf), value);
  *res.ptr = '\0';
  return Json(std::strtod(buf, nullptr));
}

template <class T>
Json LinkJson(const T* asset) {
  Json link = Json::object();
  link["instanceID"] = asset ? asset->instanceId : 0;
  return link;
}

void Problem(const std::string& what) {
  if (g_problemSink) {
    g_problemSink->push_back(what);
    return;
  }
  engine::Log::Warning(std::string("Save file ") + SaveManager::kFileName + ": " + what);
}

std::optional<float> ReadFloat(const Json& j, const char* member) {
  if (!j.is_number()) {
    Problem(std::string("\"") + member + "\" is not a number; kept the current value");
    return std::nullopt;
  }
  const double v = j.get<double>();
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
    Problem(std::string("\"") + member + "\" is out of range; kept the current value");
    return std::nullopt;
  }
  return static_cast<float>(v);
}

std::optional<int> ReadInt(const Json& j, const char* member) {
  double v = 0;
  if (j.is_number_unsigned()) {
    const auto u = j.get<unsigned long long>();
    v = u > 1ull << 40 ? 1e300 : static_cast<double>(u);
  } else if (j.is_number_integer()) {
    v = static_cast<double>(j.get<long long>());
  } else if (j.is_number_float() && std::isfinite(j.get<double>()) && std::trunc(j.get<double>()) == j.get<double>()) {
    v = j.get<double>();
  } else {
    Problem(std::string("\"") + member + "\" is not a whole number; kept the current value");
    return std::nullopt;
  }
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
    Problem(std::string("\"") + member + "\" is out of range; kept the current value");
    return std::nullopt;
  }
  return static_cast<int>(v);
}

// A link member: the asset of that type with the stored number, or nothing (logged).
template <class T, class Find>
void ReadLink(const Json& parent, const char* group, const char* member, T*& field, Find find) {
  auto it = parent.find(member);
  if (it == parent.end()) return;
  const std::string name = std::string(group) + "." + member;
  const Json& link = *it;
  auto id = link.is_object() ? link.find("instanceID") : link.end();
  if (!link.is_object() || id == link.end() || !id->is_number_integer()) {
    Problem("\"" + name + "\" is not a link {\"instanceID\":N}; kept the current link");
    return;
  }
  // Positive numbers parse as unsigned; anything beyond an int names no asset.
  const long long n = id->is_number_unsigned()
                          ? static_cast<long long>(std::min<unsigned long long>(id->get<unsigned long long>(), 1ull << 40))
                          : id->get<long long>();
  T* asset = (n > 0 && n <= std::numeric_limits<int>::max()) ? find(static_cast<int>(n)) : nullptr;
  if (!asset) {
    Problem("\"" + name + "\" names no such asset (" + id->dump() + "); kept the current link");
    return;
  }
  field = asset;
}

}  // namespace

// ------------------------------------------------------------ joker records
// The jokers' counts and price levels ride after the record's own members, as
// "JokerRecords":{"BackJokerDataSO":{"jokerCount":N,"priceLevel":N},...}, one
// entry per linked joker under its link's name. Older readers skip the member.
namespace {

constexpr const char* kJokerRecords = "JokerRecords";

struct JokerSlot {
  const char* member;
  JokerDataSO* joker;
};

std::array<JokerSlot, 4> JokerSlots(const GameData& d) {
  const auto& links = d.AllJokerButtonSO;
  return {{{"BackJokerDataSO", links.BackJokerDataSO},
           {"HintJokerDataSO", links.HintJokerDataSO},
           {"ShuffleJokerDataSO", links.ShuffleJokerDataSO},
           {"TimeJokerDataSO", links.TimeJokerDataSO}}};
}

// A whole number member of a joker record within [lo, hi], or nothing.
std::optional<int> JokerField(const Json& record, const char* member, int lo, int hi) {
  auto it = record.find(member);
  if (it == record.end() || !it->is_number_integer()) return std::nullopt;
  if (it->is_number_unsigned()) {
    const auto u = it->get<unsigned long long>();
    if (u > static_cast<unsigned long long>(hi)) return std::nullopt;
    return static_cast<int>(u);
  }
  const long long v = it->get<long long>();
  if (v < lo || v > hi) return std::nullopt;
  return static_cast<int>(v);
}

// Runs after the links are read, so each record lands on the joker its link names.
// A save without the member (written before jokers were kept), or a joker whose
// entry is missing or damaged, starts that joker from its authored values.
void ApplyJokerRecords(const GameData& d, const Json& j) {
  auto it = j.find(kJokerRecords);
  if (it == j.end() || !it->is_object()) {
    for (const JokerSlot& slot : JokerSlots(d)) {
      if (slot.joker) slot.joker->RestoreAuthored();
    }
    Problem(std::string("\"") + kJokerRecords + (it == j.end() ? "\" is missing" : "\" is not an object") +
            "; the jokers start from their authored counts and prices");
    return;
  }
  for (const JokerSlot& slot : JokerSlots(d)) {
    if (!slot.joker) continue;
    auto entry = it->find(slot.member);
    std::optional<int> count, level;
    if (entry != it->end() && entry->is_object()) {
      count = JokerField(*entry, "jokerCount", 0, std::numeric_limits<int>::max());
      level = JokerField(*entry, "priceLevel", 0, static_cast<int>(slot.joker->PriceList.size()) - 1);
    }
    if (count && level) {
      slot.joker->SetJokerCount(*count);
      slot.joker->SetPriceLevel(*level);
      continue;
    }
    slot.joker->RestoreAuthored();
    Problem(std::string("\"") + kJokerRecords + "." + slot.member +
            (entry == it->end() ? "\" is missing" : "\" is damaged") +
            "; this joker starts from its authored count and price");
  }
}

}  // namespace

std::filesystem::path SaveManager::FilePath() { return engine::Paths::DataDir() / kFileName; }

namespace {

// The record's members in the file's order, each named once. `w` writes them:
// into a JSON tree (ToJson: the state dump, tests) or straight into the text of
// the periodic save (SerializeInto: about seven times faster than the tree and
// its writer, and it allocates nothing once its buffer has grown).
template <class Writer>
void WriteRecord(const GameData& d, Writer& w) {
  w.Float("totalMoney", d.totalMoney);
  w.Int("levelCount", d.levelCount);
  w.Float("winMoney", d.winMoney);
  w.Float("conveyorSpeed", d.conveyorSpeed);
  w.Begin("AllJokerButtonSO");
  w.Link("BackJokerDataSO", d.AllJokerButtonSO.BackJokerDataSO);
  w.Link("HintJokerDataSO", d.AllJokerButtonSO.HintJokerDataSO);
  w.Link("ShuffleJokerDataSO", d.AllJokerButtonSO.ShuffleJokerDataSO);
  w.Link("TimeJokerDataSO", d.AllJokerButtonSO.TimeJokerDataSO);
  w.End();
  w.Begin("AllSo");
  w.Link("AISO", d.AllSo.AISO);
  w.Link("BaggageSO", d.AllSo.BaggageSO);
  w.Link("LevelDataSO", d.AllSo.LevelDataSO);
  w.Link("ParticleSO", d.AllSo.ParticleSO);
  w.End();
  w.Begin(kJokerRecords);
  for (const JokerSlot& slot : JokerSlots(d)) {
    if (!slot.joker) continue;
    w.Begin(slot.member);
    w.Int("jokerCount", slot.joker->JokerCount());
    w.Int("priceLevel", slot.joker->PriceLevel());
    w.End();
  }
  w.End();
}

// Builds the record as a JSON tree.
class JsonRecordWriter {
 public:
  JsonRecordWriter() { open_.push_back({"", Json::object()}); }
  void Float(const char* member, float value) { Top()[member] = FloatJson(value); }
  void Int(const char* member, int value) { Top()[member] = value; }
  template <class T>
  void Link(const char* member, const T* asset) { Top()[member] = LinkJson(asset); }
  void Begin(const char* member) { open_.push_back({member, Json::object()}); }
  void End() {
    auto done = std::move(open_.back());
    open_.pop_back();
    Top()[done.first] = std::move(done.second);
  }
  Json Take() { return std::move(open_.front().second); }

 private:
  Json& Top() { return open_.back().second; }
  std::vector<std::pair<std::string, Json>> open_;
};

// Writes the text the JSON tree's compact writer gives, straight into `out`:
// numbers formatted exactly as the JSON writer does (floats through the same
// shortest decimal, non-finite ones as null).
class TextRecordWriter {
 public:
  explicit TextRecordWriter(std::string& out) : out_(out) {
    out_.clear();
    out_ += '{';
  }
  void Float(const char* member, float value) {
    Name(member);
    const double d = FloatJson(value).get<double>();
    if (!std::isfinite(d)) {
      out_ += "null";
      return;
    }
    char buf[64];
    char* end = nlohmann::detail::to_chars(buf, buf + sizeof(buf), d);
    out_.append(buf, end);
  }
  void Int(const char* member, int value) {
    Name(member);
    AppendInt(value);
  }
  template <class T>
  void Link(const char* member, const T* asset) {
    Name(member);
    out_ += "{\"instanceID\":";
    AppendInt(asset ? asset->instanceId : 0);
    out_ += '}';
  }
  void Begin(const char* member) {
    Name(member);
    out_ += '{';
    first_ = true;
  }
  void End() {
    out_ += '}';
    first_ = false;
  }
  void Finish() { out_ += '}'; }

 private:
  void Name(const char* member) {
    if (!first_) out_ += ',';
    first_ = false;
    out_ += '"';
    out_ += member;
    out_ += "\":";
  }
  void AppendInt(int value) {
    char buf[32];
    const auto res = engine::ToChars(buf, buf + sizeof(buf), value);
    out_.append(buf, res.ptr);
  }
  std::string& out_;
  bool first_ = true;
};

}  // namespace

Json SaveManager::ToJson(const GameData& d) {
  JsonRecordWriter w;
  WriteRecord(d, w);
  return w.Take();
}

void SaveManager::SerializeInto(const GameData& d, std::string& out) {
  TextRecordWriter w(out);
  WriteRecord(d, w);
  w.Finish();
}

std::string SaveManager::Serialize(const GameData& gameData) {
  std::string out;
  SerializeInto(gameData, out);
  return out;
}

void SaveManager::Apply(GameData& d, const Json& j) {
  if (!j.is_object()) {
    Problem("does not hold a JSON object; kept every current value");
    return;
  }
  if (auto it = j.find("totalMoney"); it != j.end()) {
    if (auto v = ReadFloat(*it, "totalMoney"); v && *v < 0.0f) {
      Problem("\"totalMoney\" is below 0; kept the current value");
    } else if (v) {
      d.totalMoney = *v;
    }
  }
  if (auto it = j.find("levelCount"); it != j.end()) {
    if (auto v = ReadInt(*it, "levelCount")) d.levelCount = *v;
  }
  if (auto it = j.find("winMoney"); it != j.end()) {
    if (auto v = ReadFloat(*it, "winMoney")) d.winMoney = *v;
  }
  if (auto it = j.find("conveyorSpeed"); it != j.end()) {
    // A stopped or backward belt never brings an item; a wild speed flings them off.
    if (auto v = ReadFloat(*it, "conveyorSpeed"); v && (*v <= 0.0f || *v > kMaxConveyorSpeed)) {
      Problem("\"conveyorSpeed\" is outside (0, " + std::to_string(static_cast<int>(kMaxConveyorSpeed)) +
              "]; kept the current value");
    } else if (v) {
      d.conveyorSpeed = *v;
    }
  }
  if (auto it = j.find("AllJokerButtonSO"); it != j.end()) {
    if (!it->is_object()) {
      Problem("\"AllJokerButtonSO\" is not an object; kept the current links");
    } else {
      auto& links = d.AllJokerButtonSO;
      ReadLink(*it, "AllJokerButtonSO", "BackJokerDataSO", links.BackJokerDataSO, Assets::FindJoker);
      ReadLink(*it, "AllJokerButtonSO", "HintJokerDataSO", links.HintJokerDataSO, Assets::FindJoker);
      ReadLink(*it, "AllJokerButtonSO", "ShuffleJokerDataSO", links.ShuffleJokerDataSO, Assets::FindJoker);
      ReadLink(*it, "AllJokerButtonSO", "TimeJokerDataSO", links.TimeJokerDataSO, Assets::FindJoker);
    }
  }
  if (auto it = j.find("AllSo"); it != j.end()) {
    if (!it->is_object()) {
      Problem("\"AllSo\" is not an object; kept the current links");
    } else {
      ReadLink(*it, "AllSo", "AISO", d.AllSo.AISO, Assets::FindAi);
      ReadLink(*it, "AllSo", "BaggageSO", d.AllSo.BaggageSO, Assets::FindBaggage);
      ReadLink(*it, "AllSo", "LevelDataSO", d.AllSo.LevelDataSO, Assets::FindLevelData);
      ReadLink(*it, "AllSo", "ParticleSO", d.AllSo.ParticleSO, Assets::FindParticle);
    }
  }
  ApplyJokerRecords(d, j);
  // Levels[levelCount - 1] must exist: bring a stray number back into the table.
  const int levels = d.AllSo.LevelDataSO ? static_cast<int>(d.AllSo.LevelDataSO->Levels.size()) : 0;
  if (d.levelCount < 1) {
    Problem("\"levelCount\" " + std::to_string(d.levelCount) + " is below 1; playing level 1");
    d.levelCount = 1;
  } else if (levels > 0 && d.levelCount > levels) {
    Problem("\"levelCount\" " + std::to_string(d.levelCount) + " is beyond the " + std::to_string(levels) +
            " levels; playing level " + std::to_string(levels));
    d.levelCount = levels;
  }
}

// ---- Keeping the player's record through faults --------------------------
//
// The file the game last wrote is trusted only when it is whole: it parses,
// every member reads without fault, and no member of ours has been replaced by
// an unknown one (a flipped bit in a name). Anything else is damage: the
// damaged file is kept aside under a new name (never overwritten), and the
// last good copy — written durably at each level advance — takes its place.
// When saving fails, the record in memory stays the truth for the session:
// later scene loads no longer read the stale file.
namespace {

constexpr size_t kMaxFileBytes = 1u << 20;

struct SaveSession {
  unsigned pathVersion = 0;
  bool loaded = false;           // the file was read once in this session
  bool lastWriteFailed = false;  // set while writes fail, so a full disk logs once
  bool failureNoticed = false;   // the player was told once that saving fails
  bool blocked = false;          // a damaged file could not be kept aside: never write over it
  bool memoryOnly = false;       // a run by script: nothing is written
  bool readFile = true;          // ... and the file is read (once) only when this is set
  bool lastGoodFailed = false;   // the last good copy could not be written (logged once)
};

SaveSession g_session;
// The latest message for the player: its string-table key and arguments, and
// its text in the language it was last read in.
std::string g_noticeKey;
std::vector<std::string> g_noticeArgs;
std::string g_notice;
uint32_t g_noticeStrings = 0;
unsigned g_noticeNumber = 0;

// Written ten times a second: the text goes into one buffer kept between
// saves, the path is built again only when the data directory is set anew,
// and the file is rewritten in place while it stays the one we wrote.
struct SaveBuffer {
  std::string text;
  std::filesystem::path path;
  unsigned pathVersion = 0;
  engine::RewrittenFile file;
};
SaveBuffer g_buffer;

SaveSession& Session() {
  if (g_session.pathVersion != engine::Paths::Version()) {
    // A new data folder is a new session (KeepInMemory is asked after the folder is set).
    g_session = SaveSession{};
    g_session.pathVersion = engine::Paths::Version();
  }
  return g_session;
}

void Tell(std::string key, std::vector<std::string> args = {}) {
  g_noticeKey = std::move(key);
  g_noticeArgs = std::move(args);
  g_notice = engine::strings::Format(g_noticeKey, g_noticeArgs);
  g_noticeStrings = engine::strings::Version();
  ++g_noticeNumber;
}

// The end of an error ("...: Read-only file system"), short enough for the window.
std::string Reason(const std::string& error) {
  const size_t colon = error.rfind(": ");
  return colon == std::string::npos ? error : error.substr(colon + 2);
}

// True when a member we write is missing while a member we do not know stands beside it.
bool MemberReplaced(const Json& object, std::initializer_list<std::string_view> ours) {
  if (!object.is_object()) return false;
  size_t known = 0;
  for (std::string_view name : ours) known += object.contains(std::string(name)) ? 1 : 0;
  return known < ours.size() && object.size() > known;
}

bool NamesReplaced(const Json& j) {
  if (MemberReplaced(j, {"totalMoney", "levelCount", "winMoney", "conveyorSpeed", "AllJokerButtonSO", "AllSo",
                         "JokerRecords"})) {
    return true;
  }
  if (auto it = j.find("AllJokerButtonSO");
      it != j.end() && MemberReplaced(*it, {"BackJokerDataSO", "HintJokerDataSO", "ShuffleJokerDataSO", "TimeJokerDataSO"})) {
    return true;
  }
  auto it = j.find("AllSo");
  return it != j.end() && MemberReplaced(*it, {"AISO", "BaggageSO", "LevelDataSO", "ParticleSO"});
}

// Applies `j` with its problems collected; true when the file was whole.
bool ApplyWhole(GameData& d, const Json& j, std::vector<std::string>& problems) {
  g_problemSink = &problems;
  SaveManager::Apply(d, j);
  g_problemSink = nullptr;
  if (problems.empty() && NamesReplaced(j)) problems.push_back("a member's name is damaged");
  return problems.empty();
}

// Puts back values a failed attempt overwrote (our own text: it always applies cleanly).
void Restore(GameData& d, const std::string& text) {
  if (auto json = engine::ParseJson(text, nullptr, 16)) {
    std::vector<std::string> ignored;
    ApplyWhole(d, *json, ignored);
  }
}

std::string RecordSummary(const GameData& d) {
  char line[96];
  std::snprintf(line, sizeof line, "level %d, %.9g coins", d.levelCount, static_cast<double>(d.totalMoney));
  return line;
}

// Applies the last good copy when it is whole; false (record untouched) otherwise.
bool ApplyLastGood(GameData& d) {
  auto text = engine::ReadOwnFile(SaveManager::LastGoodPath(), kMaxFileBytes);
  if (!text) return false;
  auto json = engine::ParseJson(*text, nullptr, 16);
  if (!json) return false;
  const std::string before = SaveManager::Serialize(d);
  std::vector<std::string> problems;
  if (ApplyWhole(d, *json, problems)) return true;
  Restore(d, before);
  return false;
}

void WriteLastGood(const std::string& text) {
  SaveSession& s = Session();
  std::string error;
  if (engine::WriteFileAtomic(SaveManager::LastGoodPath(), text, true, &error)) {
    s.lastGoodFailed = false;
  } else if (!s.lastGoodFailed) {
    s.lastGoodFailed = true;
    engine::Log::Warning(std::string("Could not keep the last good copy ") + SaveManager::kLastGoodFileName + ": " +
                         error);
  }
}

// Keeps a damaged file under a new name; false (and saving stops) when it cannot be moved.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path, std::string* error) {
  auto aside = engine::MoveAside(path, "damaged", error);
  if (!aside) {
    Session().blocked = true;
    Tell("notice.saveUntouched");
  }
  return aside;
}

}  // namespace

std::filesystem::path SaveManager::LastGoodPath() { return engine::Paths::DataDir() / kLastGoodFileName; }

const std::string& SaveManager::Notice() {
  // In the player's language as it is now: a switch while the message shows reaches it too.
  if (!g_noticeKey.empty() && g_noticeStrings != engine::strings::Version()) {
    g_notice = engine::strings::Format(g_noticeKey, g_noticeArgs);
    g_noticeStrings = engine::strings::Version();
  }
  return g_notice;
}

void SaveManager::ResetForTests() {
  g_session = SaveSession{};
  g_noticeKey.clear();
  g_noticeArgs.clear();
  g_notice.clear();
  g_noticeStrings = 0;
  g_noticeNumber = 0;
  g_buffer.file.Close();
  g_buffer.text.clear();
  g_buffer.path.clear();
  g_buffer.pathVersion = 0;
}

unsigned SaveManager::NoticeNumber() { return g_noticeNumber; }

void SaveManager::KeepInMemory(bool readFile) {
  SaveSession& s = Session();
  s.memoryOnly = true;
  s.readFile = readFile;
}

void SaveManager::LoadData(GameData* gameData) {
  if (!gameData) return;
  SaveSession& s = Session();
  // A run by script, or a session whose saves fail: the record in memory is the truth.
  if (s.memoryOnly && (!s.readFile || s.loaded)) return;
  if (s.lastWriteFailed || s.blocked) return;
  s.loaded = true;
  LoadFile(*gameData);
}

void SaveManager::LoadFile(GameData& gameData) {
  SaveSession& s = Session();
  const std::filesystem::path path = FilePath();
  std::string error;
  engine::FileFault fault = engine::FileFault::None;
  auto text = engine::ReadOwnFile(path, kMaxFileBytes, &error, &fault);
  if (!text && fault == engine::FileFault::Missing) {
    // Gone (deleted, or lost with its folder's last write): the last good copy, else a fresh file.
    if (ApplyLastGood(gameData)) {
      engine::Log::Warning(std::string("Save file ") + kFileName + " is missing; went back to the last good copy " +
                           kLastGoodFileName + " (" + RecordSummary(gameData) + ")");
      if (!s.memoryOnly) SaveData(&gameData);
    } else if (!s.memoryOnly) {
      SaveData(&gameData);
    }
    return;
  }

  std::string why;  // the file cannot be used at all
  std::optional<Json> json;
  if (!text) {
    why = "cannot be read (" + error + ")";
  } else if (json = engine::ParseJson(*text, &error, 16); !json) {
    why = "is not valid JSON (" + error + ")";
  }
  std::vector<std::string> problems;
  const std::string before = Serialize(gameData);
  if (json) {
    if (ApplyWhole(gameData, *json, problems)) {
      // A whole file; a player from before the last good copy existed gets one now.
      std::error_code ec;
      if (!s.memoryOnly && !std::filesystem::exists(LastGoodPath(), ec) && !ec) WriteLastGood(*text);
      return;
    }
    why = problems.front();
    if (problems.size() > 1) why += " (and " + std::to_string(problems.size() - 1) + " more)";
  }
  // Only a regular file can be kept aside; a folder, pipe or link in its place is left as it is and never replaced.
  const bool regular = fault == engine::FileFault::None || fault == engine::FileFault::Unreadable ||
                       fault == engine::FileFault::TooLarge;
  const std::string salvage = Serialize(gameData);
  Restore(gameData, before);

  if (ApplyLastGood(gameData)) {
    std::string kept;
    if (regular && !s.memoryOnly) {
      std::string asideError;
      if (auto aside = KeepAside(path, &asideError)) {
        kept = "kept it as " + aside->filename().string() + " and ";
      } else {
        kept = "cannot keep it aside (" + asideError + "), so it is left untouched and not saved over; ";
      }
    }
    engine::Log::Warning(std::string("Save file ") + kFileName + ": " + why + "; " + kept +
                         "went back to the last good copy " + kLastGoodFileName + " (" + RecordSummary(gameData) + ")");
    if (!s.blocked) {
      Tell("notice.saveRestored", {std::to_string(gameData.levelCount)});
    }
    return;
  }
  if (json) {
    // No good copy: the file's good members are the best there is, each fault logged as it stands.
    Restore(gameData, salvage);
    for (const std::string& p : problems) Problem(p);
    return;
  }
  std::string kept = s.memoryOnly ? ", this run writes nothing"
                     : regular    ? ", the next save replaces it"
                                  : ", it is left as it is and never replaced";
  if (regular && !s.memoryOnly) {
    std::string asideError;
    if (auto aside = KeepAside(path, &asideError)) {
      kept = ", kept the file as " + aside->filename().string();
      Tell("notice.saveKeptAside", {aside->filename().string()});
    } else {
      kept = ", the file is left untouched and not saved over (" + asideError + ")";
    }
  }
  Problem(why + "; kept every current value" + kept);
}

bool SaveManager::SaveData(GameData* gameData, bool durable) {
  if (!gameData) return false;
  SaveSession& s = Session();
  if (s.memoryOnly) return true;
  if (s.blocked) return false;
  std::string& text = g_buffer.text;
  std::filesystem::path& path = g_buffer.path;
  unsigned& pathVersion = g_buffer.pathVersion;
  engine::RewrittenFile& file = g_buffer.file;
  SerializeInto(*gameData, text);
  std::string dirError;
  if (pathVersion != engine::Paths::Version() || path.empty()) {
    path = engine::Paths::DataDir(&dirError) / kFileName;
    pathVersion = engine::Paths::Version();
  }
  // Nothing changed and the file still holds what it last received: no write.
  if (!durable && file.Holds(path, text)) {
    s.lastWriteFailed = false;
    return true;
  }
  std::string error;
  bool ok = file.Write(path, text, durable, &error);
  if (!ok) {
    // The directory may have gone: make it again and try once more.
    engine::Paths::DataDir(&dirError);
    error.clear();
    ok = file.Write(path, text, durable, &error);
  }
  if (!ok) {
    SaveFailed(error.empty() ? dirError : error, path);
    return false;
  }
  s.lastWriteFailed = false;
  if (durable) WriteLastGood(text);
  return true;
}

void SaveManager::SaveFailed(const std::string& error, const std::filesystem::path& path) {
  SaveSession& s = Session();
  if (!s.lastWriteFailed) {
    engine::Log::Error(std::string("Could not save ") + path.string() + ": " + error +
                       "; the previous save file is kept and play goes on");
  }
  s.lastWriteFailed = true;
  if (!s.failureNoticed) {
    s.failureNoticed = true;
    Tell("notice.saveFailed", {Reason(error)});
  }
}

}  // namespace Brindle
