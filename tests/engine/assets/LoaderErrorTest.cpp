/*
 * Feeds scene files that each hold one mistake to a running world and checks both the error text
 * and what the world looks like afterwards. Every table row becomes its own test: a good scene is
 * loaded and run for a frame, counts are taken, then the broken scene is requested and the next
 * frame has to throw LoadError. The counts, log, active scene and pending flag are then compared
 * with the state before the request. One more frame proves that the old scene still runs.
 */
#include <gtest/gtest.h>

#include "engine/assets/LoadError.h"
#include "tests/engine/scene/CoreTestKit.h"

namespace evac::coretest {
namespace {

// One row gives one test, and the file name also supplies the test's name, so a file can appear
// only once in the table.
struct BrokenCase {
  const char* file;  // under tests/assets/core/broken/
  // Fragments are searched for separately, so neither their order nor the text between them is
  // checked. For wrong_type.json, the expected type and the offending "ten" are two such
  // fragments.
  std::vector<const char*> mustSay;
};

// Every message names the file, the object path and the field.
const BrokenCase kBroken[] = {
    {"unknown_component.json", {"broken/unknown_component.json: Root/Kid: NoSuchThing: unknown component type"}},
    {"unknown_field.json", {"broken/unknown_field.json: Root: CoreProbe.speeed: unknown field"}},
    {"wrong_type.json", {"broken/wrong_type.json: Root: CoreProbe.value: expected a whole number", "\"ten\""}},
    {"limit.json", {"broken/limit.json: Root/Slow: CoreProbe.speed: must be greater than 0"}},
    {"missing_template.json", {"broken/missing_template.json: Ghost: template:", "templates/nope.json: file not found"}},
    {"dangling_ref.json", {"broken/dangling_ref.json: Pointer: CoreProbe.other: reference to \"Nowhere/Thing\": no such object"}},
    {"unknown_tag.json", {"broken/unknown_tag.json: Root: tag: unknown tag \"NotATag\""}},
    {"unknown_layer.json", {"broken/unknown_layer.json: Root: layer: unknown layer \"NotALayer\""}},
    {"invalid_json.json", {"broken/invalid_json.json: not valid JSON"}},
    {"template_cycle.json", {"broken/template_cycle.json: Loop: template:", "the template instantiates itself",
                             "templates/loop_a.json -> tests/assets/core/templates/loop_b.json -> tests/assets/core/templates/loop_a.json"}},
    {"template_self.json", {"broken/template_self.json: Mirror: template:", "templates/self.json: the template instantiates itself"}},
    {"number_range.json", {"broken/number_range.json: not valid JSON (a number out of range at line 2, column 48"}},
    {"float_range.json", {"broken/float_range.json: Far: transform.position: expected a number in the float range, got 1e+39"}},
    {"deep_templates.json", {"broken/deep_templates.json: Top: template:", "objects nest deeper than 256 levels"}},
    {"deep_children.json", {"broken/deep_children.json: not valid JSON (nested deeper than 64 levels"}},
    {"ref_component_number.json", {"broken/ref_component_number.json: Pointer: CoreProbe.other: expected a component type name in \"component\", got 5"}},
    {"ref_component_transform.json", {"broken/ref_component_transform.json: Pointer: CoreProbe.place: a Transform field refers to the Transform, got component \"CoreProbe\""}},
    {"prefab_cycle.json", {"broken/prefab_cycle.json: Spawner: CoreProbe.prefab:", "templates/spawns_itself.json: the template instantiates itself (tests/assets/core/templates/spawns_itself.json -> tests/assets/core/templates/spawns_itself.json)"}},
    {"prefab_loop.json", {"broken/prefab_loop.json: Spawner: CoreProbe.prefab:", "the template instantiates itself (tests/assets/core/templates/spawns_b.json -> tests/assets/core/templates/spawns_a.json -> tests/assets/core/templates/spawns_b.json)"}},
    {"template_override.json", {"broken/template_override.json: Crate1/Lid: CoreProbe.speed: must be greater than 0"}},
    {"template_bad_field.json", {"broken/template_bad_field.json: Holder: template:", "templates/bad_field.json: Bad/Part: CoreProbe.value: expected a whole number"}},
};

class LoaderErrors : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(LoaderErrors, NameFileObjectAndFieldAndLeaveTheWorldAsItWas) {
  const BrokenCase& c = GetParam();
  RegisterCoreTestTypes();
  BugRecorder bugs;
  World world(World::Config{.buildFile = "tests/assets/core/loader_build.json"});
  world.LoadScene(0);
  // LoadScene only files a request; the load happens inside RunFrame. Without this frame the
  // counts below would miss the good scene's objects.
  world.RunFrame(1.0 / 60);
  const size_t objects = world.objectCount();
  const size_t handles = ObjectTable::LiveCount();
  // Drops what the good scene logged while starting, so that any later entry comes from the failed
  // load.
  Log().clear();

  const std::string path = std::string("tests/assets/core/broken/") + c.file;
  const auto& scenes = world.buildScenes();
  // A path absent from the build list gives an index equal to the list's size, for example 22 in a
  // list of 22, and the assert below stops the test before that index is used.
  const int index = static_cast<int>(std::find(scenes.begin(), scenes.end(), path) - scenes.begin());
  ASSERT_LT(index, world.sceneCount());
  world.LoadScene(index);
  try {
    world.RunFrame(1.0 / 60);
    // This failure is non-fatal, so the state checks below still run.
    ADD_FAILURE() << "loaded without an error";
  } catch (const LoadError& e) {
    for (const char* part : c.mustSay) EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
  }
  EXPECT_EQ(world.objectCount(), objects);
  // The count is static rather than per world, hence the comparison with an earlier reading
  // instead of zero.
  EXPECT_EQ(ObjectTable::LiveCount(), handles) << "staged objects and components are all gone";
  EXPECT_EQ(Log(), Lines{}) << "nothing of the broken file woke, and the old scene was not unloaded";
  EXPECT_EQ(world.activeScene().path, "tests/assets/core/good.json");
  // A request left pending would be tried again by the next RunFrame, which stands outside the try
  // block.
  EXPECT_FALSE(world.sceneLoadPending());

  // The world goes on in the old scene.
  world.RunFrame(1.0 / 60);
  // The log was empty after the failed load, so this entry can only come from the frame just run.
  EXPECT_NE(std::find(Log().begin(), Log().end(), "Keeper.Update"), Log().end());
  EXPECT_TRUE(Bugs().empty());
}

INSTANTIATE_TEST_SUITE_P(Broken, LoaderErrors, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) {
                           std::string name = info.param.file;
                           // GoogleTest accepts only letters, digits and underscores here, so the
                           // name is cut at the first dot: "limit.json" becomes "limit".
                           name = name.substr(0, name.find('.'));
                           return name;
                         });

}  // namespace
}  // namespace evac::coretest
