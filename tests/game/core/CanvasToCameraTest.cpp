/*
 * Takes one world through a list of changes, a frame after each, and checks that the bar faces
 * along the lens and that its pose was written just when a turn called for it. The steps build on
 * one another, so their order matters.
 */
#include "game/core/CanvasToCamera.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/GameTypes.h"

namespace evac {
namespace {

// A bar over a walking zombie: it faces the picture again whenever the lens or the zombie turns,
// and is left alone (no new pose for the renderer to copy) while neither does.
TEST(CanvasToCameraTest, TurnsOnlyWhenTheLensOrTheHolderTurned) {
  RegisterGameTypes();
  World world(World::Config{.buildFile = ""});
  GameObject* camera = world.CreateGameObject("Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Camera>();
  camera->transform().SetPosition({0, 19, -12});
  camera->transform().SetRotation(Quaternion::Euler(50, 0, 0));
  GameObject* zombie = world.CreateGameObject("Zombie");
  zombie->transform().SetPosition({2, 0, 3});
  // As a child, the bar inherits the zombie's turns, while a straight walk keeps its rotation.
  GameObject* bar = world.CreateGameObject("Bar", &zombie->transform());
  bar->transform().SetLocalPosition({0, 2, 0});
  bar->AddComponent<CanvasToCamera>();
  // The limit on the dot product allows about 0.26 degrees between the two directions.
  const auto faces = [&] {
    return Vector3::Dot(bar->transform().forward(), camera->transform().forward()) > 1 - 1e-5f;
  };

  struct Step { const char* what; std::function<void()> change; bool turns; };
  const Step steps[] = {
      {"first frame", [] {}, true},
      {"nothing moved", [] {}, false},
      {"the zombie walks on straight", [&] { zombie->transform().SetPosition({2, 0, 4}); }, false},
      {"the lens pans without turning", [&] { camera->transform().SetPosition({1, 19, -11}); }, false},
      {"the zombie turns", [&] { zombie->transform().SetRotation(Quaternion::Euler(0, 70, 0)); }, true},
      {"the lens turns", [&] { camera->transform().SetRotation(Quaternion::Euler(45, 10, 0)); }, true},
      {"something else turned the bar", [&] { bar->transform().SetLocalRotation(Quaternion::identity()); }, true},
  };
  for (const Step& s : steps) {
    s.change();
    // Read after the change, so that a step which turns the bar itself is not counted as the
    // component's write.
    const uint64_t changed = bar->transform().poseVersion();
    world.RunFrame(1.0 / 60);
    EXPECT_EQ(bar->transform().poseVersion() != changed, s.turns) << s.what;
    EXPECT_TRUE(faces()) << s.what;
  }
}

}  // namespace
}  // namespace evac
