#include "app/analysis/LevelSearch.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace brindle {
namespace {

using Brindle::BaggageType;

constexpr int kKinds = Brindle::kBaggageKindCount + 1;  // index 0 = None
constexpr int kThree = 3;
constexpr int kMaxSlots = 12;  // fewer than 256 / 3 items of a kind fit, as the counts need
constexpr int kMaxPlaces = 16;  // rows × places
constexpr size_t kMaxBelt = 60000;
constexpr int kEveryOrder = 1 << 20;

struct State {
  std::array<uint8_t, kKinds> window{};    // items shown on the belt, by kind
  std::array<uint8_t, kKinds> inSlots{};   // items in the slots, by kind
  std::array<uint8_t, kMaxPlaces> rows{};  // row-major: row r, place i at r * places + i
  uint16_t next = 0;                       // belt order index of the next item to come on
  uint16_t queue = 0;                      // next customer to come
  uint8_t slotCount = 0;
};

// The state packed field by field (no padding bytes).
using Key = std::array<uint8_t, 2 * kKinds + kMaxPlaces + 4>;

Key Pack(const State& s) {
  Key k{};
  size_t i = 0;
  for (uint8_t b : s.window) k[i++] = b;
  for (uint8_t b : s.inSlots) k[i++] = b;
  for (uint8_t b : s.rows) k[i++] = b;
  k[i++] = static_cast<uint8_t>(s.next);
  k[i++] = static_cast<uint8_t>(s.next >> 8);
  k[i++] = static_cast<uint8_t>(s.queue);
  k[i++] = static_cast<uint8_t>(s.queue >> 8);
  return k;
}

struct KeyHash {
  size_t operator()(const Key& k) const noexcept {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : k) h = (h ^ b) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

class Search {
 public:
  Search(const LevelDeal& deal, int64_t budget) : d_(deal), budget_(budget) {
    const size_t n = d_.belt.size();
    suffix_.assign((n + 1) * kKinds, 0);
    for (size_t i = n; i-- > 0;) {
      for (int k = 0; k < kKinds; ++k) suffix_[i * kKinds + k] = suffix_[(i + 1) * kKinds + k];
      ++suffix_[i * kKinds + static_cast<int>(d_.belt[i])];
    }
    queueLeft_.assign((d_.customers.size() + 1) * kKinds, 0);
    for (size_t i = d_.customers.size(); i-- > 0;) {
      for (int k = 0; k < kKinds; ++k) queueLeft_[i * kKinds + k] = queueLeft_[(i + 1) * kKinds + k];
      ++queueLeft_[i * kKinds + static_cast<int>(d_.customers[i])];
    }
  }

  SearchResult Run() {
    SearchResult result;
    State s;
    const int shown = std::min<int>(d_.beltSegments, static_cast<int>(d_.belt.size()));
    for (int i = 0; i < shown; ++i) ++s.window[static_cast<size_t>(d_.belt[static_cast<size_t>(i)])];
    s.next = static_cast<uint16_t>(shown);
    Settle(s);
    // Few departures from the best-looking move first (most winnable deals need none or one),
    // then every order: that last pass is what proves a deal cannot be won.
    bool won = false;
    for (int departures : {0, 1, 2, 3, kEveryOrder}) {
      won = Dfs(s, 0, departures);
      if (won || aborted_) break;
    }
    result.nodes = nodes_;
    result.answer = won ? SearchAnswer::Winnable : aborted_ ? SearchAnswer::Unknown : SearchAnswer::Unwinnable;
    result.taps = won ? winTaps_ : 0;
    return result;
  }

 private:
  uint8_t& Place(State& s, int row, int place) const {
    return s.rows[static_cast<size_t>(row * d_.places + place)];
  }
  uint8_t Front(const State& s, int row) const { return s.rows[static_cast<size_t>(row * d_.places)]; }

  bool FrontWants(const State& s, uint8_t kind) const {
    for (int r = 0; r < d_.rows; ++r) {
      if (Front(s, r) == kind) return true;
    }
    return false;
  }

  /// Customers still to be served who want each kind: in the rows and still to come.
  void Demand(const State& s, std::array<int, kKinds>& demand) const {
    for (int k = 0; k < kKinds; ++k) demand[static_cast<size_t>(k)] = queueLeft_[s.queue * kKinds + k];
    for (int i = 0; i < d_.rows * d_.places; ++i) ++demand[s.rows[static_cast<size_t>(i)]];
    demand[0] = 0;
  }

  /// One run of the merge check: true when three merged and a front customer was served.
  /// Of several wanted threes the first row's goes first (the game's own order among them
  /// follows the slots' arrival order, which the search does not keep: it only decides
  /// which row a later customer joins).
  bool MergeOnce(State& s) const {
    for (int r = 0; r < d_.rows; ++r) {
      const uint8_t kind = Front(s, r);
      if (kind == 0 || s.inSlots[kind] < kThree) continue;
      s.inSlots[kind] = static_cast<uint8_t>(s.inSlots[kind] - kThree);
      s.slotCount = static_cast<uint8_t>(s.slotCount - kThree);
      for (int i = 0; i + 1 < d_.places; ++i) Place(s, r, i) = Place(s, r, i + 1);
      Place(s, r, d_.places - 1) = 0;
      return true;
    }
    return false;
  }

  /// Waiting customers take the free places, front places first, row by row.
  bool Refill(State& s) const {
    bool any = false;
    while (s.queue < d_.customers.size()) {
      bool placed = false;
      for (int i = 0; i < d_.places && !placed; ++i) {
        for (int r = 0; r < d_.rows && !placed; ++r) {
          if (Place(s, r, i) != 0) continue;
          Place(s, r, i) = static_cast<uint8_t>(d_.customers[s.queue++]);
          placed = true;
        }
      }
      if (!placed) break;
      any = true;
    }
    return any;
  }

  void Settle(State& s) const {
    for (;;) {
      if (MergeOnce(s)) continue;
      if (Refill(s)) continue;
      break;
    }
  }

  bool Won(const State& s) const {
    if (s.queue < d_.customers.size()) return false;
    for (int i = 0; i < d_.rows * d_.places; ++i) {
      if (s.rows[static_cast<size_t>(i)] != 0) return false;
    }
    return true;
  }

  /// No way on: the slots are full, or some kind can no longer be gathered for its customers.
  bool Dead(const State& s, const std::array<int, kKinds>& demand) const {
    if (s.slotCount >= d_.slots) return true;
    for (int k = 1; k < kKinds; ++k) {
      if (demand[static_cast<size_t>(k)] == 0) continue;
      const int have = s.inSlots[static_cast<size_t>(k)] + s.window[static_cast<size_t>(k)] + suffix_[s.next * kKinds + k];
      if (have < kThree * demand[static_cast<size_t>(k)]) return true;
    }
    return false;
  }

  void Tap(State& s, uint8_t kind) const {
    --s.window[kind];
    if (s.next < d_.belt.size()) ++s.window[static_cast<size_t>(d_.belt[s.next++])];
    ++s.inSlots[kind];
    ++s.slotCount;
    Settle(s);
  }

  bool Dfs(const State& s, int depth, int departures) {
    if (nodes_ >= budget_) {
      aborted_ = true;
      return false;
    }
    // A state seen with as many departures left (or more) has nothing new to show.
    auto [it, fresh] = seen_.try_emplace(Pack(s), departures);
    if (!fresh) {
      if (it->second >= departures) return false;
      it->second = departures;
    }
    ++nodes_;
    if (Won(s)) {
      winTaps_ = depth;
      return true;
    }
    std::array<int, kKinds> demand{};
    Demand(s, demand);
    if (Dead(s, demand)) return false;

    const std::array<uint8_t, kKinds>& inSlots = s.inSlots;
    std::array<int, kKinds> waiting{};
    for (int i = 0; i < d_.rows * d_.places; ++i) ++waiting[s.rows[static_cast<size_t>(i)]];
    // Moves, best first: finish a front three, add to one, a row's kind, a kind still to come, one
    // of the kinds nobody can use.
    struct Move {
      uint8_t kind;
      int score;
    };
    std::array<Move, kKinds> moves{};
    int n = 0;
    uint8_t junk = 0;
    int junkShown = 0;
    for (int k = 1; k < kKinds; ++k) {
      if (s.window[static_cast<size_t>(k)] == 0) continue;
      const uint8_t kind = static_cast<uint8_t>(k);
      const int have = inSlots[static_cast<size_t>(k)];
      if (have >= kThree * demand[static_cast<size_t>(k)]) {
        if (s.window[static_cast<size_t>(k)] > junkShown) {
          junk = kind;
          junkShown = s.window[static_cast<size_t>(k)];
        }
        continue;
      }
      int score = 10;
      if (FrontWants(s, kind)) {
        score = have % kThree == 2 ? 60 : 40 + 5 * (have % kThree);
      } else if (waiting[static_cast<size_t>(k)] > 0) {
        score = 30 + 3 * (have % kThree);
      }
      moves[static_cast<size_t>(n++)] = {kind, score};
    }
    if (junk != 0) moves[static_cast<size_t>(n++)] = {junk, 0};
    std::stable_sort(moves.begin(), moves.begin() + n, [](const Move& a, const Move& b) { return a.score > b.score; });
    for (int i = 0; i < n; ++i) {
      const int left = i == 0 ? departures : departures - 1;
      if (left < 0) break;
      State t = s;
      Tap(t, moves[static_cast<size_t>(i)].kind);
      if (Dfs(t, depth + 1, left)) return true;
      if (aborted_) return false;
    }
    return false;
  }

  const LevelDeal& d_;
  int64_t budget_;
  std::vector<uint16_t> suffix_;     // items of each kind from belt index i on
  std::vector<uint16_t> queueLeft_;  // customers of each kind from queue index i on
  std::unordered_map<Key, int, KeyHash> seen_;  // state -> most departures it was searched with
  int64_t nodes_ = 0;
  bool aborted_ = false;
  int winTaps_ = 0;
};

}  // namespace

const char* SearchAnswerName(SearchAnswer answer) {
  switch (answer) {
    case SearchAnswer::Winnable:
      return "winnable";
    case SearchAnswer::Unwinnable:
      return "unwinnable";
    case SearchAnswer::Unknown:
      break;
  }
  return "unknown";
}

SearchResult SearchLevel(const LevelDeal& deal, int64_t nodeBudget) {
  // Shapes the fixed-size state cannot hold are not searched.
  if (deal.slots < 1 || deal.slots > kMaxSlots || deal.rows < 1 || deal.places < 1 ||
      deal.rows * deal.places > kMaxPlaces || deal.belt.size() > kMaxBelt || deal.customers.size() > kMaxBelt ||
      deal.beltSegments < 1 || nodeBudget <= 0) {
    return {};
  }
  for (BaggageType k : deal.belt) {
    if (!Brindle::IsItemKind(k)) return {};
  }
  for (BaggageType k : deal.customers) {
    if (!Brindle::IsItemKind(k)) return {};
  }
  Search search(deal, nodeBudget);
  return search.Run();
}

int FrontDepth(const LevelDeal& deal) {
  const size_t fronts = std::min(deal.customers.size(), static_cast<size_t>(std::max(deal.rows, 0)));
  int deepest = 0;
  for (size_t c = 0; c < fronts; ++c) {
    int seen = 0;
    int at = static_cast<int>(deal.belt.size()) + 1;
    for (size_t i = 0; i < deal.belt.size(); ++i) {
      if (deal.belt[i] == deal.customers[c] && ++seen == kThree) {
        at = static_cast<int>(i) + 1;
        break;
      }
    }
    deepest = std::max(deepest, at);
  }
  return deepest;
}

}  // namespace brindle
