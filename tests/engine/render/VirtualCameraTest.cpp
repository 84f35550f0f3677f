#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"
#include "tests/engine/math/VectorNear.h"
#include "tests/engine/render/RenderFixture.h"

namespace evac {
namespace {

class VirtualCameraTest : public WorldTest {
 protected:
  void SetUp() override {
    GameObject* cam = world().CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    camera_ = cam->AddComponent<Camera>();
    brain_ = cam->AddComponent<CameraBrain>();
    player_ = world().CreateGameObject("Player");
    player_->transform().SetPosition({4, 0, 4});
  }
  VirtualCamera* MakeVirtual(const char* name, int priority, Vector3 position) {
    GameObject* go = world().CreateGameObject(name);
    go->transform().SetPosition(position);
    auto* vc = go->AddComponent<VirtualCamera>();
    vc->priority = priority;
    return vc;
  }
  Vector3 CameraPosition() const { return camera_->transform().position(); }

  Camera* camera_ = nullptr;
  CameraBrain* brain_ = nullptr;
  GameObject* player_ = nullptr;
};

TEST_F(VirtualCameraTest, HighestPriorityWinsAndASwitchBlendsOverTheBlendTime) {
  VirtualCamera* chase = MakeVirtual("Chase", 10, {0, 10, 0});
  VirtualCamera* drone = MakeVirtual("Drone", 0, {20, 10, 0});
  drone->fieldOfView = 40;
  Frame();
  EXPECT_TRUE(VectorNear(CameraPosition(), {0, 10, 0}));  // the first winner is a cut
  EXPECT_FALSE(brain_->isBlending());

  chase->priority = 0;
  drone->priority = 10;
  for (int i = 0; i < 15; ++i) Frame(1.0 / 60);  // a quarter second: half-way by the ease
  EXPECT_TRUE(brain_->isBlending());
  EXPECT_EQ(brain_->activeVirtualCamera(), drone);
  EXPECT_NEAR(CameraPosition().x, 10, 0.5f);
  EXPECT_GT(camera_->fieldOfView, 40);

  for (int i = 0; i < 16; ++i) Frame(1.0 / 60);
  EXPECT_FALSE(brain_->isBlending());
  EXPECT_TRUE(VectorNear(CameraPosition(), {20, 10, 0}));
  EXPECT_FLOAT_EQ(camera_->fieldOfView, 40);

  // The winner going away hands the view back to the next one.
  drone->SetEnabled(false);
  for (int i = 0; i < 40; ++i) Frame(1.0 / 60);
  EXPECT_EQ(brain_->activeVirtualCamera(), chase);
  EXPECT_TRUE(VectorNear(CameraPosition(), {0, 10, 0}));
}

TEST_F(VirtualCameraTest, FollowKeepsTheOffsetAndLookAtFacesTheTarget) {
  VirtualCamera* chase = MakeVirtual("Chase", 10, {});
  chase->follow = &player_->transform();
  chase->lookAt = &player_->transform();
  chase->followOffset = {0, 12, -8};
  Frame();
  EXPECT_TRUE(VectorNear(CameraPosition(), {4, 12, -4}));
  Vector3 toPlayer = (Vector3{4, 0, 4} - CameraPosition()).normalized();
  EXPECT_TRUE(VectorNear(camera_->transform().forward(), toPlayer, 1e-4f));

  // With damping the camera trails a moving target and then settles on it.
  chase->damping = 0.2f;
  player_->transform().SetPosition({8, 0, 4});
  Frame(1.0 / 60);
  EXPECT_GT(CameraPosition().x, 4);
  EXPECT_LT(CameraPosition().x, 8);
  for (int i = 0; i < 120; ++i) Frame(1.0 / 60);
  EXPECT_TRUE(VectorNear(CameraPosition(), {8, 12, -4}, 1e-3f));
}

}  // namespace
}  // namespace evac
