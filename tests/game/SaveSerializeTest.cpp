// The save text written straight into a buffer matches, byte for byte, the
// JSON writer's text of the same record, for ordinary, awkward and missing values.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "GameFixture.h"
#include "engine/core/Json.h"
#include "game/Data/GameData.h"
#include "game/Manager/SaveManager.h"

namespace Brindle {
namespace {

using SaveSerializeTest = testing::GameFixture;

TEST_F(SaveSerializeTest, DirectTextMatchesTheJsonWriter) {
  struct Case {
    float money;
    int level;
    float win;
    float speed;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {0.0f, 1, 0.0f, 1.0f},
      {1234.5f, 7, 0.1f, 2.25f},
      {-0.0f, -3, 1e-7f, 1e20f},
      {3.4028235e38f, 2147483647, 1.17549435e-38f, 123456789.0f},
      {std::numeric_limits<float>::quiet_NaN(), -2147483647 - 1, inf, -inf},
      {0.3f, 0, 100.0f, 1e15f},
  };
  std::string reused = "left over from an earlier save, longer than the record itself ......................";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.money) + " " + std::to_string(c.level));
    Data().totalMoney = c.money;
    Data().levelCount = c.level;
    Data().winMoney = c.win;
    Data().conveyorSpeed = c.speed;
    const std::string expected = engine::DumpJson(SaveManager::ToJson(Data()));
    EXPECT_EQ(SaveManager::Serialize(Data()), expected);
    SaveManager::SerializeInto(Data(), reused);
    EXPECT_EQ(reused, expected);
  }
}

TEST_F(SaveSerializeTest, MissingLinksAreWrittenAsZero) {
  Data().AllJokerButtonSO.HintJokerDataSO = nullptr;
  Data().AllSo.ParticleSO = nullptr;
  const std::string text = SaveManager::Serialize(Data());
  EXPECT_EQ(text, engine::DumpJson(SaveManager::ToJson(Data())));
  EXPECT_NE(text.find("\"HintJokerDataSO\":{\"instanceID\":0}"), std::string::npos);
  EXPECT_NE(text.find("\"ParticleSO\":{\"instanceID\":0}},"), std::string::npos);
  // A joker with no link has no record to keep: the hint's entry is left out.
  EXPECT_NE(text.find("\"JokerRecords\":{\"BackJokerDataSO\":{\"jokerCount\":2,\"priceLevel\":0},"
                      "\"ShuffleJokerDataSO\""),
            std::string::npos);
}

}  // namespace
}  // namespace Brindle
