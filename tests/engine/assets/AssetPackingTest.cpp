// A staged scene's parsed tree is packed away until the scene is loaded again (a restart):
// it must read back as the very tree it was, and new text for the file must win over it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/SceneLoader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/scene/internal/WorldInternals.h"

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

// Staging takes the scene's tree apart as it builds: whatever happened to that copy (built to
// the end, or stopped by an error halfway), the next staging of the file must see it whole.
TEST(AssetPacking, StagingASceneAgainSeesTheWholeFileAfterSuccessOrFailure) {
  World world(World::Config{.buildFile = ""});
  const struct {
    const char* what;
    const char* text;
    const char* error;  // empty: stages cleanly
  } cases[] = {
      {"sound", R"({"objects": [{"name": "A", "children": [{"name": "B", "children": [{"name": "C"}]}, {"name": "D"}]},
                    {"name": "E"}]})", ""},
      {"broken after a built part", R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"name": "C"}]},
                    {"name": "E", "components": [{"type": "NoSuchType"}]}]})", "NoSuchType"},
  };
  auto shape = [](auto& self, const GameObject& go) -> std::string {
    std::string s = go.name + "(";
    for (const Transform* child : go.transform().children()) s += self(self, child->gameObject());
    return s + ")";
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    world.assets().ReplaceText("scenes/staged.json", c.text);
    std::string first;
    for (int round = 0; round < 3; ++round) {
      std::string seen;
      try {
        for (GameObject* root : SceneLoader::StageScene(world, "scenes/staged.json")) {
          seen += shape(shape, *root);
          WorldInternals::DestroyDetached(world, root);
        }
      } catch (const LoadError& e) {
        seen = e.what();
        EXPECT_NE(seen.find(c.error), std::string::npos) << seen;
      }
      if (round == 0) first = seen;
      EXPECT_EQ(seen, first);
    }
    if (!*c.error) {
      EXPECT_EQ(first, "A(B(C())D())E()");
    }
  }
}

}  // namespace
}  // namespace evac
