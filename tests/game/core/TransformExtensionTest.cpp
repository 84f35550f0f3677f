/*
 * Checks the TransformExtension setters with one table of cases, where each row pairs a call with
 * a function that works out the wanted value from the pose before it. For every row the test
 * builds a new parent and child, reads the child's pose, runs the call and reads the pose again.
 * The row's family picks the check for the changed value and also which other values must have
 * stayed the same. The pose before the call has to be taken first, because the expected value is
 * built from it.
 */
#include "game/core/TransformExtension.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/World.h"

namespace evac {
namespace {

using TE = TransformExtension;

// Picks the switch branch that checks the result, and exempts that one family from the unchanged
// checks at the end. An Active row is exempt from none, so position, rotation and scale must all
// survive it.
enum class Family { Position, Rotation, Scale, Active };
// Only the Position and Rotation branches read this. Scale and Active rows carry Local just to
// fill the field.
enum class Space2 { World, Local };

// A copy of the values at one moment, so a later call on the transform cannot alter it. The local
// rotation is also kept as a quaternion, because the unchanged check compares angles between
// rotations, not Euler triples.
struct Pose {
  Vector3 worldPos, localPos, worldEuler, localEuler, scale;
  Quaternion localRot;
};
// The braces fill Pose by position, so this order must follow the field order. Five neighbours
// share the type Vector3, and two of them swapped would still compile.
Pose Read(const Transform& t) {
  return {t.position(), t.localPosition(), t.eulerAngles(), t.localEulerAngles(), t.localScale(), t.localRotation()};
}

// One table row. The name goes into the failure trace, op makes the call under test, and expected
// sees only the old pose.
struct Case {
  const char* name;
  std::function<void(Transform&)> op;
  Family family;
  Space2 space;
  // The expected value of the changed quantity, from the pose before the call.
  std::function<Vector3(const Pose&)> expected;
};

// Takes the vector by value, so the caller's pose keeps its numbers: With({4, 5, 6}, 0, 9) gives
// {9, 5, 6}. The axis is 0, 1 or 2 for x, y or z.
Vector3 With(Vector3 v, int axis, float value) {
  v[axis] = value;
  return v;
}

// Starts from a child of a parent that is moved, turned and scaled, so world and local values all
// differ and an operation that writes the wrong space shows.
TEST(TransformExtension, EachOperationSetsOneThingOfItsTargetOnly) {
  // The inputs 9 and 40 differ from every starting local position, scale and angle set below, so a
  // call that does nothing cannot pass. Rows using With demand that the other two axes are kept;
  // the SetOnly rows demand zeros there.
  const Case cases[] = {
      {"ResetGlobalPos", [](Transform& t) { TE::ResetGlobalPos(t); }, Family::Position, Space2::World, [](const Pose&) { return Vector3{}; }},
      {"SetGlobalPosX", [](Transform& t) { TE::SetGlobalPosX(t, 9); }, Family::Position, Space2::World, [](const Pose& p) { return With(p.worldPos, 0, 9); }},
      {"SetGlobalPosY", [](Transform& t) { TE::SetGlobalPosY(t, 9); }, Family::Position, Space2::World, [](const Pose& p) { return With(p.worldPos, 1, 9); }},
      {"SetGlobalPosZ", [](Transform& t) { TE::SetGlobalPosZ(t, 9); }, Family::Position, Space2::World, [](const Pose& p) { return With(p.worldPos, 2, 9); }},
      {"ResetLocalPos", [](Transform& t) { TE::ResetLocalPos(t); }, Family::Position, Space2::Local, [](const Pose&) { return Vector3{}; }},
      {"SetLocalPosX", [](Transform& t) { TE::SetLocalPosX(t, 9); }, Family::Position, Space2::Local, [](const Pose& p) { return With(p.localPos, 0, 9); }},
      {"SetLocalPosY", [](Transform& t) { TE::SetLocalPosY(t, 9); }, Family::Position, Space2::Local, [](const Pose& p) { return With(p.localPos, 1, 9); }},
      {"SetLocalPosZ", [](Transform& t) { TE::SetLocalPosZ(t, 9); }, Family::Position, Space2::Local, [](const Pose& p) { return With(p.localPos, 2, 9); }},
      {"SetOnlyLocalPosX", [](Transform& t) { TE::SetOnlyLocalPosX(t, 9); }, Family::Position, Space2::Local, [](const Pose&) { return Vector3{9, 0, 0}; }},
      {"SetOnlyLocalPosY", [](Transform& t) { TE::SetOnlyLocalPosY(t, 9); }, Family::Position, Space2::Local, [](const Pose&) { return Vector3{0, 9, 0}; }},
      {"SetOnlyLocalPosZ", [](Transform& t) { TE::SetOnlyLocalPosZ(t, 9); }, Family::Position, Space2::Local, [](const Pose&) { return Vector3{0, 0, 9}; }},
      {"ResetGlobalRot", [](Transform& t) { TE::ResetGlobalRot(t); }, Family::Rotation, Space2::World, [](const Pose&) { return Vector3{}; }},
      {"SetGlobalEulerX", [](Transform& t) { TE::SetGlobalEulerX(t, 40); }, Family::Rotation, Space2::World, [](const Pose& p) { return With(p.worldEuler, 0, 40); }},
      {"SetGlobalEulerY", [](Transform& t) { TE::SetGlobalEulerY(t, 40); }, Family::Rotation, Space2::World, [](const Pose& p) { return With(p.worldEuler, 1, 40); }},
      {"SetGlobalEulerZ", [](Transform& t) { TE::SetGlobalEulerZ(t, 40); }, Family::Rotation, Space2::World, [](const Pose& p) { return With(p.worldEuler, 2, 40); }},
      {"SetOnlyGlobalEulerX", [](Transform& t) { TE::SetOnlyGlobalEulerX(t, 40); }, Family::Rotation, Space2::World, [](const Pose&) { return Vector3{40, 0, 0}; }},
      {"SetOnlyGlobalEulerY", [](Transform& t) { TE::SetOnlyGlobalEulerY(t, 40); }, Family::Rotation, Space2::World, [](const Pose&) { return Vector3{0, 40, 0}; }},
      {"SetOnlyGlobalEulerZ", [](Transform& t) { TE::SetOnlyGlobalEulerZ(t, 40); }, Family::Rotation, Space2::World, [](const Pose&) { return Vector3{0, 0, 40}; }},
      {"ResetLocalRot", [](Transform& t) { TE::ResetLocalRot(t); }, Family::Rotation, Space2::Local, [](const Pose&) { return Vector3{}; }},
      {"SetLocalEulerX", [](Transform& t) { TE::SetLocalEulerX(t, 40); }, Family::Rotation, Space2::Local, [](const Pose& p) { return With(p.localEuler, 0, 40); }},
      {"SetLocalEulerY", [](Transform& t) { TE::SetLocalEulerY(t, 40); }, Family::Rotation, Space2::Local, [](const Pose& p) { return With(p.localEuler, 1, 40); }},
      {"SetLocalEulerZ", [](Transform& t) { TE::SetLocalEulerZ(t, 40); }, Family::Rotation, Space2::Local, [](const Pose& p) { return With(p.localEuler, 2, 40); }},
      {"SetOnlyLocalEulerX", [](Transform& t) { TE::SetOnlyLocalEulerX(t, 40); }, Family::Rotation, Space2::Local, [](const Pose&) { return Vector3{40, 0, 0}; }},
      {"SetOnlyLocalEulerY", [](Transform& t) { TE::SetOnlyLocalEulerY(t, 40); }, Family::Rotation, Space2::Local, [](const Pose&) { return Vector3{0, 40, 0}; }},
      {"SetOnlyLocalEulerZ", [](Transform& t) { TE::SetOnlyLocalEulerZ(t, 40); }, Family::Rotation, Space2::Local, [](const Pose&) { return Vector3{0, 0, 40}; }},
      {"ResetScale", [](Transform& t) { TE::ResetScale(t); }, Family::Scale, Space2::Local, [](const Pose&) { return Vector3{1, 1, 1}; }},
      {"SetScale", [](Transform& t) { TE::SetScale(t, 7, 8, 9); }, Family::Scale, Space2::Local, [](const Pose&) { return Vector3{7, 8, 9}; }},
      {"SetLocalScaleX", [](Transform& t) { TE::SetLocalScaleX(t, 9); }, Family::Scale, Space2::Local, [](const Pose& p) { return With(p.scale, 0, 9); }},
      {"SetLocalScaleY", [](Transform& t) { TE::SetLocalScaleY(t, 9); }, Family::Scale, Space2::Local, [](const Pose& p) { return With(p.scale, 1, 9); }},
      {"SetLocalScaleZ", [](Transform& t) { TE::SetLocalScaleZ(t, 9); }, Family::Scale, Space2::Local, [](const Pose& p) { return With(p.scale, 2, 9); }},
      {"SetActive", [](Transform& t) { TE::SetActive(t, false); }, Family::Active, Space2::Local, [](const Pose&) { return Vector3{}; }},
  };

  // One world serves all rows; each row makes and destroys its own objects in it.
  World world(World::Config{.buildFile = ""});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* parent = world.CreateGameObject("Parent");
    parent->transform().SetPosition({1, 2, 3});
    parent->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* go = world.CreateGameObject("Target", &parent->transform());
    Transform& t = go->transform();
    t.SetLocalPosition({4, 5, 6});
    t.SetLocalEulerAngles({10, 20, 30});
    t.SetLocalScale({2, 3, 4});
    // t is a live reference, so the old values must be copied out before op runs.
    const Pose before = Read(t);

    c.op(t);
    const Pose after = Read(t);
    const Vector3 want = c.expected(before);
    constexpr float eps = 1e-3f;
    switch (c.family) {
      case Family::Position:
        // World positions pass through the parent's turn and scale, which costs some rounding,
        // hence the tolerance.
        EXPECT_TRUE(Vector3::Approximately(c.space == Space2::World ? after.worldPos : after.localPos, want, eps))
            << (c.space == Space2::World ? after.worldPos : after.localPos);
        break;
      case Family::Rotation: {
        // Rotations are compared as quaternions, because different Euler triples can describe the
        // same rotation. The world one is read from t, as Pose holds only the local quaternion.
        Quaternion actual = c.space == Space2::World ? t.rotation() : t.localRotation();
        EXPECT_LT(Quaternion::Angle(actual, Quaternion::Euler(want)), 0.01f);
        break;
      }
      case Family::Scale:
        // No tolerance here: the wanted scales are small whole numbers, which a float holds
        // exactly.
        EXPECT_EQ(after.scale, want);
        break;
      case Family::Active:
        EXPECT_FALSE(go->activeSelf());
        // The row's op switched the object off; this call covers the other direction. The pose in
        // after was read while it was still off.
        TE::SetActive(t, true);
        EXPECT_TRUE(go->activeSelf());
        break;
    }
    // The other families and the parent are untouched.
    if (c.family != Family::Position) {
      // Only local values are compared, and a Position row is skipped whichever space it writes,
      // since moving the child in world space changes its local position too.
      EXPECT_TRUE(Vector3::Approximately(after.localPos, before.localPos, eps));
    }
    if (c.family != Family::Rotation) {
      EXPECT_LT(Quaternion::Angle(after.localRot, before.localRot), 0.01f);
    }
    if (c.family != Family::Scale) {
      EXPECT_EQ(after.scale, before.scale);
    }
    // Catches a call that reaches its world position by moving the parent instead of the child.
    EXPECT_EQ(parent->transform().position(), (Vector3{1, 2, 3}));
    world.Destroy(parent);
    world.RunFrame(1.0 / 60);
  }
}

}  // namespace
}  // namespace evac
