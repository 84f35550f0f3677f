#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

#include "engine/scene/TransformPool.h"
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

// The children array grows by the count alone (no capacity is kept): every insert and removal
// across the growth points must leave the order a plain list would have.
TEST_F(TransformTest, ChildOrderMatchesAListThroughGrowthAndRemoval) {
  Transform& root = Make("Root");
  std::vector<Transform*> model;
  std::mt19937 rng(7);
  for (int i = 0; i < 40; ++i) {
    Transform& child = Make("C", &root);
    model.push_back(&child);
    if (i % 3 == 2) {  // move one somewhere else in the order
      Transform* moved = model[rng() % model.size()];
      const int to = static_cast<int>(rng() % model.size());
      std::erase(model, moved);
      model.insert(model.begin() + to, moved);
      moved->SetSiblingIndex(to);
    }
    if (i % 5 == 4) {  // and one leaves for another parent
      Transform* leaving = model[rng() % model.size()];
      std::erase(model, leaving);
      leaving->SetParent(nullptr);
    }
    ASSERT_EQ(std::vector<Transform*>(root.children()), model) << "after step " << i;
  }
  for (size_t i = 0; i < model.size(); ++i) {
    EXPECT_EQ(root.GetChild(i), model[i]);
    EXPECT_EQ(model[i]->GetSiblingIndex(), static_cast<int>(i));
  }
  EXPECT_EQ(root.GetChild(model.size()), nullptr);
  // Emptied and filled again, the list starts over.
  for (Transform* child : model) child->SetParent(nullptr);
  EXPECT_EQ(root.childCount(), 0u);
  EXPECT_TRUE(root.children().empty());
  Transform& again = Make("Again", &root);
  EXPECT_EQ(std::vector<Transform*>(root.children()), std::vector<Transform*>{&again});
}

// A part whose own pose is the identity takes its parent's world values as they are; once it
// gets a pose of its own it must stop doing so, and go back when the pose is cleared.
TEST_F(TransformTest, IdentityPartFollowsItsParentUntilItHasAPoseOfItsOwn) {
  Transform& root = Make("Root");
  Transform& part = Make("Part", &root);
  Transform& tip = Make("Tip", &part);
  tip.SetLocalPosition({0, 0, 1});
  const std::function<void()> poses[] = {
      [] {},
      [&] { part.SetLocalPosition({0, 2, 0}); },
      [&] { part.SetLocalRotation(Quaternion::Euler(0, 90, 0)); },
      [&] { part.SetLocalScale({2, 2, 2}); },
      [&] { part.SetPositionAndRotation(root.position(), root.rotation()); },  // identity again
      [&] { part.SetLocalPosition({0, 0, 0}); part.SetLocalRotation(Quaternion::identity()); part.SetLocalScale({1, 1, 1}); },
  };
  for (size_t i = 0; i < std::size(poses); ++i) {
    root.SetPositionAndRotation({1, 0, 0}, Quaternion::identity());
    root.SetLocalScale({1, 1, 1});
    part.SetLocalRotation(Quaternion::identity());
    part.SetLocalScale({1, 1, 1});
    part.SetLocalPosition({0, 0, 0});
    (void)tip.position();
    poses[i]();  // each from the identity, one change at a time
    const Vector3 local = part.localPosition();
    const Quaternion localRot = part.localRotation();
    const Vector3 localScale = part.localScale();
    (void)tip.position();  // every cache clean
    root.SetPositionAndRotation({4, 1, -2}, Quaternion::Euler(0, 0, 90));
    root.SetLocalScale({3, 1, 1});
    const Vector3 want = root.TransformPoint(local);
    EXPECT_TRUE(Near(part.position(), want)) << "pose " << i;
    EXPECT_TRUE(part.rotation() == root.rotation() * localRot) << "pose " << i;
    EXPECT_TRUE(Near(part.lossyScale(), Vector3::Scale({3, 1, 1}, localScale))) << "pose " << i;
    EXPECT_TRUE(Near(tip.position(), part.TransformPoint({0, 0, 1}))) << "pose " << i;
  }
}

// Marks spread down from a set and stop at parts already marked; only parents keep world
// values, leaves work theirs out, and a part turns from one to the other as children come and
// go. Against a plain reference (each pose composed from the root down on every read) through
// random sets, re-parents, sibling moves and partial reads, every part must read the reference
// pose, and its version must move whenever that pose moved since the part was last read.
TEST_F(TransformTest, RandomSetsReparentsAndPartialReadsMatchAPlainReference) {
  struct Reference {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };
  const auto reference = [](const auto& self, const Transform& t) -> Reference {
    if (!t.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
    const Reference p = self(self, *t.parent());
    return {p.position + p.rotation * Vector3::Scale(p.scale, t.localPosition()), p.rotation * t.localRotation(),
            Vector3::Scale(p.scale, t.localScale())};
  };
  std::vector<Transform*> parts;
  for (int i = 0; i < 14; ++i) parts.push_back(&Make("P", i == 0 ? nullptr : parts[static_cast<size_t>(i - 1) / 2]));
  struct Seen {
    Reference pose;
    uint64_t version = 0;
  };
  std::vector<Seen> seen(parts.size());
  std::mt19937 rng(11);
  auto pick = [&] { return parts[rng() % parts.size()]; };
  auto value = [&] { return static_cast<float>(static_cast<int>(rng() % 7) - 3); };
  for (int step = 0; step < 3000; ++step) {
    Transform& t = *pick();
    switch (rng() % 9) {
      case 0: t.SetLocalPosition(rng() % 3 == 0 ? Vector3{} : Vector3{value(), value(), value()}); break;
      case 1: t.SetLocalRotation(rng() % 3 == 0 ? Quaternion::identity() : Quaternion::Euler(value() * 30, value() * 20, 0)); break;
      case 2: t.SetLocalScale(rng() % 3 == 0 ? Vector3{1, 1, 1} : Vector3{1 + std::abs(value()), 1, 2}); break;
      case 3: {
        Transform* to = rng() % 4 == 0 ? nullptr : pick();
        t.SetParent(to, rng() % 2 == 0);  // a cycle is refused, as it should be
        break;
      }
      case 4: t.SetSiblingIndex(static_cast<int>(rng() % 3)); break;
      case 5: {
        const Vector3 at{value(), value(), value()};
        const Quaternion turn = Quaternion::Euler(0, value() * 40, 0);
        if (rng() % 2 == 0) t.SetPositionAndRotation(at, turn);
        else t.SetLocalPositionAndRotation(at, turn);
        break;
      }
      default: {  // a read: of the position alone now and then, as culling reads it
        const size_t i = static_cast<size_t>(std::find(parts.begin(), parts.end(), &t) - parts.begin());
        const Reference want = reference(reference, t);
        if (rng() % 3 == 0) {
          ASSERT_TRUE(Near(t.position(), want.position, 1e-3f)) << "step " << step;
          break;
        }
        const Transform::WorldPose pose = t.worldPose();
        ASSERT_TRUE(Near(pose.position, want.position, 1e-3f)) << "step " << step;
        ASSERT_TRUE(pose.rotation == want.rotation) << "step " << step;
        ASSERT_TRUE(Near(pose.scale, want.scale, 1e-3f)) << "step " << step;
        const bool moved = !Near(want.position, seen[i].pose.position, 1e-5f) ||
                           !(want.rotation == seen[i].pose.rotation) || !Near(want.scale, seen[i].pose.scale, 1e-5f);
        if (moved) {
          ASSERT_NE(pose.version, seen[i].version) << "step " << step;
        }
        seen[i] = {want, pose.version};
      }
    }
  }
}

// Whether a part's local values are its world ones: true only while every ancestor sits at its
// own parent's origin unturned and unscaled, and any change up the chain shows at once.
TEST_F(TransformTest, LocalIsWorldFollowsEveryAncestor) {
  Transform& top = Make("Top");
  Transform& phase = Make("Phase", &top);
  Transform& zombie = Make("Zombie", &phase);
  Transform& model = Make("Model", &zombie);
  zombie.SetPositionAndRotation({3, 0, -2}, Quaternion::Euler(0, 40, 0));  // its own pose is not its parents'
  EXPECT_TRUE(top.localIsWorld());
  const std::function<void()> setups[] = {
      [&] { phase.SetLocalPosition({0, 0.5f, 0}); },
      [&] { top.SetLocalRotation(Quaternion::Euler(0, 90, 0)); },
      [&] { phase.SetLocalScale({2, 2, 2}); },
      [&] { (void)zombie.position(); top.SetLocalPosition({1, 0, 0}); },  // read clean, then moved above
  };
  for (size_t i = 0; i < std::size(setups); ++i) {
    EXPECT_TRUE(zombie.localIsWorld()) << "setup " << i;
    EXPECT_EQ(zombie.position(), zombie.localPosition()) << "setup " << i;
    EXPECT_FALSE(model.localIsWorld()) << "the zombie is off the origin";
    setups[i]();
    EXPECT_FALSE(zombie.localIsWorld()) << "setup " << i;
    EXPECT_FALSE(Near(zombie.position(), zombie.localPosition()) && zombie.rotation() == zombie.localRotation() &&
                 Near(zombie.lossyScale(), zombie.localScale()))
        << "setup " << i;
    // Back to the origin: the answer and the world values follow.
    for (Transform* t : {&top, &phase}) {
      t->SetLocalPosition({0, 0, 0});
      t->SetLocalRotation(Quaternion::identity());
      t->SetLocalScale({1, 1, 1});
    }
  }
  // Written through the world values under such parents, the local ones are exactly those.
  zombie.SetPosition({1.25f, 0.5f, -7.75f});
  EXPECT_EQ(zombie.localPosition(), (Vector3{1.25f, 0.5f, -7.75f}));
  Transform& aside = Make("Aside");
  aside.SetLocalPosition({0, 1, 0});
  zombie.SetParent(&aside, false);
  EXPECT_FALSE(zombie.localIsWorld());
  zombie.SetParent(nullptr, false);
  EXPECT_TRUE(zombie.localIsWorld());
}

// A pinned part's own sets and new parents count in its pool, whatever they write; sets of
// other parts, its ancestors' included, do not (a reader of the pin reads the ancestor itself).
TEST_F(TransformTest, PinnedPartsCountTheirSetsAndNewParents) {
  Transform& root = Make("root");
  Transform& mid = Make("mid", &root);
  Transform& leaf = Make("leaf", &mid);
  Transform& other = Make("other", &root);
  root.SetLocalPosition({3, 0, 1});
  mid.PinLocalPose();
  leaf.PinLocalPose();
  const TransformPool& pool = world.Local<TransformPool>();
  struct Case {
    const char* name;
    std::function<void()> act;
    bool counts;
  };
  const Case cases[] = {
      {"the root moves", [&] { root.SetPositionAndRotation({5, 0, 5}, Quaternion::Euler(0, 30, 0)); }, false},
      {"an unpinned part moves", [&] { other.SetLocalPosition({1, 0, 0}); }, false},
      {"an unpinned part changes parent", [&] { other.SetParent(&leaf); }, false},
      {"position, even to where it was", [&] { mid.SetLocalPosition({}); }, true},
      {"rotation", [&] { leaf.SetLocalRotation(Quaternion::Euler(0, 10, 0)); }, true},
      {"scale", [&] { mid.SetLocalScale({2, 2, 2}); }, true},
      {"both local values", [&] { leaf.SetLocalPositionAndRotation({0, 1, 0}, Quaternion::identity()); }, true},
      {"world position", [&] { mid.SetPosition({0, 0, 0}); }, true},
      {"a new parent, local values kept", [&] { leaf.SetParent(&root, false); }, true},
      {"a new parent, world pose kept", [&] { mid.SetParent(nullptr); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t before = pool.pinnedMoves();
    c.act();
    EXPECT_EQ(pool.pinnedMoves() != before, c.counts);
  }
}

// The pool behind transforms: distinct aligned slots, blocks handed back when emptied (all but
// the last one with room), and slots that outlive their pool (templates of the asset database
// go after the World's own state) still given back safely.
TEST(TransformPoolTest, SlotsAreDistinctBlocksComeBackAndOutliveThePool) {
  const size_t perBlock = TransformPool::SlotsPerBlock();
  ASSERT_GT(perBlock, 100u);
  std::vector<void*> kept;
  {
    TransformPool pool;
    std::vector<void*> slots;
    for (size_t i = 0; i < perBlock * 3 + 5; ++i) slots.push_back(pool.Take());
    EXPECT_EQ(pool.blockCount(), 4u);
    EXPECT_EQ(std::set<void*>(slots.begin(), slots.end()).size(), slots.size());
    for (void* s : slots) EXPECT_EQ(reinterpret_cast<uintptr_t>(s) % alignof(Transform), 0u);
    // Made one after another, slots follow each other in memory.
    EXPECT_EQ(static_cast<std::byte*>(slots[1]) - static_cast<std::byte*>(slots[0]),
              static_cast<std::ptrdiff_t>(sizeof(Transform)));
    std::shuffle(slots.begin(), slots.end(), std::mt19937(3));
    const size_t keep = 10;
    for (size_t i = keep; i < slots.size(); ++i) TransformPool::Give(slots[i]);
    EXPECT_LE(pool.blockCount(), keep + 1) << "emptied blocks go back";
    // Given-back room is used again before a new block is made.
    const size_t blocks = pool.blockCount();
    for (size_t i = 0; i < perBlock / 2; ++i) slots[keep + i] = pool.Take();
    EXPECT_EQ(pool.blockCount(), blocks);
    for (size_t i = 0; i < perBlock / 2; ++i) TransformPool::Give(slots[keep + i]);
    kept.assign(slots.begin(), slots.begin() + keep);
  }
  for (void* s : kept) TransformPool::Give(s);  // the pool is gone: the blocks free themselves
}

}  // namespace
}  // namespace evac::coretest
