// The screen's part of the authored layout, and how its component types refuse
// broken content.
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "engine/core/Json.h"
#include "engine/core/StringTable.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/Buttons/JokerButtons/BaggageBackBand.h"
#include "game/Buttons/JokerButtons/BaggageHint.h"
#include "game/Buttons/JokerButtons/Shuffle.h"
#include "game/Buttons/JokerButtons/TimeJoker.h"
#include "game/Buttons/JokerBuyButton.h"
#include "game/Buttons/NextButton.h"
#include "game/Buttons/NextButton1.h"
#include "game/Buttons/RestartButton.h"
#include "game/GuanKan/GuanKan.h"
#include "game/Manager/UIManager.h"
#include "game/TweenAnimations/HoverAnimation.h"
#include "game/TweenAnimations/RotationAnimation.h"
#include "game/TweenAnimations/ScaleAnimation.h"
#include "game/UI/UICoinEffect.h"
#include "game/UI/WinPanel.h"

namespace Brindle::testing {
namespace {

using ContentTypesUiTest = ScreenFixture;

// Level start builds the authored screen, so the four jokers are judged as loaded from content.
// Passing true also takes in inactive objects, which the buy button lookup below needs because its
// panel starts hidden.
TEST_F(ContentTypesUiTest, EveryJokerHasItsRecordBadgesAndAPanelSellingTheSameJoker) {
  StartLevel();
  const auto jokers = Scene().FindObjectsOfType<JokerButtonBase>(true);
  ASSERT_EQ(jokers.size(), 4u);
  // The set drops duplicates. With four jokers found, a final size of 4 means that no two of them
  // share a record; two buttons on the same record would leave 3.
  std::set<const JokerDataSO*> records;
  for (const JokerButtonBase* j : jokers) {
    SCOPED_TRACE(j->Owner().Name());
    ASSERT_NE(j->JokerDataSO, nullptr);
    records.insert(j->JokerDataSO);
    ASSERT_TRUE(j->Corner_Count);
    ASSERT_TRUE(j->Corner_Count_Add);
    EXPECT_EQ(j->Corner_Count->Owner().Name(), "Corner_Count");
    EXPECT_EQ(j->Corner_Count_Add->Name(), "Corner_Count_Add");
    ASSERT_TRUE(j->buyJokerPanel);
    EXPECT_FALSE(j->buyJokerPanel->ActiveSelf()) << "hidden until needed";
    const auto* buy = j->buyJokerPanel->GetComponentInChildren<JokerBuyButton>(true);
    ASSERT_NE(buy, nullptr);
    // Both sides are pointers, so the panel must sell the very record its joker uses. A record
    // with equal contents would not pass.
    EXPECT_EQ(buy->JokerDataSO, j->JokerDataSO);
    EXPECT_TRUE(buy->moneyText);
    EXPECT_NE(j->Button(), nullptr);
  }
  EXPECT_EQ(records.size(), 4u);
  // The loop saw the jokers only through their base type. These lines tie each object name to its
  // own joker class, so two swapped components would be caught here.
  EXPECT_NE(Obj("BackJoker").GetComponent<BaggageBackBand>(), nullptr);
  EXPECT_NE(Obj("HintJoker").GetComponent<BaggageHint>(), nullptr);
  EXPECT_NE(Obj("ShuffleJoker").GetComponent<Shuffle>(), nullptr);
  EXPECT_NE(Obj("TimeJoker").GetComponent<TimeJoker>(), nullptr);
}

TEST_F(ContentTypesUiTest, TheScreenLinksItsCountersPanelsCoinsAndAdvertControls) {
  StartLevel();
  ASSERT_NE(Scene().FindObjectOfType<engine::ui::EventSystem>(), nullptr);
  UIManager* ui = UIManager::Instance();
  ASSERT_NE(ui, nullptr);
  // Addresses are compared: the screen has to read and write the fixture's own data object, or
  // money and level changes made on one side would not show on the other.
  EXPECT_EQ(ui->data, &Data());
  EXPECT_TRUE(ui->MoneyIcon && ui->totalMoney && ui->levelCount);
  ASSERT_TRUE(ui->winPanel && ui->losePanel);
  EXPECT_NE(ui->winPanel->GetComponent<WinPanel>(), nullptr);
  EXPECT_NE(Get<NextButton>("WinPanel/Card/NextButton").coinText.Get(), nullptr);
  EXPECT_NE(Get<NextButton1>("WinPanel/Card/NextButton1").coinText.Get(), nullptr);
  EXPECT_NE(ui->losePanel->GetComponentInChildren<RestartButton>(true), nullptr);

  UICoinEffect* coins = UICoinEffect::Instance();
  ASSERT_NE(coins, nullptr);
  // CoinImage links to a transform, not to an object, so it is matched against the address of the
  // icon's transform.
  EXPECT_EQ(coins->CoinImage.Get(), &ui->MoneyIcon->GetTransform());
  EXPECT_TRUE(coins->coinBg);
  ASSERT_EQ(coins->GetTransform().ChildCount(), 10u);
  for (const engine::Transform* coin : coins->GetTransform().Children()) {
    EXPECT_EQ(coin->LocalScale(), engine::Vec3(0.0f)) << "coins are authored invisible";
  }
  // The link must reach the Slot component on Slot6 itself, which a comparison of addresses
  // proves.
  EXPECT_EQ(Get<GuanKan>("GuanKan").slot.Get(), &Get<Slot>("Slot6"));
  EXPECT_FALSE(Scene().FindObjectsOfType<HoverAnimation>(true).empty());
  EXPECT_FALSE(Scene().FindObjectsOfType<RotationAnimation>(true).empty());
  EXPECT_FALSE(Scene().FindObjectsOfType<ScaleAnimation>(true).empty());
}

// Loads one object with three animations and checks that enum words and numbers land in the
// matching fields. The rotation entry leaves out Ease, so the Linear expected further down can
// only come from the component's default.
TEST_F(ContentTypesUiTest, DecorationsReadTheirSettingsByName) {
  const char* doc = R"({"objects":[{"name":"D","components":[
      {"type":"HoverAnimation","HoverDirection":"Forward","Ease":"InOutSine","Duration":2,"HoverDistance":7,"Delay":0.5},
      {"type":"RotationAnimation","RotationDirection":"X","RotateMode":"LocalAxisAdd","LoopType":"Yoyo","Distance":45},
      {"type":"ScaleAnimation","ScaleDirection":"ScaleDown","ScaleFactor":1.5,"LoopCount":4}]}]})";
  auto json = engine::ParseJson(doc);
  ASSERT_TRUE(json.has_value());
  // The document goes into a scene of its own, so nothing from the game screen can be found by the
  // lookup of "D".
  engine::Scene scratch("Scratch", -1, false);
  LoadContext ctx("decor.json");
  ASSERT_TRUE(ContentLoader::LoadDocument(scratch, *json, ctx)) << ctx.Error();
  const engine::GameObject& o = *scratch.FindIncludingInactive("D");
  const auto* h = o.GetComponent<HoverAnimation>();
  // The field and its enum have the same name: the arrow picks the field, the qualified name picks
  // the enum value.
  EXPECT_EQ(h->HoverDirection, HoverDirection::Forward);
  EXPECT_EQ(h->Ease, engine::tween::Ease::InOutSine);
  EXPECT_FLOAT_EQ(h->HoverDistance, 7.0f);
  const auto* r = o.GetComponent<RotationAnimation>();
  EXPECT_EQ(r->RotationDirection, RotationDirection::X);
  EXPECT_EQ(r->RotateMode, engine::tween::RotateMode::LocalAxisAdd);
  EXPECT_EQ(r->LoopType, engine::tween::LoopType::Yoyo);
  EXPECT_EQ(r->Ease, engine::tween::Ease::Linear) << "defaults stay";
  const auto* s = o.GetComponent<ScaleAnimation>();
  EXPECT_EQ(s->ScaleDirection, ScaleDirection::ScaleDown);
  EXPECT_EQ(s->LoopCount, 4);
}

// The strings are borrowed, not copied. The cases pass literals, which live as long as the
// program.
struct BadUiCase {
  const char* name;
  const char* components;  // the components list of one object "A"
  const char* expected;    // a part of the message
};
// GoogleTest finds this through the parameter's namespace and prints the case name on failure in
// place of the struct's raw bytes.
void PrintTo(const BadUiCase& c, std::ostream* os) { *os << c.name; }

// ScreenFixture already is a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base. The leading colons are needed because this code sits inside a
// namespace that is also called testing.
class BadUiContentTest : public ScreenFixture, public ::testing::WithParamInterface<BadUiCase> {};

// Wraps the case's component list in a two-object document. Object B carries a Button and gives
// "@B" links a real target, so a case such as UnknownCall fails on the word "dance" and not on a
// dangling link.
TEST_P(BadUiContentTest, IsRefusedWithOneMessageNamingTheField) {
  const BadUiCase& c = GetParam();
  const std::string doc = std::string(R"({"objects":[{"name":"A","components":)") + c.components +
                          R"(},{"name":"B","components":[{"type":"Button"}]}]})";
  std::string parseError;
  auto json = engine::ParseJson(doc, &parseError);
  // The text must be valid JSON, otherwise the refusal below would say nothing about the component
  // types.
  ASSERT_TRUE(json.has_value()) << parseError;
  engine::Scene scratch("Scratch", -1, false);
  LoadContext ctx("bad.json");
  EXPECT_FALSE(ContentLoader::LoadDocument(scratch, *json, ctx));
  EXPECT_NE(ctx.Error().find("bad.json"), std::string::npos) << ctx.Error();
  EXPECT_NE(ctx.Error().find(c.expected), std::string::npos) << ctx.Error();
}

// Each row breaks one rule and keeps the rest of its list valid; the action cases, for example,
// include a Button unless its absence is the point. The lambda turns the row's name into the
// test's name, so names must be unique and use only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadUiContentTest,
    ::testing::Values(
        BadUiCase{"UnknownJoker", R"([{"type":"Shuffle","JokerDataSO":"GoldJokerDataSO"}])", "JokerDataSO: expected one of"},
        BadUiCase{"UnknownHoverDirection", R"([{"type":"HoverAnimation","HoverDirection":"Up"}])",
                  "HoverDirection: expected one of \"Vertical\", \"Horizontal\", \"Forward\""},
        BadUiCase{"UnknownEase", R"([{"type":"ScaleAnimation","Ease":"Wobbly"}])", "Ease: expected an easing name"},
        BadUiCase{"NegativeDuration", R"([{"type":"RotationAnimation","Duration":-1}])", "Duration: out of range"},
        BadUiCase{"CoinsOutOfRange", R"([{"type":"UICoinEffect","coinsAmount":-3}])", "coinsAmount: out of range"},
        BadUiCase{"MisspeltField", R"([{"type":"NextButton","coinTxt":"@B"}])", "coinTxt: unknown field"},
        BadUiCase{"ActionsWithoutButton", R"([{"type":"ButtonActions","actions":[{"SetActive":"@B","value":false}]}])",
                  "ButtonActions needs a Button on the same object"},
        BadUiCase{"UnknownCall",
                  R"([{"type":"Button"},{"type":"ButtonActions","actions":[{"call":"dance","on":"@B"}]}])",
                  "actions[0].call: expected \"guankan\" or \"jiesuo\""},
        BadUiCase{"CallOnAnObjectWithoutGuanKan",
                  R"([{"type":"Button"},{"type":"ButtonActions","actions":[{"call":"guankan","on":"@B"}]}])",
                  "has no GuanKan"},
        BadUiCase{"ActionLinkNotALink",
                  R"([{"type":"Button"},{"type":"ButtonActions","actions":[{"SetActive":"B","value":true}]}])",
                  "expected a link \"@Name\""},
        BadUiCase{"ActionOfUnknownShape", R"([{"type":"Button"},{"type":"ButtonActions","actions":[{"hide":"@B"}]}])",
                  "actions[0]: expected"},
        BadUiCase{"TextKeyInNoTable", R"([{"type":"Text","key":"win.tilte"}])", "key: \"win.tilte\" is in no string table"},
        BadUiCase{"TextArgsWithoutKey", R"([{"type":"Text","text":"Lv.1","args":["1"]}])",
                  "args: only a label with a \"key\" takes args"},
        BadUiCase{"TextArgsNotStrings", R"([{"type":"Text","key":"hud.level","args":[1]}])",
                  "args: expected a list of strings"}),
    [](const ::testing::TestParamInfo<BadUiCase>& info) { return info.param.name; });

// Follows one counter through two changes, language and number. "Lv.1" becomes "第1关" at once on
// the switch, the refresh during the 1.1 seconds puts in 7, and the switch back gives "Lv.7" with
// no time passing. The label therefore keeps its key and arguments, not just the finished text.
TEST_F(ContentTypesUiTest, WordedLabelsShowTheirKeysEntryAndFollowTheLanguage) {
  StartLevel(7);
  EXPECT_EQ(TextOf("WinPanel/Card/Title"), "Level complete!");
  EXPECT_EQ(TextOf("LevelText"), "Lv.1") << "the authored text before the first refresh";
  engine::strings::SetLanguage(engine::strings::Language::Chinese);
  EXPECT_EQ(Get<engine::ui::Text>("WinPanel/Card/Title").Current(), "过关啦！");
  EXPECT_EQ(Get<engine::ui::Text>("LevelText").Current(), "第1关");
  StepSeconds(1.1);
  EXPECT_EQ(Get<engine::ui::Text>("LevelText").Current(), "第7关") << "the counter's refresh keeps the language";
  engine::strings::SetLanguage(engine::strings::Language::English);
  EXPECT_EQ(Get<engine::ui::Text>("LevelText").Current(), "Lv.7");
}

// The panel starts inactive, so the Open click has to change it to active, and only then does the
// Close click have something to undo.
TEST_F(ContentTypesUiTest, ButtonActionsRunInOrderOnEachClick) {
  const char* doc = R"({"objects":[
      {"name":"Panel","active":false},
      {"name":"Open","components":[{"type":"Button"},{"type":"ButtonActions","actions":[{"SetActive":"@Panel","value":true}]}]},
      {"name":"Close","components":[{"type":"Button"},{"type":"ButtonActions","actions":[{"SetActive":"@Panel","value":false}]}]}]})";
  auto json = engine::ParseJson(doc);
  ASSERT_TRUE(json.has_value());
  // Press and Obj work on the current scene, so an empty one is registered and loaded first and
  // the document is then added to it.
  eng->RegisterScene(7, "Actions", [](engine::Scene&) {});
  eng->LoadSceneNow(7);
  LoadContext ctx("actions.json");
  ASSERT_TRUE(ContentLoader::LoadDocument(Scene(), *json, ctx)) << ctx.Error();
  ASSERT_TRUE(Press("Open"));
  EXPECT_TRUE(Obj("Panel").ActiveSelf());
  ASSERT_TRUE(Press("Close"));
  EXPECT_FALSE(Obj("Panel").ActiveSelf());
}

}  // namespace
}  // namespace Brindle::testing
