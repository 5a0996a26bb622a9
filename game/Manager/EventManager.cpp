/*
 * Stores subscriptions and runs broadcasts over them. Each public overload only picks a handler
 * type; the templates below do the work on the table kept for that type. An entry is created with
 * its first handler and erased with its last, so a stored list is never empty. Add and Remove
 * change a list in place unless a running Send still holds it.
 */
#include "game/Manager/EventManager.h"

#include <map>
#include <memory>
#include <vector>

namespace Brindle {
namespace {

// A handler list is shared with any broadcast running over it; a change while
// it is shared writes a new list, so the broadcast keeps its snapshot without
// copying on every call.
template <class H>
using HandlerList = std::shared_ptr<std::vector<H>>;

template <class H>
std::map<GameEvent, HandlerList<H>>& Table() {
  // A separate static exists for each H, built on first use, so a subscription made during static
  // initialisation still finds a constructed table.
  static std::map<GameEvent, HandlerList<H>> table;
  return table;
}

template <class H>
void Add(GameEvent gameEvent, H handler) {
  auto& table = Table<H>();
  auto it = table.find(gameEvent);
  if (it == table.end()) {
    table.emplace(gameEvent, std::make_shared<std::vector<H>>(1, std::move(handler)));
    return;
  }
  HandlerList<H>& list = it->second;
  // A count above 1 means a Send is iterating this list, and push_back could invalidate its
  // iterators. If the first of two handlers adds a third, the table gets a new list of three while
  // the running loop still ends after two.
  if (list.use_count() > 1) list = std::make_shared<std::vector<H>>(*list);
  list->push_back(std::move(handler));
}

template <class H>
void Remove(GameEvent gameEvent, const H& handler) {
  auto& table = Table<H>();
  auto it = table.find(gameEvent);
  if (it == table.end()) return;
  HandlerList<H>& list = it->second;
  // Searches from the back, so removing A from A, B, A takes index 2. The test reads i before
  // decrementing it, which stops the unsigned index at 0.
  for (size_t i = list->size(); i-- > 0;) {
    if (!(*list)[i].SameAs(handler)) continue;
    // The copy keeps the order, so index i still points at the match.
    if (list.use_count() > 1) list = std::make_shared<std::vector<H>>(*list);
    list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
    // Destroys the entry that `list` refers to, so nothing may touch `list` after this.
    if (list->empty()) table.erase(it);
    return;
  }
}

template <class H, class... Values>
void Send(GameEvent gameEvent, Values&... values) {
  auto& table = Table<H>();
  auto it = table.find(gameEvent);
  if (it == table.end()) return;
  const HandlerList<H> snapshot = it->second;  // keeps this broadcast's list alive
  for (const H& h : *snapshot) {
    // Checked just before each call, so a receiver killed by an earlier handler of the same
    // broadcast is skipped too. Handlers without hasLife get no such check and must be removed
    // before their receiver goes.
    if (h.hasLife && !h.life) continue;  // receiver died without unsubscribing
    if (h.fn) h.fn(values...);
  }
}

template <class H>
size_t Count(GameEvent gameEvent) {
  auto& table = Table<H>();
  auto it = table.find(gameEvent);
  return it == table.end() ? 0 : it->second->size();
}

}  // namespace

void EventManager::AddHandler(GameEvent e, Handler0 h) { Add(e, std::move(h)); }
void EventManager::AddHandler(GameEvent e, Handler1 h) { Add(e, std::move(h)); }
void EventManager::AddHandler(GameEvent e, Handler2 h) { Add(e, std::move(h)); }
void EventManager::AddHandler(GameEvent e, Handler3 h) { Add(e, std::move(h)); }
void EventManager::AddHandler(GameEvent e, Handler4 h) { Add(e, std::move(h)); }

void EventManager::RemoveHandler(GameEvent e, const Handler0& h) { Remove(e, h); }
void EventManager::RemoveHandler(GameEvent e, const Handler1& h) { Remove(e, h); }
void EventManager::RemoveHandler(GameEvent e, const Handler2& h) { Remove(e, h); }
void EventManager::RemoveHandler(GameEvent e, const Handler3& h) { Remove(e, h); }
void EventManager::RemoveHandler(GameEvent e, const Handler4& h) { Remove(e, h); }

void EventManager::Broadcast(GameEvent e) { Send<Handler0>(e); }
void EventManager::Broadcast(GameEvent e, engine::Object& v) { Send<Handler1>(e, v); }
void EventManager::Broadcast(GameEvent e, engine::Object& v1, engine::Object& v2) {
  Send<Handler2>(e, v1, v2);
}
void EventManager::Broadcast(GameEvent e, engine::Object& v1, engine::Object& v2, engine::Object& v3) {
  Send<Handler3>(e, v1, v2, v3);
}
void EventManager::Broadcast(GameEvent e, engine::Object& v1, engine::Object& v2, engine::Object& v3,
                             engine::Object& v4) {
  Send<Handler4>(e, v1, v2, v3, v4);
}

// Handlers whose receiver has died still count, because Send skips them without removing them.
size_t EventManager::HandlerCount(GameEvent e, int arity) {
  switch (arity) {
    case 0: return Count<Handler0>(e);
    case 1: return Count<Handler1>(e);
    case 2: return Count<Handler2>(e);
    case 3: return Count<Handler3>(e);
    case 4: return Count<Handler4>(e);
    default: return 0;
  }
}

bool EventManager::HasEntry(GameEvent e, int arity) {
  switch (arity) {
    case 0: return Table<Handler0>().count(e) != 0;
    case 1: return Table<Handler1>().count(e) != 0;
    case 2: return Table<Handler2>().count(e) != 0;
    case 3: return Table<Handler3>().count(e) != 0;
    case 4: return Table<Handler4>().count(e) != 0;
    default: return false;
  }
}

void EventManager::ResetForTests() {
  Table<Handler0>().clear();
  Table<Handler1>().clear();
  Table<Handler2>().clear();
  Table<Handler3>().clear();
  Table<Handler4>().clear();
}

}  // namespace Brindle
