#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/scene/CoreTestKit.h"

namespace evac::coretest {
namespace {

::testing::AssertionResult Near(Vector3 a, Vector3 b, float eps = 1e-4f) {
  if (Vector3::Approximately(a, b, eps)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

class TransformTest : public CoreFixture {
 protected:
  Transform& Make(const char* name, Transform* parent = nullptr) { return world.CreateGameObject(name, parent)->transform(); }
};

TEST_F(TransformTest, WorldAndLocalRoundTripUnderRotatedScaledParent) {
  Transform& parent = Make("Parent");
  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalRotation(Quaternion::Euler(0, 90, 0));  // forward (+z) turns to +x
  parent.SetLocalScale({2, 2, 2});
  Transform& child = Make("Child", &parent);
  child.SetLocalPosition({0, 0, 1});
  EXPECT_TRUE(Near(child.position(), {12, 0, 0}));
  EXPECT_TRUE(Near(child.lossyScale(), {2, 2, 2}));
  EXPECT_TRUE(Near(child.forward(), {1, 0, 0}));

  child.SetPosition({10, 4, 0});
  EXPECT_TRUE(Near(child.localPosition(), {0, 2, 0}));
  EXPECT_TRUE(Near(child.position(), {10, 4, 0}));
  child.SetRotation(Quaternion::identity());
  EXPECT_TRUE(Near(child.forward(), {0, 0, 1}));
  EXPECT_TRUE(Near(child.localRotation() * Vector3::forward(), {-1, 0, 0}));

  const Vector3 p{3, -1, 7};
  EXPECT_TRUE(Near(parent.InverseTransformPoint(parent.TransformPoint(p)), p));
  EXPECT_TRUE(Near(parent.TransformPoint(p), parent.localToWorldMatrix().MultiplyPoint(p)));
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOnlyWhenAsked) {
  Transform& parent = Make("Parent");
  parent.SetLocalPosition({5, 0, 0});
  parent.SetLocalRotation(Quaternion::Euler(0, 90, 0));
  parent.SetLocalScale({2, 1, 1});
  Transform& a = Make("A");
  Transform& b = Make("B");
  a.SetLocalPosition({1, 2, 3});
  b.SetLocalPosition({1, 2, 3});

  a.SetParent(&parent, true);
  EXPECT_TRUE(Near(a.position(), {1, 2, 3}));
  EXPECT_TRUE(Near(a.forward(), {0, 0, 1}));
  b.SetParent(&parent, false);
  EXPECT_TRUE(Near(b.localPosition(), {1, 2, 3}));
  EXPECT_TRUE(Near(b.position(), parent.TransformPoint({1, 2, 3})));

  a.SetParent(nullptr);
  EXPECT_TRUE(Near(a.position(), {1, 2, 3}));
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(world.activeScene().roots.back(), &a.gameObject());
}

TEST_F(TransformTest, SiblingOrderFindAndCycles) {
  Transform& root = Make("Root");
  Transform& x = Make("X", &root);
  Transform& y = Make("Y", &root);
  Transform& z = Make("Z", &root);
  Transform& deep = Make("Deep", &y);
  EXPECT_EQ(root.GetChild(1), &y);
  z.SetSiblingIndex(0);
  EXPECT_EQ(std::vector<Transform*>(root.children()), (std::vector<Transform*>{&z, &x, &y}));
  EXPECT_EQ(x.GetSiblingIndex(), 1);
  x.SetSiblingIndex(99);  // clamped to the end
  EXPECT_EQ(root.GetChild(2), &x);

  EXPECT_EQ(root.Find("Y/Deep"), &deep);
  EXPECT_EQ(root.Find("Deep"), nullptr) << "paths name children, not any descendant";
  EXPECT_EQ(root.Find(""), &root);
  EXPECT_EQ(GameObject::Find("Root/Y/Deep"), &deep.gameObject());
  EXPECT_EQ(GameObject::Find("Root/Nope"), nullptr);
  EXPECT_TRUE(deep.IsChildOf(root));
  EXPECT_EQ(&deep.root(), &root);

  root.SetParent(&deep);  // would make a cycle: ignored
  EXPECT_EQ(root.parent(), nullptr);
}

TEST_F(TransformTest, MovingAnAncestorRefreshesEveryCachedDescendant) {
  Transform& grand = Make("Grand");
  Transform& parent = Make("Parent", &grand);
  Transform& child = Make("Child", &parent);
  parent.SetLocalPosition({0, 1, 0});
  child.SetLocalPosition({0, 0, 1});
  EXPECT_TRUE(Near(child.position(), {0, 1, 1}));  // every cache is clean now

  grand.SetLocalPosition({5, 0, 0});
  EXPECT_TRUE(Near(child.position(), {5, 1, 1}));
  grand.SetLocalRotation(Quaternion::Euler(0, 180, 0));
  (void)parent.position();  // the middle is clean again, the child must still refresh
  grand.SetLocalScale({3, 3, 3});
  EXPECT_TRUE(Near(child.position(), {5, 3, -3}));

  // Re-parenting a clean subtree under a moved object refreshes it too.
  Transform& other = Make("Other");
  other.SetLocalPosition({0, -10, 0});
  (void)child.position();
  parent.SetParent(&other, false);
  EXPECT_TRUE(Near(child.position(), {0, -9, 1}));
}

TEST_F(TransformTest, PoseVersionMovesWithEveryChangeUpTheChain) {
  Transform& grand = Make("Grand");
  Transform& parent = Make("Parent", &grand);
  Transform& child = Make("Child", &parent);
  Transform& sibling = Make("Sibling", &grand);
  Transform& other = Make("Other");
  uint64_t seen = child.poseVersion();
  EXPECT_NE(seen, 0u);
  const uint64_t siblingSeen = sibling.poseVersion();
  EXPECT_EQ(child.poseVersion(), seen) << "reading alone changes nothing";

  // Each change must show, even when the middle was refreshed in between or the reader
  // skipped a change (two sets before one read).
  const std::function<void()> changes[] = {
      [&] { child.SetLocalPosition({0, 0, 1}); },
      [&] { grand.SetLocalRotation(Quaternion::Euler(0, 90, 0)); },
      [&] { grand.SetLocalScale({2, 2, 2}); (void)parent.position(); },
      [&] { parent.SetLocalPosition({1, 0, 0}); grand.SetLocalPosition({0, 3, 0}); },
      [&] { parent.SetParent(&other, false); },
      [&] { other.SetPositionAndRotation({4, 0, 0}, Quaternion::Euler(0, 0, 30)); },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    changes[i]();
    const uint64_t now = child.poseVersion();
    EXPECT_NE(now, seen) << "change " << i;
    seen = now;
  }
  EXPECT_EQ(child.poseVersion(), seen);
  EXPECT_NE(sibling.poseVersion(), siblingSeen) << "its parent moved";
  const uint64_t siblingNow = sibling.poseVersion();
  child.SetLocalPosition({7, 7, 7});
  EXPECT_EQ(sibling.poseVersion(), siblingNow) << "a cousin's move is not ours";
}

// Where a moved object is can be read ahead of the rest of its pose (culling asks only that):
// such a read, at the parent's origin or off it, must not leave its rotation, its children or
// its version behind.
TEST_F(TransformTest, ReadingOnlyWhereAPartIsLeavesNothingBehind) {
  for (const Vector3 offset : {Vector3{0, 0, 0}, Vector3{0, 0, 2}}) {
    Transform& holder = Make("Holder");
    holder.SetLocalPosition({0, 5, 0});
    Transform& root = Make("Root", &holder);
    Transform& model = Make("Model", &root);
    Transform& arm = Make("Arm", &model);
    model.SetLocalPosition(offset);
    arm.SetLocalPosition({1, 0, 0});
    model.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    uint64_t seen = model.poseVersion();
    const uint64_t rootSeen = root.poseVersion();
    root.SetPositionAndRotation({3, 5, 4}, Quaternion::Euler(0, 90, 0));
    EXPECT_TRUE(Near(root.position(), {3, 5, 4}));
    EXPECT_TRUE(Near(model.position(), Vector3{3, 5, 4} + Vector3{offset.z, 0, 0}));
    EXPECT_NE(root.poseVersion(), rootSeen);
    EXPECT_TRUE(Near(model.forward(), {0, 0, -1}));
    EXPECT_NE(model.poseVersion(), seen);
    seen = model.poseVersion();
    // Read where it is, then set again before anything else is read.
    root.SetPosition({-2, 6, 0});
    EXPECT_TRUE(Near(model.position(), Vector3{-2, 6, 0} + Vector3{offset.z, 0, 0}));
    root.SetRotation(Quaternion::identity());
    EXPECT_TRUE(Near(model.position(), Vector3{-2, 6, 0} + offset));
    EXPECT_TRUE(Near(arm.position(), Vector3{-2, 6, 0} + offset + Vector3{0, 0, -1}));
    EXPECT_TRUE(Near(model.forward(), {1, 0, 0}));
    EXPECT_NE(model.poseVersion(), seen);
    // The holder moving shows through a position read too.
    holder.SetLocalPosition({0, 0, 0});
    EXPECT_TRUE(Near(model.position(), Vector3{-2, 1, 0} + offset));
  }
}

}  // namespace
}  // namespace evac::coretest
