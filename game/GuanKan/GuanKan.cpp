/*
 * Both public actions start one routine, which waits and then gives the advert service one of two
 * reward callbacks, chosen by its flag.
 */
#include "game/GuanKan/GuanKan.h"

#include "engine/sdk/RewardedAds.h"
#include "game/Data/GameData.h"
#include "game/Manager/GameManager.h"

Brindle::GameData* GuanKan::data() {
  Brindle::GameManager* gm = Brindle::GameManager::Instance();
  return gm ? gm->data : nullptr;
}

void GuanKan::guankan() {
  engine::sdk::RewardedAds::Get().Load();
  StartRoutine(PlayAdvert(false));
}

void GuanKan::jiesuo() {
  engine::sdk::RewardedAds::Get().Load();
  StartRoutine(PlayAdvert(true));
}

engine::Routine GuanKan::PlayAdvert(bool unlock) {
  co_await engine::WaitForSeconds(kAdvertDelay);
  if (!unlock) {
    engine::sdk::RewardedAds::Get().Play([] {
      if (Brindle::GameData* record = data()) record->totalMoney += kAdvertCoins;
    });
    co_return;
  }
  // The callback takes a copy of the reference and not `this`, so it needs nothing from this
  // component when the advert closes.
  engine::Ref<Brindle::Slot> target = slot;
  engine::sdk::RewardedAds::Get().Play([target] {
    Brindle::Slot* s = target.Get();
    if (!s) return;
    s->isLock = false;
    if (engine::GameObject* lock = s->lockArea.Get()) lock->SetActive(false);
  });
}
