#pragma once
// LevelSearch: can any order of taps win a dealt level without jokers? A depth-first
// search over the level as a patient player meets it, for the level analyser.
//
// The model: the belt shows the first `beltSegments` items of the deal's belt order that
// are not yet taken (a patient player lets the belt fill; an item taken makes room for
// the next one off the ramp); a tap moves one shown item to the slots; a three in the
// slots that a front customer wants merges and serves the first such row, which closes
// up, and waiting customers take the free places front first, row by row; slots full
// with nothing to merge lose. The slots are kept as counts per kind: the order in which
// items came only picks which of several wanted threes goes first. Items of a kind that nobody still to be served can use are one move, not
// one per kind. States already seen are remembered; after `nodeBudget` states the answer
// is Unknown. The model waits for every merge and every new customer before the next
// tap, which a person can always do, so Winnable means a person could win this deal.
#include <cstdint>
#include <vector>

#include "game/Data/BaggageType.h"

namespace brindle {

/// One dealt level: what the game built for a level number and a seed.
struct LevelDeal {
  /// Customers in the order they come (the customer queue).
  std::vector<Brindle::BaggageType> customers;
  /// Every item the belt will ever bring, in order (main and filler queues interleaved).
  std::vector<Brindle::BaggageType> belt;
  int beltSegments = 28;
  int slots = 7;  // open slots
  int rows = 3;
  int places = 3;  // per row
};

enum class SearchAnswer { Winnable, Unwinnable, Unknown };

/// "winnable", "unwinnable", "unknown".
const char* SearchAnswerName(SearchAnswer answer);

struct SearchResult {
  SearchAnswer answer = SearchAnswer::Unknown;
  int64_t nodes = 0;  // states visited
  int taps = 0;       // length of the winning order found (Winnable)
};

/// Searches the deal; `nodeBudget` > 0.
SearchResult SearchLevel(const LevelDeal& deal, int64_t nodeBudget);

/// For each of the customers who stand at the front first (one per row): how far into
/// the belt order the third item of their kind comes (1 = first item). The deepest of
/// them; 0 when there are no customers, and belt size + 1 when a kind never comes three times.
int FrontDepth(const LevelDeal& deal);

}  // namespace brindle
