// The component types whose values go through setters or a format of their own
// (spline path, model, text, rect transform): what content they accept, what
// it makes of them, and the whole message each kind of broken content gets.
#include <gtest/gtest.h>

#include <string>

#include "SceneFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Paths.h"
#include "engine/core/Transform.h"
#include "engine/render/Model.h"
#include "engine/spline/SplinePath.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Content/ContentFields.h"
#include "game/Content/ContentLoader.h"

namespace Brindle::testing {
namespace {

using engine::GameObject;

// Tests call Load with a component list, compare its result with "" or a message, then look at the
// loaded object through A and Get. Each Load builds a new scene in scratch_ and destroys the one
// before, so references taken from Get do not outlive the next call; that is why many checks sit
// in blocks of their own.
class ContentSetterTypesTest : public SceneFixture {
 protected:
  // Loads {"objects": [{"name": "A", "components": <components>}]} into a scratch
  // scene; the message of the refusal, or "" when it loaded.
  std::string Load(const std::string& components) {
    // The argument carries its own square brackets: [{"type":"Text"}] becomes
    // {"objects":[{"name":"A","components":[{"type":"Text"}]}]}. The component under test is
    // therefore at objects[0].components[0] in messages.
    const std::string doc = R"({"objects":[{"name":"A","components":)" + components + "}]}";
    std::string parseError;
    auto json = engine::ParseJson(doc, &parseError);
    // A fatal ASSERT needs a function returning void, so the failure is recorded here and the next
    // line leaves by hand. Returning the parse error also makes the caller's comparison fail.
    EXPECT_TRUE(json.has_value()) << parseError;
    if (!json) return parseError;
    scratch_ = std::make_unique<engine::Scene>("Scratch", -1, false);
    LoadContext ctx("bad.json");
    const bool ok = ContentLoader::LoadDocument(*scratch_, *json, ctx);
    // Ties the two results together: a refusal without a message, or a success that leaves a
    // message behind, fails here whatever the caller expects.
    EXPECT_EQ(ok, ctx.Error().empty()) << ctx.Error();
    return ctx.Error();
  }
  // Needs a successful Load first, since it dereferences both the scene and its first object. The
  // documents used here hold one object, so the first is the one named A.
  GameObject& A() { return *scratch_->Objects().front(); }
  template <class T>
  T& Get() {
    // T must be a component that the last Load created. The check is non-fatal because a function
    // returning a reference cannot use ASSERT.
    T* c = A().GetComponent<T>();
    EXPECT_NE(c, nullptr);
    return *c;
  }

  // Owns the scene that A and Get look into; it is null until the first load.
  std::unique_ptr<engine::Scene> scratch_;
};

struct RefusedCase {
  const char* name;
  const char* components;
  // Two beginnings occur. ".closed: expected true or false" extends the path to the field, while
  // ": points: a path needs at least two points" stops the path at the component and names the
  // field in the text. Since the whole message is compared, the punctuation counts too.
  const char* message;  // the whole message after "bad.json: objects[0].components[0]"
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

// Joins the Load helper with a parameter, so each row of the table below becomes a test of its
// own.
class RefusedSetterContent : public ContentSetterTypesTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedSetterContent, GetsTheSameWholeMessage) {
  const RefusedCase& c = GetParam();
  std::string message = c.message;
  // The models folder depends on where the assets are, so the table writes <models> and the real
  // path is put in here.
  const std::string models = (engine::Paths::AssetsDir() / "models").string();
  // The missing-file message holds the mark twice, hence a loop; 8 is the length of "<models>".
  // Each search starts again from the front, which ends because the inserted path does not hold
  // the mark itself.
  for (size_t at = message.find("<models>"); at != std::string::npos; at = message.find("<models>")) {
    message.replace(at, 8, models);
  }
  // Equality, not a search: a second complaint or any extra text after the expected message would
  // fail the case.
  EXPECT_EQ(Load(c.components), "bad.json: objects[0].components[0]" + message);
}

// Some rows fix which complaint wins or where a limit lies. PathMisspeltBeforeTooFewPoints has
// both one point and an unknown field, and the unknown field must be reported. Font sizes 0 and
// 1001 lie just outside the range of 1 to 1000. Misspelt names such as "win.tilte" and "upRight"
// are deliberate, so leave them as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSetterContent,
    ::testing::Values(
        // Spline path: points, closed, smooth; then at least two points.
        RefusedCase{"PathOfOnePoint", R"([{"type":"SplinePath","points":[[0,0,0]]}])",
                    ": points: a path needs at least two points"},
        RefusedCase{"PathWithoutPoints", R"([{"type":"SplinePath","closed":true}])",
                    ": points: a path needs at least two points"},
        RefusedCase{"PathPointsNotAList", R"([{"type":"SplinePath","points":3}])",
                    ".points: expected a list of [x, y, z]"},
        RefusedCase{"PathPointNotThreeNumbers", R"([{"type":"SplinePath","points":[[0,0,0],[1,2]]}])",
                    ".points: entry 1 is not [x, y, z]"},
        RefusedCase{"PathClosedNotABool", R"([{"type":"SplinePath","points":[[0,0,0],[1,0,0]],"closed":"yes"}])",
                    ".closed: expected true or false"},
        RefusedCase{"PathSmoothNotABool", R"([{"type":"SplinePath","points":[[0,0,0],[1,0,0]],"smooth":1}])",
                    ".smooth: expected true or false"},
        RefusedCase{"PathMisspeltBeforeTooFewPoints", R"([{"type":"SplinePath","points":[[0,0,0]],"loop":true}])",
                    ".loop: unknown field"},
        // Model: file, bodyColor, upright, then the inline model members in the model format.
        RefusedCase{"ModelFileMissing", R"([{"type":"Model","file":"NoSuchModel"}])",
                    ": file: <models>/NoSuchModel.json: <models>/NoSuchModel.json does not exist"},
        RefusedCase{"ModelFileNotAString", R"([{"type":"Model","file":3}])", ".file: expected a string"},
        RefusedCase{"ModelBodyColourOutOfRange", R"([{"type":"Model","file":"Customer","bodyColor":[2,0,0]}])",
                    ".bodyColor: colour channels go from 0 to 1"},
        RefusedCase{"ModelUprightNotABool", R"([{"type":"Model","file":"Burger","upright":"yes"}])",
                    ".upright: expected true or false"},
        RefusedCase{"ModelCastShadowNotABool", R"([{"type":"Model","file":"Burger","castShadow":"no"}])",
                    ": castShadow: expected true or false"},
        RefusedCase{"ModelNegativeShadowRadius", R"([{"type":"Model","file":"Burger","shadowRadius":-1}])",
                    ": shadowRadius: expected a number of 0 or more"},
        RefusedCase{"ModelAnchorNotAPoint", R"([{"type":"Model","file":"Burger","anchors":{"hat":[1]}}])",
                    ": anchors.hat: expected 3 numbers"},
        RefusedCase{"ModelAnchorsNotAnObject", R"([{"type":"Model","file":"Burger","anchors":[1]}])",
                    ": anchors: expected an object of name: [x, y, z]"},
        RefusedCase{"ModelPartOfUnknownShape", R"([{"type":"Model","parts":[{"shape":"Blob"}]}])",
                    ": parts[0].shape: unknown shape; use one of Box, RoundBox, Sphere, Dome, Cylinder, Cone, Torus, Capsule, "
                    "Wedge, Slice, Disc"},
        RefusedCase{"ModelPartsNotAList", R"([{"type":"Model","parts":{}}])", ": parts: expected a list"},
        RefusedCase{"ModelShadowWithoutParts", R"([{"type":"Model","castShadow":false}])", ": parts: missing"},
        RefusedCase{"ModelDescriptiveMemberIsNoField", R"([{"type":"Model","file":"Burger","note":"x"}])",
                    ".note: unknown field"},
        RefusedCase{"ModelMisspelt", R"([{"type":"Model","file":"Burger","upRight":true}])", ".upRight: unknown field"},
        // Text: text, key, fontSize, color, alignment; then args, the key's table, the alignment's name.
        RefusedCase{"TextNotAString", R"([{"type":"Text","text":5}])", ".text: expected a string"},
        RefusedCase{"TextKeyNotAString", R"([{"type":"Text","key":5}])", ".key: expected a string"},
        RefusedCase{"TextFontTooSmall", R"([{"type":"Text","fontSize":0}])",
                    ".fontSize: out of range (1.000000 to 1000.000000)"},
        RefusedCase{"TextFontTooLarge", R"([{"type":"Text","fontSize":1001}])",
                    ".fontSize: out of range (1.000000 to 1000.000000)"},
        RefusedCase{"TextColourOfTwo", R"([{"type":"Text","color":[1,1]}])", ".color: expected [r, g, b] or [r, g, b, a]"},
        RefusedCase{"TextAlignmentNotAString", R"([{"type":"Text","alignment":1}])", ".alignment: expected a string"},
        RefusedCase{"TextAlignmentUnknown", R"([{"type":"Text","alignment":"middle"}])",
                    ": alignment: expected \"left\", \"center\" or \"right\""},
        RefusedCase{"TextArgsNotAList", R"([{"type":"Text","key":"hud.level","args":"1"}])",
                    ": args: expected a list of strings"},
        RefusedCase{"TextArgsNotStrings", R"([{"type":"Text","key":"hud.level","args":[1]}])",
                    ": args: expected a list of strings"},
        RefusedCase{"TextArgsWithoutKey", R"([{"type":"Text","text":"Lv.1","args":["1"]}])",
                    ": args: only a label with a \"key\" takes args"},
        RefusedCase{"TextKeyInNoTable", R"([{"type":"Text","key":"win.tilte"}])",
                    ": key: \"win.tilte\" is in no string table (assets/strings/*.json)"},
        RefusedCase{"TextMisspelt", R"([{"type":"Text","colour":[1,1,1]}])", ".colour: unknown field"},
        // Rect transform: the five layout values.
        RefusedCase{"RectAnchorOfOne", R"([{"type":"RectTransform","anchorMin":[1]}])", ".anchorMin: expected [x, y]"},
        RefusedCase{"RectPivotNotNumbers", R"([{"type":"RectTransform","pivot":["a","b"]}])", ".pivot: expected [x, y]"},
        RefusedCase{"RectPositionOfThree", R"([{"type":"RectTransform","anchoredPosition":[1,2,3]}])",
                    ".anchoredPosition: expected [x, y]"},
        RefusedCase{"RectMisspelt", R"([{"type":"RectTransform","anchorPosition":[1,2]}])",
                    ".anchorPosition: unknown field"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST_F(ContentSetterTypesTest, APathTakesItsPointsClosedAndMode) {
  ASSERT_EQ(Load(R"([{"type":"SplinePath","points":[[0,0,0],[4,0,0],[4,0,4]],"closed":true,"smooth":false}])"), "");
  const auto& path = Get<engine::spline::SplinePath>();
  EXPECT_EQ(path.PointCount(), 3u);
  EXPECT_EQ(path.Points()[1], engine::Vec3(4, 0, 0));
  EXPECT_TRUE(path.IsClosed());
  EXPECT_EQ(path.Mode(), engine::spline::SplineMode::Straight);
  // The legs are 4 along x, 4 along z and the closing diagonal back to the origin, the root of 4²
  // + 4² = 32, about 5.657, so about 13.657 in all. An open path would measure 8, which makes this
  // a check of the closed flag as well.
  EXPECT_NEAR(path.Length(), 4.0 + 4.0 + std::sqrt(32.0), 1e-5) << "the table is measured from the loaded points";

  // With "closed" and "smooth" left out, the path must be open and smooth.
  ASSERT_EQ(Load(R"([{"type":"SplinePath","points":[[0,0,0],[0,0,2]]}])"), "");
  EXPECT_FALSE(Get<engine::spline::SplinePath>().IsClosed());
  EXPECT_EQ(Get<engine::spline::SplinePath>().Mode(), engine::spline::SplineMode::Smooth) << "smooth unless told";
}

TEST_F(ContentSetterTypesTest, AModelReadsItsFileThenTheMembersBesideIt) {
  // The same file is read directly, without the content loader, as the reference for the
  // comparisons below. This way the test does not repeat the authored numbers.
  engine::render::Model customer;
  std::string error;
  ASSERT_TRUE(engine::render::LoadModelFile((engine::Paths::AssetsDir() / "models" / "Customer.json").string(),
                                            customer, &error))
      << error;
  // The later checks that the file's shadow size and anchors stay would prove nothing if the file
  // held a zero radius or no anchors, so both are required up front.
  ASSERT_GT(customer.shadowRadius, 0.0f);
  ASSERT_FALSE(customer.anchors.empty());

  // With the file alone, its parts, shadow radius and anchors come through unchanged, and the
  // flags take their defaults: a shadow is cast and the model is not upright.
  ASSERT_EQ(Load(R"([{"type":"Model","file":"Customer"}])"), "");
  {
    const auto& m = Get<engine::render::Model>();
    EXPECT_EQ(m.parts.size(), customer.parts.size());
    EXPECT_TRUE(m.castShadow);
    EXPECT_FALSE(m.upright);
    EXPECT_FLOAT_EQ(m.shadowRadius, customer.shadowRadius);
    EXPECT_EQ(m.anchors, customer.anchors);
  }

  ASSERT_EQ(Load(R"([{"type":"Model","file":"Customer","bodyColor":[0,0,1],"upright":true}])"), "");
  {
    const auto& m = Get<engine::render::Model>();
    EXPECT_TRUE(m.upright);
    int bodies = 0;
    for (size_t i = 0; i < m.parts.size(); ++i) {
      const bool body = m.parts[i].role == "body";
      bodies += body ? 1 : 0;
      // Only parts whose role is "body" take the new colour; the others keep the file's. The three
      // channels [0,0,1] become (0, 0, 1, 1), so alpha is filled in as 1.
      EXPECT_EQ(m.parts[i].color, body ? engine::Vec4(0, 0, 1, 1) : customer.parts[i].color) << i;
    }
    // Without a body part in the file the loop would pass without having seen a recoloured part.
    EXPECT_GT(bodies, 0);
  }

  // A member beside the file changes that member only.
  ASSERT_EQ(Load(R"([{"type":"Model","file":"Customer","castShadow":false}])"), "");
  {
    const auto& m = Get<engine::render::Model>();
    EXPECT_FALSE(m.castShadow);
    EXPECT_EQ(m.parts.size(), customer.parts.size());
    EXPECT_FLOAT_EQ(m.shadowRadius, customer.shadowRadius) << "the file's shadow size stays";
    EXPECT_EQ(m.anchors, customer.anchors) << "the file's anchors stay";
  }
  engine::render::Model tile;
  // A second model is used to compare colours exactly. A channel of 0.5 stored as a byte would
  // come back as 128/255, about 0.502, and fail the equality below.
  ASSERT_TRUE(engine::render::LoadModelFile((engine::Paths::AssetsDir() / "models" / "SlotTile.json").string(), tile,
                                            &error))
      << error;
  ASSERT_EQ(Load(R"([{"type":"Model","file":"SlotTile","castShadow":false}])"), "");
  {
    const auto& m = Get<engine::render::Model>();
    // Fatal, because the loop indexes both part lists by the same position.
    ASSERT_EQ(m.parts.size(), tile.parts.size());
    for (size_t i = 0; i < m.parts.size(); ++i) {
      EXPECT_EQ(m.parts[i].color, tile.parts[i].color) << "the file's colours as authored, not rounded to bytes: " << i;
    }
  }
  // Anchors are replaced as a whole map, not merged by name, so a single entry remains whatever
  // the file listed.
  ASSERT_EQ(Load(R"([{"type":"Model","file":"Customer","anchors":{"hat":[0,3,0]}}])"), "");
  EXPECT_EQ(Get<engine::render::Model>().anchors.size(), 1u) << "authored anchors replace the file's";
  EXPECT_EQ(Get<engine::render::Model>().anchors.at("hat"), engine::Vec3(0, 3, 0));

  // A model can also be written inline with no file; "parts" is then required, as the
  // ModelShadowWithoutParts case shows.
  ASSERT_EQ(Load(R"([{"type":"Model","parts":[{"shape":"Sphere","role":"head"}],"shadowRadius":0.5}])"), "");
  {
    const auto& m = Get<engine::render::Model>();
    ASSERT_EQ(m.parts.size(), 1u);
    EXPECT_EQ(m.parts[0].shape, engine::render::Shape::Sphere);
    EXPECT_EQ(m.parts[0].role, "head");
    EXPECT_FLOAT_EQ(m.shadowRadius, 0.5f);
  }
}

TEST_F(ContentSetterTypesTest, ALabelTakesItsTextSizeColourAlignmentAndKey) {
  ASSERT_EQ(Load(R"([{"type":"Text","text":"12","fontSize":40,"color":[1,0,0],"alignment":"left"}])"), "");
  {
    const auto& t = Get<engine::ui::Text>();
    EXPECT_EQ(t.text, "12");
    EXPECT_FLOAT_EQ(t.fontSize, 40.0f);
    // Three channels were given, so alpha becomes 1.
    EXPECT_EQ(t.color, engine::Vec4(1, 0, 0, 1));
    EXPECT_EQ(t.alignment, engine::ui::TextAlign::Left);
    // A literal text leaves the key empty, which marks the label as not taken from a string table.
    EXPECT_TRUE(t.Key().empty());
  }
  // Here no "text" is given: the label looks up "hud.level" and fills in the argument "7", giving
  // "Lv.7".
  ASSERT_EQ(Load(R"([{"type":"Text","key":"hud.level","args":["7"],"alignment":"right"}])"), "");
  {
    const auto& t = Get<engine::ui::Text>();
    EXPECT_EQ(t.Key(), "hud.level");
    EXPECT_EQ(t.Args(), std::vector<std::string>{"7"});
    EXPECT_EQ(t.text, "Lv.7") << "the key's entry is shown at once";
    EXPECT_EQ(t.alignment, engine::ui::TextAlign::Right);
  }
  // A label with no members at all is accepted and shows the defaults, centred and at size 32.
  ASSERT_EQ(Load(R"([{"type":"Text"}])"), "");
  EXPECT_EQ(Get<engine::ui::Text>().alignment, engine::ui::TextAlign::Center);
  EXPECT_FLOAT_EQ(Get<engine::ui::Text>().fontSize, 32.0f);
}

TEST_F(ContentSetterTypesTest, ARectPlacesItsObjectFromTheLayout) {
  // Under an object without a rect the parent rect is empty at its origin, so
  // the pivot sits at the anchored position; an absent one is (0, 0).
  ASSERT_EQ(Load(R"([{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"pivot":[0,1],
                     "sizeDelta":[30,40],"anchoredPosition":[5,6]}])"),
            "");
  {
    const auto& r = Get<engine::ui::RectTransform>();
    EXPECT_EQ(r.AnchorMin(), engine::Vec2(0, 0));
    EXPECT_EQ(r.AnchorMax(), engine::Vec2(1, 1));
    EXPECT_EQ(r.Pivot(), engine::Vec2(0, 1));
    EXPECT_EQ(r.SizeDelta(), engine::Vec2(30, 40));
    EXPECT_EQ(r.AnchoredPosition(), engine::Vec2(5, 6));
    // The stretched anchors have no effect on the position here: in an empty parent rect both
    // corners fall on the origin, so (5, 6) comes through unchanged, with z at 0.
    EXPECT_EQ(A().GetTransform().LocalPosition(), engine::Vec3(5, 6, 0));
  }
  // Written out in full because Load has no way to set the object's own position. The 9s for x and
  // y must be overwritten by the layout's (0, 0), while the 2 for z must survive.
  const std::string placed = R"({"objects":[{"name":"A","position":[9,9,2],"components":[{"type":"RectTransform"}]}]})";
  auto json = engine::ParseJson(placed);
  ASSERT_TRUE(json.has_value());
  // Stored in scratch_, not in a local, so that A and Get look into this scene.
  scratch_ = std::make_unique<engine::Scene>("Scratch", -1, false);
  LoadContext ctx("placed.json");
  ASSERT_TRUE(ContentLoader::LoadDocument(*scratch_, *json, ctx)) << ctx.Error();
  EXPECT_EQ(A().GetTransform().LocalPosition(), engine::Vec3(0, 0, 2)) << "the layout places x and y, z stays";
  // The size an absent "sizeDelta" gives.
  EXPECT_EQ(Get<engine::ui::RectTransform>().SizeDelta(), engine::Vec2(100, 100));
}

// A group set together is handed over before links are resolved, so the
// reader refuses one that holds a link instead of resolving into a copy gone.
struct Aim {
  // The link is what makes this group unacceptable; Reach below is the counterpart without one.
  engine::Ref<engine::Transform> at;
  float reach = 1.0f;
  // The visitor receives each member under its content name, so one Describe lists the group's
  // fields for whoever visits it.
  template <class V>
  void Describe(V& v) {
    v("at", at);
    v("reach", reach);
  }
};
struct Reach {
  float reach = 1.0f;
  template <class V>
  void Describe(V& v) {
    v("reach", reach, 0.0f);
  }
};

TEST_F(ContentSetterTypesTest, AGroupSetTogetherIsReadWholeAndHoldsNoLink) {
  // The group's member sits directly in the object, not nested under a name for the group. Both
  // halves of the test read this same document.
  const auto json = engine::ParseJson(R"({"reach": 4})");
  ASSERT_TRUE(json.has_value());
  {
    LoadContext ctx("group.json");
    Fields f(*json, ctx);
    FieldReader reader(f);
    Reach set;
    int sets = 0;
    // The first function supplies the current value and the second takes the finished one. The
    // counter shows how often the group is handed over.
    engine::Setter<Reach> group{[&] { return set; }, [&](const Reach& r) {
      set = r;
      ++sets;
    }};
    reader("reach", group);
    EXPECT_TRUE(reader.Ok() && f.Done()) << ctx.Error();
    EXPECT_EQ(set.reach, 4.0f);
    // One handover for the whole group, made with the value read from the content and not with the
    // starting 1.
    EXPECT_EQ(sets, 1);
  }
  {
    LoadContext ctx("group.json");
    Fields f(*json, ctx);
    FieldReader reader(f);
    int sets = 0;
    // The getter returns a temporary, so a link inside it would have no lasting place to be
    // resolved into.
    engine::Setter<Aim> group{[] { return Aim{}; }, [&](const Aim&) { ++sets; }};
    reader("aim", group);
    // The document has no "at" member, so the refusal rests on the group's type holding a link and
    // not on what the content says.
    EXPECT_FALSE(reader.Ok());
    EXPECT_EQ(ctx.Error(), "group.json: aim: a group of values set together cannot hold links");
    // The setter must not run for a refused group, so no half-read value reaches its owner.
    EXPECT_EQ(sets, 0);
  }
}

}  // namespace
}  // namespace Brindle::testing
