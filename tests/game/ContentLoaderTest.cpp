// The authored content: templates and the scene layout load and hold what the
// game needs; broken content is refused with one message naming file and field.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Model.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplinePath.h"
#include "game/AI/AIManager.h"
#include "game/AI/AIState/AIStateManager.h"
#include "game/Baggage/Baggage.h"
#include "game/Baggage/BaggageRay.h"
#include "game/Content/ContentLoader.h"
#include "game/General/ConveyorBelt.h"
#include "game/Holder/TagHolder.h"
#include "game/SO/AISO.h"
#include "game/SO/BaggageSO.h"
#include "game/Slot/Slot.h"
#include "game/Slot/SlotManager.h"

namespace Brindle::testing {
namespace {

using engine::Json;

// Adds nothing to SceneFixture; it names the suite and is the base that the parameterised
// BadContentTest extends.
class ContentLoaderTest : public SceneFixture {};

TEST_F(ContentLoaderTest, EveryKindHasAnItemAndACustomerTemplateOfThatKind) {
  // The loop covers the 16 real kinds, since None is not in the list. The kind's name is streamed
  // into the first checks because a bare failure would not tell which kind it was.
  for (BaggageType kind : kAllBaggageKinds) {
    engine::GameObject* item = Assets::Baggage()->Template(kind).Get();
    ASSERT_NE(item, nullptr) << BaggageTypeName(kind);
    // A non-null result is not enough, because a template can also be a placeholder. This check is
    // what ties the test to authored content.
    ASSERT_FALSE(Assets::IsPlaceholder(*item)) << BaggageTypeName(kind);
    ASSERT_NE(item->GetComponent<Baggage>(), nullptr);
    EXPECT_EQ(item->GetComponent<Baggage>()->baggageType, kind);
    EXPECT_NE(item->GetComponent<engine::spline::SplineFollower>(), nullptr);
    EXPECT_NE(item->GetComponent<BaggageRay>(), nullptr);
    // The same number as kItemLayer in BeltTestScene.h, the tap selection's default mask. Moving
    // the authored items to another layer means changing both.
    EXPECT_EQ(item->Layer(), 8);
    engine::GameObject* customer = Assets::Ai()->Template(kind).Get();
    ASSERT_NE(customer, nullptr);
    auto* ai = customer->GetComponent<AIStateManager>();
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->AIType, kind);
    // The carry point links into the template itself.
    ASSERT_TRUE(ai->baggageSlot);
    EXPECT_TRUE(ai->baggageSlot->IsChildOf(customer->GetTransform()));
  }
}

TEST_F(ContentLoaderTest, TheLayoutBuildsTheBeltSlotsAndRows) {
  // The scene has to be loaded before the singletons below are read; each is then checked for null
  // with a fatal assertion because the following lines dereference it.
  LoadGame();
  auto* belt = ConveyorBelt::Instance();
  ASSERT_NE(belt, nullptr);
  ASSERT_EQ(belt->allConveyor.size(), 28u);
  double length = belt->conveyorSpline->Length();
  for (size_t i = 0; i < belt->allConveyor.size(); ++i) {
    engine::GameObject* seg = belt->allConveyor[i].Get();
    ASSERT_NE(seg, nullptr);
    EXPECT_TRUE(seg->CompareTag(TagHolder::Conveyor_Tag));
    EXPECT_EQ(seg->GetTransform().ChildCount(), 0u);
    auto* f = seg->GetComponent<engine::spline::SplineFollower>();
    ASSERT_NE(f, nullptr);
    // Segments are spread evenly and start one step in: index 0 sits at 1/28 of the path, index 6
    // at 7/28, a quarter of the way, and index 27 at the full length. The last one is expected at
    // the length itself, not wrapped round to 0.
    EXPECT_NEAR(f->Distance(), length * double(i + 1) / 28.0, 1e-3);
  }
  auto* slots = SlotManager::Instance();
  ASSERT_NE(slots, nullptr);
  EXPECT_EQ(slots->allSlot.size(), 7u);
  int locked = 0;
  for (auto& s : slots->allSlot) locked += s->isLock ? 1 : 0;
  EXPECT_EQ(locked, 1);  // level 1 keeps the last slot locked
  EXPECT_EQ(Scene().FindGameObjectsWithTag(TagHolder::AIExitPoint_Tag).size(), 2u);
  EXPECT_NE(Scene().Find("点击"), nullptr);
  EXPECT_NE(Scene().Find("合成"), nullptr);
  ASSERT_NE(AIManager::Instance(), nullptr);
  EXPECT_EQ(AIManager::Instance()->allRowObj.size(), 3u);
}

struct BadContentCase {
  const char* name;
  const char* document;
  // Matched as a substring, so a case may give only the part that matters. NoneIsNoItem asks for
  // no more than the field's name.
  const char* expected;  // a part of the message
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Failures then show the case's name in place of a dump of the struct.
void PrintTo(const BadContentCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface is mixed in because the base is already a test fixture; TestWithParam would
// bring in a second testing::Test.
class BadContentTest : public ContentLoaderTest, public ::testing::WithParamInterface<BadContentCase> {};

TEST_P(BadContentTest, IsRefusedWithOneMessageNamingTheField) {
  const BadContentCase& c = GetParam();
  std::string parseError;
  auto doc = engine::ParseJson(c.document, &parseError);
  // The document has to be well-formed JSON, so that the refusal tested below comes from the
  // content loader and not from the parser.
  ASSERT_TRUE(doc.has_value()) << parseError;
  engine::Scene scratch("Scratch", -1, false);
  LoadContext ctx("bad.json");
  EXPECT_FALSE(ContentLoader::LoadDocument(scratch, *doc, ctx));
  // The file name is checked apart from the expected text, so the cases need not repeat it.
  EXPECT_NE(ctx.Error().find("bad.json"), std::string::npos) << ctx.Error();
  EXPECT_NE(ctx.Error().find(c.expected), std::string::npos) << ctx.Error();
}

// Each document breaks one rule. A negative count is a proper number and so must fail on range,
// not on type, and "None" is a known kind name that is still refused as an item's kind. The lambda
// turns the case name into the test's suffix, so names must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadContentTest,
    ::testing::Values(
        BadContentCase{"UnknownType", R"({"objects":[{"name":"A","components":[{"type":"Rocket"}]}]})",
                       "objects[0].components[0]: unknown component type \"Rocket\""},
        BadContentCase{"UnknownField", R"({"objects":[{"name":"A","components":[{"type":"Slot","isLokc":true}]}]})",
                       "components[0].isLokc: unknown field"},
        BadContentCase{"WrongType", R"({"objects":[{"name":"A","components":[{"type":"Slot","lockOpenLevel":"3"}]}]})",
                       "lockOpenLevel: expected a number"},
        BadContentCase{"UnknownKind", R"({"objects":[{"name":"A","components":[{"type":"Baggage","baggageType":"Pizza"}]}]})",
                       "baggageType: unknown food kind \"Pizza\""},
        BadContentCase{"NoneIsNoItem", R"({"objects":[{"name":"A","components":[{"type":"Baggage","baggageType":"None"}]}]})",
                       "baggageType"},
        BadContentCase{"NegativeCount",
                       R"({"objects":[{"name":"A","components":[{"type":"ConveyorBelt","totalConveyorCount":-4}]}]})",
                       "totalConveyorCount: out of range"},
        BadContentCase{"MissingLinkTarget", R"({"objects":[{"name":"A","components":[{"type":"Slot","point":"@Nowhere"}]}]})",
                       "point: no object named \"Nowhere\""},
        BadContentCase{"MissingTemplate",
                       R"({"objects":[{"name":"A","components":[{"type":"ConveyorBelt","conveyorPrefab":"template:Nope"}]}]})",
                       "conveyorPrefab: no template named \"Nope\""},
        BadContentCase{"LayerOutOfRange", R"({"objects":[{"name":"A","layer":40}]})", "objects[0].layer: out of range"},
        BadContentCase{"NotAList", R"({"objects":{"name":"A"}})", "expected {\"objects\": [...]}"},
        BadContentCase{"MissingModelFile", R"({"objects":[{"name":"A","components":[{"type":"Model","file":"NoSuchModel"}]}]})",
                       "components[0]: file:"}),
    [](const ::testing::TestParamInfo<BadContentCase>& info) { return info.param.name; });

TEST_F(ContentLoaderTest, AMissingTemplatesFolderIsOneMessage) {
  std::string error;
  EXPECT_FALSE(ContentLoader::LoadTemplates("/nonexistent-brindle-assets", &error));
  EXPECT_NE(error.find("templates"), std::string::npos);
}

}  // namespace
}  // namespace Brindle::testing
