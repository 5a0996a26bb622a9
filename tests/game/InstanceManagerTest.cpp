/*
 * Checks how a manager class finds its one instance in the running scene and how long it holds on
 * to it. Each test puts TestManager components into a scene and compares what Instance returns
 * with the objects it created. A failed search must not be remembered, while a successful one is
 * kept until that manager dies. Destruction and scene reloads are followed by a frame before the
 * next look, because the old object is expected to be gone only then.
 */
#include "game/Manager/InstanceManager.h"

#include <gtest/gtest.h>

#include "GameFixture.h"

namespace Brindle {
namespace {

// The class passes itself as the template argument, which gives it an Instance of its own type;
// the tag tells one instance from another after a reload.
class TestManager : public InstanceManager<TestManager> {
 public:
  int tag = 0;
};

using InstanceManagerTest = testing::GameFixture;

constexpr int kSceneIndex = 7;

// The scene builder does nothing, so a test decides itself when managers appear and in which
// order.
void RegisterEmpty(engine::Engine& eng) {
  eng.RegisterScene(kSceneIndex, "Managers", [](engine::Scene&) {});
}

TEST_F(InstanceManagerTest, AbsentManagerReadsEmptyAndIsSearchedAgain) {
  RegisterEmpty(*eng);
  eng->LoadSceneNow(kSceneIndex);
  EXPECT_EQ(TestManager::Instance(), nullptr);
  EXPECT_EQ(TestManager::Instance(), nullptr);
  // A manager added after a failed search is found on the next access.
  auto& added = Scene().CreateObject("Late").AddComponent<TestManager>();
  EXPECT_EQ(TestManager::Instance(), &added);
}

TEST_F(InstanceManagerTest, WithoutALoadedSceneReadsEmpty) { EXPECT_EQ(TestManager::Instance(), nullptr); }

TEST_F(InstanceManagerTest, ManagerOnAnInactiveObjectIsNotFound) {
  RegisterEmpty(*eng);
  eng->LoadSceneNow(kSceneIndex);
  engine::GameObject& object = Scene().CreateObject("Hidden");
  // The object is switched off before the component is added, so the manager has never been on an
  // active object.
  object.SetActive(false);
  object.AddComponent<TestManager>();
  EXPECT_EQ(TestManager::Instance(), nullptr);
}

TEST_F(InstanceManagerTest, FirstFoundIsCachedWhileItLives) {
  RegisterEmpty(*eng);
  eng->LoadSceneNow(kSceneIndex);
  auto& first = Scene().CreateObject("One").AddComponent<TestManager>();
  auto& second = Scene().CreateObject("Two").AddComponent<TestManager>();
  TestManager* found = TestManager::Instance();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found, &first);  // the first in creation order
  // Deactivating the cached one's object does not drop it (a fresh search would
  // skip it and find the second): only death does.
  found->Owner().SetActive(false);
  EXPECT_EQ(Scene().FindObjectOfType<TestManager>(), &second);
  EXPECT_EQ(TestManager::Instance(), found);
  engine::Destroy(first.Owner());
  // This frame carries out the destruction; the search after it must skip the dead first manager
  // and reach the second.
  Frames(1);
  EXPECT_EQ(TestManager::Instance(), &second);
}

TEST_F(InstanceManagerTest, StaleAfterASceneReloadFindsTheNewManager) {
  eng->RegisterScene(kSceneIndex, "Managers",
                     [](engine::Scene& s) { s.CreateObject("M").AddComponent<TestManager>(); });
  eng->LoadSceneNow(kSceneIndex);
  TestManager* old = TestManager::Instance();
  ASSERT_NE(old, nullptr);
  // A new manager starts with tag 0, so the 1 would show if the old instance were still returned.
  old->tag = 1;
  eng->LoadScene(kSceneIndex);
  Frames(1);
  TestManager* fresh = TestManager::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->tag, 0);  // the new scene's manager, not the destroyed one
  EXPECT_EQ(fresh, Scene().FindObjectOfType<TestManager>());
}

TEST_F(InstanceManagerTest, DestroyedManagerIsAbsentAfterTheFrame) {
  RegisterEmpty(*eng);
  eng->LoadSceneNow(kSceneIndex);
  auto& manager = Scene().CreateObject("M").AddComponent<TestManager>();
  ASSERT_EQ(TestManager::Instance(), &manager);
  engine::Destroy(manager.Owner());
  Frames(1);
  EXPECT_EQ(TestManager::Instance(), nullptr);
}

}  // namespace
}  // namespace Brindle
