/*
 * Checks that a camera's conversions between world, screen and ray agree with each other and with
 * its matrices, and which camera counts as the main one. MakeCamera places a tagged camera in the
 * fixture's world, and the screen size set on that world's RenderView fixes the pixel scale. The
 * tests then project points and bring them back, within small tolerances for float rounding.
 */
#include <gtest/gtest.h>

#include "engine/math/Matrix4x4.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderView.h"
#include "engine/scene/EngineTypes.h"
#include "tests/engine/math/VectorNear.h"
#include "tests/engine/render/RenderFixture.h"

namespace evac {
namespace {

class CameraTest : public WorldTest {
 protected:
  Camera* MakeCamera(Vector3 position, Vector3 euler, bool orthographic) {
    GameObject* go = world().CreateGameObject("Cam");
    go->SetTag("MainCamera");
    go->transform().SetPosition(position);
    go->transform().SetEulerAngles(euler);
    auto* cam = go->AddComponent<Camera>();
    cam->orthographic = orthographic;
    return cam;
  }
};

// The chase view (tilted down from above), a plain forward view, and an orthographic one.
struct Pose {
  Vector3 position, euler;
  bool orthographic;
};
// The 90 degree pitch looks straight down, where yaw and roll turn about the same axis.
constexpr Pose kPoses[] = {
    {{0, 12, -8}, {55, 0, 0}, false},
    {{3, 1, 2}, {0, 30, 0}, false},
    {{0, 20, 0}, {90, 0, 0}, true},
};

TEST_F(CameraTest, ScreenPointsRoundTripAndAgreeWithTheProjectionMatrices) {
  RenderView::For(world()).SetScreenSize({540, 960});
  for (const Pose& pose : kPoses) {
    SCOPED_TRACE(::testing::Message() << "camera at " << pose.position << " ortho " << pose.orthographic);
    Camera* cam = MakeCamera(pose.position, pose.euler, pose.orthographic);
    // The view matrix stands on the right because it applies first: world to camera, then camera
    // to clip space.
    const Matrix4x4 viewProjection = cam->projectionMatrix() * cam->worldToCameraMatrix();
    // Offsets are in camera space, so their z is the depth expected back in screen.z.
    for (Vector3 offset : {Vector3{0, 0, 10}, Vector3{2, -1, 6}, Vector3{-3, 2.5f, 15}}) {
      Vector3 world = cam->transform().TransformPoint(offset);
      Vector3 screen = cam->WorldToScreenPoint(world);
      EXPECT_NEAR(screen.z, offset.z, 1e-4f);  // depth along the view axis
      EXPECT_TRUE(VectorNear(cam->ScreenToWorldPoint(screen), world, 1e-3f));
      // What the GPU will do with the same matrices lands on the same pixel.
      Vector3 ndc = viewProjection.MultiplyPoint(world);
      // Normalized coordinates run from -1 to 1, so 0 lands on pixel 270 of 540.
      EXPECT_NEAR((ndc.x + 1) * 0.5f * 540, screen.x, 0.05f);
      EXPECT_NEAR((ndc.y + 1) * 0.5f * 960, screen.y, 0.05f);
    }
    // Leaves one active camera at a time as the poses go by.
    cam->gameObject().SetActive(false);
  }
}

TEST_F(CameraTest, ScreenOriginIsBottomLeftAndRaysGoThroughTheirPixel) {
  RenderView::For(world()).SetScreenSize({540, 960});
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0}, false);
  EXPECT_TRUE(VectorNear(cam->WorldToScreenPoint({0, 0, 5}), {270, 480, 5}, 1e-3f));
  Vector3 upRight = cam->WorldToScreenPoint({1, 1, 5});
  EXPECT_GT(upRight.x, 270);
  // A point higher in the world gets a larger y, so y counts upward from the bottom edge.
  EXPECT_GT(upRight.y, 480);

  Camera::Ray ray = cam->ScreenPointToRay({100, 800});
  // Any distance along the ray should project to the same pixel; 20 is one sample.
  Vector3 hit = ray.GetPoint(20);
  Vector3 back = cam->WorldToScreenPoint(hit);
  EXPECT_NEAR(back.x, 100, 1e-2f);
  EXPECT_NEAR(back.y, 800, 1e-2f);
}

TEST_F(CameraTest, MainIsTheFirstLiveCameraTaggedMainCamera) {
  // Created first but untagged, so creation order alone would pick the wrong camera.
  GameObject* other = world().CreateGameObject("Other");
  other->AddComponent<Camera>();
  Camera* first = MakeCamera({}, {}, false);
  Camera* second = MakeCamera({}, {}, false);
  EXPECT_EQ(Camera::main(), first);
  // A disabled component and an inactive object are tried in turn, as either one must rule a
  // camera out.
  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  second->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace evac
