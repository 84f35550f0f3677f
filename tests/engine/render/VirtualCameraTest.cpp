#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderView.h"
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

// The chase view of the levels: 19 m up, 12.5 m behind, tilted 50 degrees, over a 30 x 60 m
// ground. Away from the edges the camera follows exactly and the picture's corners stay on the
// ground; near an edge it holds back only as far as the character stays well inside the
// picture (the picture is wider at its far edge than at the character's row, so holding every
// corner over the ground would lose a character walking along the side); a ground narrower
// than the picture is centred.
TEST_F(VirtualCameraTest, AConfinedChaseViewHoldsToTheGroundButNeverLosesTheCharacter) {
  GameObject* ground = world().CreateGameObject("Ground");
  ground->transform().SetPosition({0, 0, 15});
  ground->transform().SetLocalScale({3, 1, 6});
  auto* groundRenderer = ground->AddComponent<MeshRenderer>();
  groundRenderer->mesh = PrimitiveMesh::Plane;
  VirtualCamera* chase = MakeVirtual("Chase", 10, {});
  chase->transform().SetRotation(Quaternion::Euler(50, 0, 0));
  chase->follow = &player_->transform();
  chase->followOffset = {0, 19, -12.5f};
  chase->fieldOfView = 52;
  chase->confiner = groundRenderer;
  const Bounds area = groundRenderer->bounds();
  const float inner = 0.5f * VirtualCamera::kKeepInView;

  struct Case {
    Vector3 at;
    bool cornersOnGround;  // the ground can be held to without losing the character
  };
  for (Vector2 screen : {Vector2{540, 960}, Vector2{1080, 1920}}) {
    RenderView::For(world()).SetScreenSize(screen);
    for (const Case& c : {Case{{0, 0, 15}, true}, Case{{0, 0, 30}, true}, Case{{-15, 0, -15}, false},
                          Case{{15, 0, 45}, false}, Case{{14, 0, 0}, false}, Case{{-40, 0, 80}, false}}) {
      SCOPED_TRACE(::testing::Message() << "screen " << screen.x << "x" << screen.y << " at " << c.at.x << "," << c.at.z);
      player_->transform().SetPosition(c.at);
      Frame();
      const Vector3 seen = camera_->WorldToViewportPoint(c.at);
      EXPECT_LE(std::fabs(seen.x - 0.5f), inner + 1e-3f);
      EXPECT_LE(std::fabs(seen.y - 0.5f), inner + 1e-3f);
      if (!c.cornersOnGround) continue;
      for (Vector2 corner : {Vector2{0, 0}, Vector2{1, 0}, Vector2{0, 1}, Vector2{1, 1}}) {
        const Camera::Ray ray = camera_->ViewportPointToRay(corner);
        ASSERT_LT(ray.direction.y, 0);
        const Vector3 hit = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
        EXPECT_GE(hit.x, area.min().x - 1e-2f);
        EXPECT_LE(hit.x, area.max().x + 1e-2f);
        EXPECT_GE(hit.z, area.min().z - 1e-2f);
        EXPECT_LE(hit.z, area.max().z + 1e-2f);
      }
    }
  }
  RenderView::For(world()).SetScreenSize({540, 960});
  player_->transform().SetPosition({2, 0, 5});
  Frame();
  EXPECT_TRUE(VectorNear(CameraPosition(), Vector3{2, 19, -7.5f}, 1e-3f));

  // At the side the hold gives way no further than it must: the character sits on the inner
  // picture's edge, not in the middle.
  player_->transform().SetPosition({14, 0, 15});
  Frame();
  EXPECT_NEAR(camera_->WorldToViewportPoint({14, 0, 15}).x, 0.5f + inner, 5e-3f);

  ground->transform().SetLocalScale({0.5f, 1, 6});  // 5 m wide: narrower than the picture
  player_->transform().SetPosition({2, 0, 15});
  Frame();
  EXPECT_NEAR(CameraPosition().x, 0, 1e-3f);
}

}  // namespace
}  // namespace evac
