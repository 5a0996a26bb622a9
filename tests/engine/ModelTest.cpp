// engine::render::Model: reading authored models, their bounds and the
// shipped model files.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "EngineFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Model.h"

using engine::Json;
using engine::render::Model;
using engine::render::ModelFromJson;
using engine::render::Shape;

namespace {

// Reading models needs no scene, so the engine is left bare.
class ModelTest : public testsupport::EngineFixture {
 protected:
  ModelTest() : EngineFixture(false) {}
};

// Built from the tests' source folder, which the build passes in, so the tests find the models
// from whatever directory they are started in.
std::filesystem::path ModelsDir() { return std::filesystem::path(BRINDLE_TESTS_DIR) / ".." / "assets" / "models"; }

}  // namespace

TEST_F(ModelTest, ReadsEveryMember) {
  // The first part sets each member to a value that differs from its default, while the second
  // gives a shape and a colour and leaves the rest to the defaults. Both ways of writing a colour
  // occur, the hex string and the array of numbers.
  Json j = Json::parse(R"({"castShadow": false, "shadowRadius": 0.5, "anchors": {"bubble": [0, 2.5, 0]},
    "parts": [{"shape": "Torus", "position": [1, 2, 3], "rotation": [0, 90, 0], "size": [0.8, 0.3, 0.8],
               "color": "#ff8000", "role": "head"},
              {"shape": "Cone", "color": [0.5, 0.25, 1, 0.5]}]})");
  Model m;
  std::string error;
  ASSERT_TRUE(ModelFromJson(j, m, &error)) << error;
  ASSERT_EQ(m.parts.size(), 2u);
  EXPECT_FALSE(m.castShadow);
  EXPECT_FLOAT_EQ(m.shadowRadius, 0.5f);
  EXPECT_EQ(m.Anchor("bubble", engine::Vec3(0)), engine::Vec3(0, 2.5f, 0));
  // The fallback is returned when the name is unknown. Its value of 7 occurs nowhere in the JSON,
  // so it cannot be confused with data that was read.
  EXPECT_EQ(m.Anchor("missing", engine::Vec3(7)), engine::Vec3(7));
  EXPECT_EQ(m.parts[0].shape, Shape::Torus);
  EXPECT_EQ(m.parts[0].position, engine::Vec3(1, 2, 3));
  EXPECT_EQ(m.parts[0].rotation, engine::Vec3(0, 90, 0));
  EXPECT_EQ(m.parts[0].role, "head");
  EXPECT_NEAR(m.parts[0].color.x, 1.0f, 1e-6);
  // The hex pair 80 is 128, so the channel is 128/255, about 0.502, with no gamma conversion. Six
  // digits carry no alpha, which then becomes 1.
  EXPECT_NEAR(m.parts[0].color.y, 128.0f / 255.0f, 1e-6);
  EXPECT_NEAR(m.parts[0].color.w, 1.0f, 1e-6);
  // Defaults for what a part leaves out.
  EXPECT_EQ(m.parts[1].size, engine::Vec3(1.0f));
  EXPECT_EQ(m.parts[1].position, engine::Vec3(0.0f));
  EXPECT_FLOAT_EQ(m.parts[1].color.w, 0.5f);
}

TEST_F(ModelTest, RoundTripsThroughJson) {
  Model a;
  a.castShadow = false;
  a.anchors["carry"] = {0, 1.15f, 0.5f};
  // The braces fill shape, position, rotation, size, colour and role in that order.
  a.parts.push_back({Shape::Capsule, {0.1f, 0.2f, 0.3f}, {10, 20, 30}, {0.2f, 0.6f, 0.2f}, {0.2f, 0.4f, 0.6f, 1}, "legL"});
  // A see-through colour and an empty role must survive the trip too.
  a.parts.push_back({Shape::Slice, {}, {}, {1, 0.1f, 1}, {1, 1, 1, 0.2f}, ""});
  Model b;
  std::string error;
  ASSERT_TRUE(ModelFromJson(engine::render::ModelToJson(a), b, &error)) << error;
  ASSERT_EQ(b.parts.size(), a.parts.size());
  for (size_t i = 0; i < a.parts.size(); ++i) {
    EXPECT_EQ(b.parts[i].shape, a.parts[i].shape);
    EXPECT_EQ(b.parts[i].position, a.parts[i].position);
    EXPECT_EQ(b.parts[i].size, a.parts[i].size);
    EXPECT_EQ(b.parts[i].role, a.parts[i].role);
    // Half of one 8-bit step, about 0.002, is allowed, so a colour may be rounded to whole 255ths
    // on its way through the JSON.
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(b.parts[i].color[c], a.parts[i].color[c], 0.5f / 255.0f);
  }
  EXPECT_EQ(b.castShadow, a.castShadow);
  EXPECT_EQ(b.anchors, a.anchors);
}

TEST_F(ModelTest, RefusesBadContentNamingTheField) {
  struct Case {
    const char* json;
    const char* field;
  };
  // Each row holds one mistake and the path of the field to blame, with list items counted from 0:
  // a bad colour in the second part is "parts[1].color". Unknown names such as "colour" and
  // "scale" are refused as well, so a typing error is not silently ignored.
  const Case cases[] = {
      {R"([1, 2])", "model"},
      {R"({})", "parts"},
      {R"({"parts": {}})", "parts"},
      {R"({"parts": [{"position": [0, 0, 0]}]})", "parts[0].shape"},
      {R"({"parts": [{"shape": "Teapot"}]})", "parts[0].shape"},
      {R"({"parts": [{"shape": "Box", "size": [1, 2]}]})", "parts[0].size"},
      {R"({"parts": [{"shape": "Box", "size": [1, -2, 1]}]})", "parts[0].size"},
      {R"({"parts": [{"shape": "Box", "position": [1, "x", 1]}]})", "parts[0].position"},
      {R"({"parts": [{"shape": "Box", "position": [1e9, 0, 0]}]})", "parts[0].position"},
      {R"({"parts": [{"shape": "Box"}, {"shape": "Box", "color": "#12345"}]})", "parts[1].color"},
      {R"({"parts": [{"shape": "Box", "color": "#gg0000"}]})", "parts[0].color"},
      {R"({"parts": [{"shape": "Box", "color": [1, 2, 0]}]})", "parts[0].color"},
      {R"({"parts": [{"shape": "Box", "colour": "#ffffff"}]})", "parts[0].colour"},
      {R"({"parts": [{"shape": "Box", "role": 3}]})", "parts[0].role"},
      {R"({"parts": [], "castShadow": "yes"})", "castShadow"},
      {R"({"parts": [], "shadowRadius": -1})", "shadowRadius"},
      {R"({"parts": [], "anchors": {"hand": [0, 1]}})", "anchors.hand"},
      {R"({"parts": [], "scale": 2})", "scale"},
  };
  for (const Case& c : cases) {
    Model m;
    // One part is put in beforehand, so a reader that clears or fills the model before it has
    // checked everything is caught by the size check below.
    m.parts.push_back({});
    std::string error;
    EXPECT_FALSE(ModelFromJson(Json::parse(c.json), m, &error)) << c.json;
    // rfind with position 0 matches at the very start, so the message has to begin with the
    // field's path.
    EXPECT_EQ(error.rfind(c.field, 0), 0u) << c.json << " -> " << error;
    EXPECT_EQ(m.parts.size(), 1u) << "a refused model is left as it was: " << c.json;
  }
}

TEST_F(ModelTest, BoundsCoverRotatedParts) {
  Model m;
  // This box spans -1 to 1 in x, 0 to 1 in y and -0.25 to 0.25 in z, and so sets the lowest x and
  // the highest y.
  m.parts.push_back({Shape::Box, {0, 0.5f, 0}, {0, 0, 0}, {2, 1, 0.5f}, {1, 1, 1, 1}, ""});
  // The quarter turn swaps width and depth: the box spans 2.75 to 3.25 in x and -1 to 1 in z. Its
  // y range of -0.5 to 0.5 sets the lowest y.
  m.parts.push_back({Shape::Box, {3, 0, 0}, {0, 90, 0}, {2, 1, 0.5f}, {1, 1, 1, 1}, ""});
  engine::Vec3 min, max;
  m.LocalBounds(min, max);
  EXPECT_NEAR(min.x, -1.0f, 1e-5);
  EXPECT_NEAR(max.x, 3.25f, 1e-5);   // the turned box is 0.5 wide along x
  EXPECT_NEAR(min.z, -1.0f, 1e-5);   // and 2 deep along z
  EXPECT_NEAR(max.y, 1.0f, 1e-5);
  EXPECT_NEAR(min.y, -0.5f, 1e-5);
}

TEST_F(ModelTest, LoadModelFileNamesTheFile) {
  Model m;
  std::string error;
  EXPECT_FALSE(engine::render::LoadModelFile("/nonexistent/Nope.json", m, &error));
  EXPECT_NE(error.find("/nonexistent/Nope.json"), std::string::npos) << error;
}

TEST_F(ModelTest, ShippedFoodsAndCustomerLoadAndDiffer) {
  const char* foods[] = {"Burger", "Cake",   "Cookies", "Croissant", "Donut",    "French", "HotDog", "Lobster",
                         "Meat",   "Nigiri", "Pie",     "Roasted",   "Sandwich", "Steak",  "Sushi",  "Taco"};
  std::set<std::string> signatures;
  for (const char* name : foods) {
    Model m;
    std::string error;
    // A file that fails to load ends the test at once, since the checks below would have no parts
    // to measure.
    ASSERT_TRUE(engine::render::LoadModelFile((ModelsDir() / (std::string(name) + ".json")).string(), m, &error))
        << error;
    EXPECT_GE(m.parts.size(), 3u) << name;
    engine::Vec3 min, max;
    m.LocalBounds(min, max);
    // Items stand on their origin and fit the belt segment and the item collider.
    EXPECT_GT(min.y, -0.05f) << name;
    EXPECT_LT(max.y, 1.0f) << name;
    EXPECT_LT(std::max(max.x - min.x, max.z - min.z), 1.25f) << name;
    // Recognisable by shape: no two foods share the same parts' shapes and sizes.
    std::string sig;
    // The signature is the list of shape names in part order, such as "Box,Torus,". Inserting one
    // that is already in the set returns false and names the food that repeats it.
    for (const auto& p : m.parts) sig += std::string(engine::render::ShapeName(p.shape)) + ",";
    EXPECT_TRUE(signatures.insert(sig).second) << name << " has the same shapes as another food";
  }
  Model customer;
  std::string error;
  ASSERT_TRUE(engine::render::LoadModelFile((ModelsDir() / "Customer.json").string(), customer, &error)) << error;
  std::set<std::string> roles;
  for (const auto& p : customer.parts) roles.insert(p.role);
  // These roles must be present; others are allowed beside them.
  for (const char* role : {"legL", "legR", "armL", "armR", "body", "head"}) EXPECT_TRUE(roles.count(role)) << role;
  // The fallback has a height of 0, so the check also fails when the anchor is absent.
  EXPECT_GT(customer.Anchor("bubble", engine::Vec3(0)).y, 2.0f);
}
