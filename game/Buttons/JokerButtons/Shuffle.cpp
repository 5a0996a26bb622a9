/*
 * Redistributes the customers recorded in the rows at random over the places they already occupy.
 * A click runs Deal through the base class's Use, which spends a joker only when Deal returns
 * true. Deal fills two lists in step, shuffles only the customers, then pairs both by index, so
 * empty places stay empty.
 */
#include "game/Buttons/JokerButtons/Shuffle.h"

#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/AI/AIManager.h"
#include "game/AI/AIRowControl.h"
#include "game/AI/AIRowSlot.h"
#include "game/AI/AIState/AIStateManager.h"
#include "game/Factories/ParticleFactory.h"

namespace Brindle {

void Shuffle::Start() {
  JokerButtonBase::Start();
  AddClickHandler([this] { BaggageShuffleButton(); });
}

void Shuffle::BaggageShuffleButton() {
  Use([this] { return Deal(); });
}

bool Shuffle::Deal() {
  AIManager* ai = AIManager::Instance();
  if (!ai) return false;

  std::vector<AIStateManager*> customers;
  std::vector<AIRowSlot*> places;
  for (const auto& rowRef : ai->allRow) {
    const AIRowControl* row = rowRef.Get();
    if (!row) continue;
    for (const auto& placeRef : row->AIRowSlots) {
      AIRowSlot* place = placeRef.Get();
      if (!place) continue;
      if (AIStateManager* customer = place->CurrentAI.Get()) {
        customers.push_back(customer);
        places.push_back(place);
      }
    }
  }
  // One customer has nowhere else to go; false leaves the joker unspent.
  if (customers.size() < 2) return false;

  // Fisher-Yates from the back: with 3 customers, k comes from 0..2 and swaps with index 2, then
  // from 0..1 and swaps with index 1. k may equal the decremented n, so a customer can keep its
  // place.
  for (int n = static_cast<int>(customers.size()); n > 1;) {
    const int k = engine::Random::Range(0, n);
    --n;
    std::swap(customers[static_cast<size_t>(n)], customers[static_cast<size_t>(k)]);
  }

  for (size_t i = 0; i < customers.size(); ++i) {
    AIStateManager& customer = *customers[i];
    AIRowSlot& place = *places[i];
    engine::nav::NavMeshAgent* agent = customer.Agent();
    if (agent) agent->SetEnabled(false);
    ParticleFactory::SpawnParticle(ParticleType::BaggageMerge, customer.GetTransform().Position(), nullptr);
    customer.targetTransform.Reset(&place.GetTransform());
    // Warp also drops the path to the old place, which the agent would
    // otherwise walk back to once it is switched on again.
    if (agent) {
      agent->Warp(place.GetTransform().Position());
    } else {
      customer.GetTransform().SetPosition(place.GetTransform().Position());
    }
    place.SetAI(customer);
  }
  // A second pass, so no agent is switched back on until every customer has been moved.
  for (AIStateManager* customer : customers) {
    customer->GetTransform().SetRotation(engine::QuatIdentity());
    if (engine::nav::NavMeshAgent* agent = customer->Agent()) agent->SetEnabled(true);
  }
  return true;
}

}  // namespace Brindle
