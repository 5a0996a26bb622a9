// The offline provider's window screens: the sign-in prompt and the advert
// stand-in, driven through their controls in a live scene.
#include <gtest/gtest.h>

#include "SdkTestFixture.h"
#include "engine/core/StringTable.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/sdk/LoginService.h"
#include "engine/sdk/OfflineProvider.h"
#include "engine/sdk/RewardedAds.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
using namespace engine::sdk;

namespace {

class SdkStandIn : public sdktest::SdkTest {
 protected:
  void UseWindow(float adSeconds = 3.0f) {
    OfflineSettings s;
    s.headless = false;
    s.adSeconds = adSeconds;
    UseOfflineProvider(s);
    ASSERT_TRUE(InitialiseOffline());
  }
  GameObject* Find(std::string_view name) { return Eng().ActiveScene().Find(name); }
  // Null when either the object or its Button is missing, so tests assert on it before use.
  ui::Button* ButtonNamed(std::string_view name) {
    GameObject* o = Find(name);
    return o ? o->GetComponent<ui::Button>() : nullptr;
  }
  /// A real tap: press and release at the centre of the object's rect.
  void Tap(std::string_view name) {
    GameObject* o = Find(name);
    ASSERT_NE(o, nullptr) << name;
    const ui::UiRect r = ui::ScreenRectOf(*o);
    const Vec2 centre = (r.min + r.max) * 0.5f;
    // Press and release are queued in separate frames, so the interface sees the button held and
    // then let go.
    Input::QueueDown(centre);
    Frames(1);
    Input::QueueUp(centre);
    Frames(1);
  }
  std::optional<LoginResult> StartLogin() {
    // Clears the result of an earlier login, which could otherwise pass for the answer to this
    // one.
    pending.reset();
    LoginService::Get().Login({"public_profile"}, [this](LoginResult r) { pending = r; });
    return pending;
  }
  // A member and not a local, because the callback runs frames after StartLogin has returned.
  std::optional<LoginResult> pending;
};

}  // namespace

TEST_F(SdkStandIn, SignInControlSignsIn) {
  UseWindow();
  StartLogin();
  Frames(3);
  EXPECT_FALSE(pending.has_value()) << "the prompt waits for the player";
  ASSERT_NE(Find("SignInPrompt"), nullptr);
  ASSERT_NE(ButtonNamed("SignIn"), nullptr);
  EXPECT_EQ(Find("SignIn")->GetComponentInChildren<ui::Text>()->text, "sign in");
  EXPECT_EQ(Find("Cancel")->GetComponentInChildren<ui::Text>()->text, "cancel");
  Tap("SignIn");
  Frames(2);
  ASSERT_TRUE(pending.has_value());
  EXPECT_EQ(pending->status, LoginStatus::Success);
  EXPECT_EQ(Find("SignInPrompt"), nullptr) << "the prompt goes once answered";
  EXPECT_TRUE(std::filesystem::exists(OfflineProvider::AccountPath()));
}

TEST_F(SdkStandIn, CancelControlCancels) {
  UseWindow();
  StartLogin();
  Frames(1);
  Tap("Cancel");
  Frames(2);
  ASSERT_TRUE(pending.has_value());
  EXPECT_EQ(pending->status, LoginStatus::Cancelled);
  // Cancelling must leave nothing that a later run could read as a signed-in player.
  EXPECT_FALSE(std::filesystem::exists(OfflineProvider::AccountPath()));
}

TEST_F(SdkStandIn, LeavingTheSceneCancelsThePrompt) {
  UseWindow();
  StartLogin();
  Frames(1);
  ASSERT_NE(Find("SignInPrompt"), nullptr);
  // Loading a scene takes the prompt's objects away. The login must still be answered, or its
  // caller would wait for good.
  Eng().LoadScene(0);
  Frames(3);
  ASSERT_TRUE(pending.has_value());
  EXPECT_EQ(pending->status, LoginStatus::Cancelled);
  // A new login opens a new prompt that still works.
  StartLogin();
  Frames(1);
  ASSERT_NE(ButtonNamed("SignIn"), nullptr);
  ButtonNamed("SignIn")->Click();
  Frames(2);
  ASSERT_TRUE(pending.has_value());
  EXPECT_EQ(pending->status, LoginStatus::Success);
}

TEST_F(SdkStandIn, SecondLoginReplacesAnOpenPrompt) {
  UseWindow();
  std::vector<LoginStatus> results;
  LoginService::Get().Login({"public_profile"}, [&](LoginResult r) { results.push_back(r.status); });
  Frames(1);
  LoginService::Get().Login({"public_profile"}, [&](LoginResult r) { results.push_back(r.status); });
  Frames(2);
  // The first login is answered as cancelled when the second replaces it, while the second is
  // still waiting for the player.
  EXPECT_EQ(results, std::vector<LoginStatus>{LoginStatus::Cancelled});
  ButtonNamed("SignIn")->Click();
  Frames(3);
  EXPECT_EQ(results, (std::vector<LoginStatus>{LoginStatus::Cancelled, LoginStatus::Success}));
  EXPECT_EQ(Find("SignInPrompt"), nullptr);
  EXPECT_EQ(Eng().ActiveScene().FindObjectsOfType<ui::EventSystem>().size(), 1u)
      << "one event system serves every prompt, and stays for the rest of the scene";
}

TEST_F(SdkStandIn, AdvertCountsDownInRealTimeThenCloses) {
  UseWindow(2.0f);
  Time::SetTimeScale(1.25f);
  int rewards = 0;
  RewardedAds::Get().Play([&] { ++rewards; });
  ASSERT_NE(Find("AdvertStandIn"), nullptr);
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  // This pointer belongs to the advert's objects, so it is not used again after the tap that
  // closes them.
  ui::Button* close = ButtonNamed("Close");
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(close->interactable);
  EXPECT_EQ(Find("Countdown")->GetComponent<ui::Text>()->text, "Advert: 2 s");

  RealSeconds(1.0);
  // Click reports false while the button is not interactable, so a press that comes too early has
  // no effect.
  EXPECT_FALSE(close->Click()) << "no closing before the countdown ends";
  // 1.0 and 1.2 make 2.2 s, past the 2 s countdown. Headless, the advert would have closed by
  // itself by now.
  RealSeconds(1.2);
  EXPECT_TRUE(close->interactable);
  EXPECT_EQ(rewards, 0) << "in the window the player closes it";
  // The time scale is still 0 here, so the tap also shows that input and buttons work while game
  // time is stopped.
  Tap("Close");
  Frames(2);
  EXPECT_EQ(rewards, 1);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1.25f);
  EXPECT_EQ(Find("AdvertStandIn"), nullptr);
}

TEST_F(SdkStandIn, ThePlatformScreensSpeakThePlayersLanguage) {
  engine::strings::SetLanguage(engine::strings::Language::Chinese);
  UseWindow(2.0f);
  RewardedAds::Get().Play([] {});
  ASSERT_NE(Find("AdvertStandIn"), nullptr);
  EXPECT_EQ(Find("Countdown")->GetComponent<ui::Text>()->Current(), "广告：2 秒");
  EXPECT_EQ(Find("Close")->GetComponentInChildren<ui::Text>()->Current(), "关闭");
  // Of 2 s, 0.5 s remain and the label says 1: part seconds are rounded up, so it does not show 0
  // early.
  RealSeconds(1.5);
  EXPECT_EQ(Find("Countdown")->GetComponent<ui::Text>()->Current(), "广告：1 秒");
  engine::strings::SetLanguage(engine::strings::Language::English);
  // No frame runs between the language switch and this check, so the text is looked up when asked
  // for.
  EXPECT_EQ(Find("Countdown")->GetComponent<ui::Text>()->Current(), "Advert: 1 s") << "a switch reaches it at once";
  RealSeconds(0.7);
  EXPECT_EQ(Find("Countdown")->GetComponent<ui::Text>()->Current(), "Reward earned");
}

TEST_F(SdkStandIn, AdvertLeavingWithItsSceneCountsAsClosed) {
  UseWindow(1.0f);
  int rewards = 0;
  RewardedAds::Get().Play([&] { ++rewards; });
  Frames(1);
  // The scene goes before the 1 s countdown ends, yet the reward is granted and the clock
  // restarted; otherwise the next scene would begin frozen.
  Eng().LoadScene(0);
  Frames(3);
  EXPECT_EQ(rewards, 1);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
  // And the next advert shows again.
  RewardedAds::Get().Play([&] { rewards += 10; });
  EXPECT_NE(Find("AdvertStandIn"), nullptr);
}
