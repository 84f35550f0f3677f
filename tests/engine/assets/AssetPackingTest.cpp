// A staged scene's parsed tree is packed away until the scene is loaded again (a restart):
// it must read back as the very tree it was, and new text for the file must win over it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"

namespace evac {
namespace {

TEST(AssetPacking, APackedFileReadsBackAsTheSameTreeAndNewTextWins) {
  AssetDatabase assets(".");
  const char* text = R"({"objects": [{"name": "Zombie \u00e9", "layer": 7, "offset": -3,
      "transform": {"position": [0.1, -2.5, 1e-7], "rotation": [0, 359.99, 0]},
      "big": 18446744073709551615, "flags": [true, false, null], "empty": {}}]})";
  assets.ReplaceText("scenes/packed.json", text);
  const nlohmann::json parsed = assets.LoadJson("scenes/packed.json");
  assets.Pack("scenes/packed.json");
  EXPECT_EQ(assets.LoadJson("scenes/packed.json"), parsed);
  // Packing twice in a row, and packing a file never loaded, change nothing.
  assets.Pack("scenes/packed.json");
  assets.Pack("scenes/packed.json");
  assets.Pack("scenes/never.json");
  EXPECT_EQ(assets.LoadJson("scenes/packed.json").dump(), parsed.dump());
  assets.Pack("scenes/packed.json");
  assets.ReplaceText("scenes/packed.json", R"({"objects": []})");
  EXPECT_EQ(assets.LoadJson("scenes/packed.json"), nlohmann::json::parse(R"({"objects": []})"));
}

}  // namespace
}  // namespace evac
