/*
 * Tests the drawable components against a loaded scene, and the sprite rasterizer on its own. The
 * fixture loads build scene 0 and runs one frame, after which tests find objects by path and
 * change them through their components. Renderers put their materials in a table owned by the
 * world's RenderView, which also lists the renderers that are currently active. Several checks
 * repeat a change through reflection, to show that data and code take the same route.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/LoadError.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/BlendShapes.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderView.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "tests/engine/math/VectorNear.h"
#include "tests/engine/render/RenderFixture.h"

namespace evac {
namespace {

class RenderScene : public WorldTest {
 protected:
  RenderScene() : WorldTest("tests/assets/render/render_build.json") {}
  void SetUp() override {
    // Loading takes effect in the next frame, so without Frame the lookups would find no scene
    // objects.
    world().LoadScene(0);
    Frame();
  }
  template <class T>
  T& Get(const char* path) {
    GameObject* go = GameObject::Find(path);
    EXPECT_NE(go, nullptr) << path;
    // EXPECT_NE does not stop the test, so a wrong path is reported by name first and then reaches
    // Deref as null.
    return Deref(go ? go->GetComponent<T>() : nullptr);
  }
};

TEST_F(RenderScene, SwappingAMaterialIsOneCallAndTheListsFollowActivation) {
  auto& body = Get<MeshRenderer>("Zombie");
  EXPECT_EQ(body.mesh, PrimitiveMesh::Capsule);
  EXPECT_EQ(body.material().color, (Color{0.2f, 0.6f, 0.2f, 1}));
  EXPECT_TRUE(body.castShadow);

  const Material white{Color::white(), true, false};
  body.SetMaterial(white);
  EXPECT_EQ(body.material(), white);

  // Data can do the same through the registered method ({"color": ...} inline).
  struct NoRefs : ValueContext {
    void ResolveRef(const Json&, std::function<void(GameObject*)>) override {}
  } ctx;
  const MethodInfo* set = body.type().FindMethod("SetMaterial");
  ASSERT_NE(set, nullptr);
  // Arguments come as a JSON array, one entry per parameter. Fields left out keep their defaults,
  // and a three-number colour gets alpha 1.
  set->invoke(static_cast<Object*>(&body), Json::parse(R"([{"color": [0.5, 0.5, 0.5]}])"), ctx);
  EXPECT_EQ(body.material(), (Material{Color{0.5f, 0.5f, 0.5f, 1}}));

  // The list is held by reference and no frame runs between the changes below, so the counts show
  // that it is updated at once.
  const auto& meshes = RenderView::For(world()).meshRenderers();
  EXPECT_EQ(std::count(meshes.begin(), meshes.end(), &body), 1);
  body.gameObject().SetActive(false);
  EXPECT_EQ(std::count(meshes.begin(), meshes.end(), &body), 0);
  body.gameObject().SetActive(true);
  // The object is active again here, so the disabled component alone has to take it off the list.
  body.SetEnabled(false);
  EXPECT_EQ(std::count(meshes.begin(), meshes.end(), &body), 0);
  EXPECT_EQ(RenderView::For(world()).spriteRenderers().size(), 1u);
}

TEST_F(RenderScene, EqualMaterialsAreOneTableEntry) {
  auto& body = Get<MeshRenderer>("Zombie");
  auto& other = *world().CreateGameObject("Probe")->AddComponent<MeshRenderer>();
  EXPECT_EQ(other.materialId(), MaterialTable::kDefault);
  EXPECT_EQ(other.material(), Material{});

  MaterialTable& table = RenderView::For(world()).materials();
  // Taken before body's material is shared, so the final count also proves that sharing added no
  // entry.
  const size_t before = table.size();
  other.SetMaterial(body.material());
  EXPECT_EQ(other.materialId(), body.materialId());
  // A zero's sign does not make a new material; a flag does.
  const Material zero{Color{0, 0.5f, 0.5f, 1}}, negativeZero{Color{-0.0f, 0.5f, 0.5f, 1}};
  const Material zeroUnlit{Color{0, 0.5f, 0.5f, 1}, true};
  // 0.0f and -0.0f compare equal but differ in their bits, so a key built from raw bytes would
  // split them.
  EXPECT_EQ(table.Intern(zero), table.Intern(negativeZero));
  EXPECT_NE(table.Intern(zero), table.Intern(zeroUnlit));
  // Two new entries: zero, which negativeZero shares, and zeroUnlit.
  EXPECT_EQ(table.size(), before + 2);

  // The reflected field reads and writes through the table.
  const FieldInfo* field = other.type().FindField("material");
  ASSERT_NE(field, nullptr);
  struct NoRefs : ValueContext {
    void ResolveRef(const Json&, std::function<void(GameObject*)>) override {}
  } ctx;
  field->Set(static_cast<Object*>(&other), Json::parse(R"({"color": [0, 0.5, 0.5], "unlit": true})"), ctx);
  // Writing the field interns its value, so equal JSON arrives at the id that already exists.
  EXPECT_EQ(other.materialId(), table.Intern(zeroUnlit));
  EXPECT_EQ(field->Get(static_cast<Object*>(&other))["unlit"], true);
}

TEST_F(RenderScene, BoundsFollowTheTransform) {
  auto& body = Get<MeshRenderer>("Zombie");
  body.transform().SetPosition({1, 1, 0});
  body.transform().SetEulerAngles({0, 0, 90});  // lying on its side: 2 m along x
  Bounds b = body.bounds();
  EXPECT_TRUE(VectorNear(b.center, {1, 1, 0}));
  // A quarter turn about z swaps the upright extents (1, 2, 1) into (2, 1, 1). The wider tolerance
  // allows for rounding in the rotation.
  EXPECT_TRUE(VectorNear(b.size(), {2, 1, 1}, 1e-4f));
}

TEST_F(RenderScene, BlendShapeWeightDrivesItsShareOfTheOffset) {
  auto& door = Get<BlendShapes>("Door");
  Transform& leaf = GameObject::Find("Door/Hinge/Leaf")->transform();
  ASSERT_EQ(door.GetBlendShapeIndex("Open"), 0);
  EXPECT_TRUE(VectorNear(leaf.localPosition(), {1, 0, 0}));

  door.SetBlendShapeWeight(0, 50);
  EXPECT_FLOAT_EQ(door.GetBlendShapeWeight(0), 50);
  // Weights are percentages: 50 moves the leaf by 1 along z and turns it 45 degrees, half of the
  // full 90.
  EXPECT_TRUE(VectorNear(leaf.localPosition(), {1, 0, 1}));
  EXPECT_NEAR(leaf.localEulerAngles().y, 45, 1e-3f);

  door.SetBlendShapeWeight(0, 250);  // clamped
  EXPECT_FLOAT_EQ(door.GetBlendShapeWeight(0), 100);
  EXPECT_NEAR(leaf.localEulerAngles().y, 90, 1e-3f);
  door.SetWeight("Open", 0);
  // Back at weight 0 the leaf is exactly at rest, so each weight is applied from the rest pose and
  // not added to the previous one.
  EXPECT_TRUE(VectorNear(leaf.localPosition(), {1, 0, 0}));
  EXPECT_NEAR(leaf.localEulerAngles().y, 0, 1e-3f);
}

TEST_F(RenderScene, LinePositionsAreAuthoredSetAndMappedToTheWorld) {
  auto& line = Get<LineRenderer>("Guide");
  ASSERT_EQ(line.positionCount(), 3);
  EXPECT_FLOAT_EQ(line.width, 0.3f);
  // The object's z of 5 plus the point's local z of 1 gives 6.
  EXPECT_TRUE(VectorNear(line.WorldPosition(2), {1, 0, 6}));  // local points, object at z 5

  line.useWorldSpace = true;
  // Shrinking drops the last point and keeps the earlier ones, as the check on point 0 shows.
  line.SetPositionCount(2);
  line.SetPosition(1, {7, 0, 7});
  line.SetPosition(5, {9, 9, 9});  // out of range: ignored
  EXPECT_EQ(line.positionCount(), 2);
  EXPECT_TRUE(VectorNear(line.GetPosition(0), {0, 0, 0}));
  // In world space the point is returned as set; adding the object's position would have given z
  // 12.
  EXPECT_TRUE(VectorNear(line.WorldPosition(1), {7, 0, 7}));
}

TEST_F(RenderScene, AuthoringErrorsNameTheField) {
  world().LoadScene(1);
  try {
    // The load error surfaces here and not in LoadScene, which is why just this call is in the
    // try.
    Frame();
    FAIL() << "a one-point line loaded";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("positions"), std::string::npos) << e.what();
  }
  // Pickup must still be found after the failed load, and an unknown sprite name is reported to
  // the caller.
  EXPECT_THROW(Get<SpriteRenderer>("Pickup").SetSprite("dragon"), ValueError);
}

TEST(Sprites, EveryNamedSpriteHasAShapeWithClearCorners) {
  for (std::string_view name : Sprites::Names()) {
    SCOPED_TRACE(std::string(name));
    SpriteImage image = Sprites::Rasterize(name, 64);
    int w = 0, h = 0;
    Sprites::NativeSize(name, w, h);
    ASSERT_EQ(image.height, 64);
    // Cross-multiplied form of width / 64 == w / h, which avoids integer division: a 2:1 sprite
    // must come out 128 wide.
    ASSERT_EQ(image.width * h, 64 * w);
    int opaque = 0;
    // Starts at byte 3 and steps by 4 to read alpha alone. The threshold of 200 leaves faint edge
    // pixels out of the count.
    for (size_t i = 3; i < image.rgba.size(); i += 4) opaque += image.rgba[i] > 200;
    EXPECT_GT(opaque, image.width * image.height / 10);
    EXPECT_EQ(image.rgba[3], 0);                     // top-left corner
    EXPECT_EQ(image.rgba[image.rgba.size() - 1], 0);  // bottom-right corner
  }
  // Here an unknown name gives an empty image, whereas SetSprite throws for it.
  EXPECT_TRUE(Sprites::Rasterize("dragon").rgba.empty());
}

}  // namespace
}  // namespace evac
