/*
 * Checks positions, rotations and scales through a hierarchy of objects, and the two ways to learn
 * that a world pose may have changed. A follower can compare change stamps, or a TransformWatcher
 * can be put on a TransformChangeList that its owner empties with Pop. Both are tested with a
 * table of changes that are applied in order to the same objects, so a case relies on the
 * hierarchy that earlier cases left behind. The remaining tests cover reparenting, refused cycles
 * and conversion there and back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "engine/scene/World.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

TEST(Transform, WorldPoseFollowsParentsAndReparentingKeepsWorldPose) {
    engine::World world;
    auto& parent = world.CreateObject("parent");
    auto& child = world.CreateObject("child", &parent);
    parent.GetTransform().SetPosition({0, 0, 10});
    parent.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));  // +z turns to +x
    child.GetTransform().SetLocalPosition({0, 0, 2});
    // The local offset (0, 0, 2) is turned by the parent to (2, 0, 0) and added to (0, 0, 10).
    EXPECT_TRUE(Vector3::Approximately(child.GetTransform().Position(), {2, 0, 10}, 1e-4f));
    EXPECT_TRUE(Vector3::Approximately(child.GetTransform().Forward(), {1, 0, 0}, 1e-4f));

    // Moving the parent moves the cached child.
    parent.GetTransform().SetPosition({0, 0, 20});
    EXPECT_TRUE(Vector3::Approximately(child.GetTransform().Position(), {2, 0, 20}, 1e-4f));

    auto& other = world.CreateObject("other");
    other.GetTransform().SetLocalScale({2, 2, 2});
    child.SetParent(&other);
    EXPECT_TRUE(Vector3::Approximately(child.GetTransform().Position(), {2, 0, 20}, 1e-4f));
    // The world position (2, 0, 20) stayed the same, so under a parent at the origin with scale 2
    // the local one has to be half of it.
    EXPECT_TRUE(Vector3::Approximately(child.GetTransform().LocalPosition(), {1, 0, 10}, 1e-4f));

    child.SetParent(&other, false);
    child.SetParent(nullptr, false);
    // An object without a parent is its own root.
    EXPECT_EQ(&child.Root(), &child);
}

// Followers keep the stamp they last saw; any move of the transform, of an ancestor or of its parent
// link must show as a new stamp, and nothing else may.
TEST(Transform, ChangeStampMovesWithOwnAncestorsAndParentChanges) {
    engine::World world;
    auto& root = world.CreateObject("root");
    auto& mid = world.CreateObject("mid", &root);
    auto& leaf = world.CreateObject("leaf", &mid);
    auto& other = world.CreateObject("other");
    auto& bystander = world.CreateObject("bystander");
    struct Case {
        const char* what;
        std::function<void()> change;
        // Whether leaf is expected to show a new stamp after this change.
        bool leafMoves;
    };
    // The order matters: up to the reparenting, leaf hangs under mid and root, afterwards under
    // other. That is why moving mid is expected to count in the earlier cases and not in the later
    // one.
    const Case cases[] = {
        {"own position", [&] { leaf.GetTransform().SetLocalPosition({1, 0, 0}); }, true},
        {"own rotation", [&] { leaf.GetTransform().SetRotation(Quaternion::Euler(0, 10, 0)); }, true},
        {"own scale", [&] { leaf.GetTransform().SetLocalScale({2, 2, 2}); }, true},
        {"grandparent moved", [&] { root.GetTransform().SetPosition({0, 0, 5}); }, true},
        {"parent rotated", [&] { mid.GetTransform().Rotate({0, 45, 0}); }, true},
        {"parent moved again before the world pose was read", [&] { mid.GetTransform().Translate({0, 1, 0}); }, true},
        {"reparented", [&] { leaf.SetParent(&other); }, true},
        {"new parent moved", [&] { other.GetTransform().SetPosition({3, 0, 0}); }, true},
        {"old parent moved", [&] { mid.GetTransform().SetPosition({9, 9, 9}); }, false},
        {"unrelated object moved", [&] { bystander.GetTransform().SetPosition({1, 1, 1}); }, false},
        {"world pose only read", [&] { (void)leaf.GetTransform().Position(); }, false},
    };
    (void)leaf.GetTransform().Position();  // a cached world pose must not hide later changes
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Read anew for each case, so a change is judged alone and not together with those before
        // it.
        const std::uint64_t seen = leaf.GetTransform().ChangeStamp();
        c.change();
        EXPECT_EQ(leaf.GetTransform().HasChangedSince(seen), c.leafMoves);
    }
    auto& fresh = world.CreateObject("fresh");
    // Zero works as a starting value for a follower that has seen nothing yet: even an untouched
    // transform counts as changed.
    EXPECT_TRUE(fresh.GetTransform().HasChangedSince(0));
}

// A watcher hears of exactly the changes that can move its transform's world pose, however deep the change
// is above it and after its object moved elsewhere in the hierarchy.
TEST(Transform, WatchersAreReportedWhenTheWorldPoseMayHaveMoved) {
    engine::World world;
    auto& root = world.CreateObject("root");
    auto& mid = world.CreateObject("mid", &root);
    auto& leaf = world.CreateObject("leaf", &mid);
    auto& other = world.CreateObject("other");
    auto& otherRoot = world.CreateObject("otherRoot");
    auto& bystander = world.CreateObject("bystander");
    engine::TransformChangeList list;
    // Declared after the world and the list, so it is destroyed before both.
    engine::TransformWatcher watcher;
    // Only the address is used; the watcher hands it back through User, so whoever pops it can
    // tell whom it belongs to.
    int owner = 0;
    watcher.Attach(leaf.GetTransform(), list, &owner);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool reported;
    };
    // Again a script and not a set of separate cases. Leaf moves from root/mid to other, and other
    // then goes under otherRoot, so a move of otherRoot has to reach the watcher from two levels
    // up, while root and mid no longer matter.
    const Case cases[] = {
        {"own position", [&] { leaf.GetTransform().SetLocalPosition({1, 0, 0}); }, true},
        {"own rotation", [&] { leaf.GetTransform().SetRotation(Quaternion::Euler(0, 10, 0)); }, true},
        {"own scale", [&] { leaf.GetTransform().SetLocalScale({2, 2, 2}); }, true},
        {"grandparent moved", [&] { root.GetTransform().SetPosition({0, 0, 5}); }, true},
        {"parent rotated", [&] { mid.GetTransform().Rotate({0, 45, 0}); }, true},
        {"reparented", [&] { leaf.SetParent(&other); }, true},
        {"new parent moved", [&] { other.GetTransform().SetPosition({3, 0, 0}); }, true},
        {"old parent moved", [&] { mid.GetTransform().SetPosition({9, 9, 9}); }, false},
        {"new parent put under another root", [&] { other.SetParent(&otherRoot); }, true},
        {"that root moved", [&] { otherRoot.GetTransform().SetPosition({0, 2, 0}); }, true},
        {"old grandparent moved", [&] { root.GetTransform().SetPosition({0, 0, 1}); }, false},
        {"unrelated object moved", [&] { bystander.GetTransform().SetPosition({1, 1, 1}); }, false},
        {"world pose only read", [&] { (void)leaf.GetTransform().Position(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Has to be asked before Pop, which takes the watcher off the list.
        EXPECT_EQ(watcher.Queued(), c.reported);
        engine::TransformWatcher* popped = list.Pop();
        EXPECT_EQ(popped, c.reported ? &watcher : nullptr);
        // Shows that a change queued the watcher no more than once, and leaves the list empty for
        // the next case.
        EXPECT_TRUE(list.Empty());
    }
    EXPECT_EQ(watcher.User(), &owner);
}

TEST(Transform, AWatcherIsListedOnceUntilTakenAndLeavesWithItsObject) {
    engine::World world;
    auto& car = world.CreateObject("car");
    auto& wheel = world.CreateObject("wheel", &car);
    engine::TransformChangeList list;
    engine::TransformWatcher onCar;
    engine::TransformWatcher onWheel;
    onCar.Attach(car.GetTransform(), list, nullptr);
    onWheel.Attach(wheel.GetTransform(), list, nullptr);
    for (int i = 0; i < 3; ++i) {
        // Moves the wheel too, as it is a child of the car, so both watchers are reported each
        // time.
        car.GetTransform().SetPosition({static_cast<float>(i), 0, 0});
    }
    EXPECT_TRUE(onCar.Queued());
    EXPECT_TRUE(onWheel.Queued());
    onCar.Withdraw();  // what the owner took in by itself
    EXPECT_EQ(list.Pop(), &onWheel);
    // Three moves of the car left one entry for each watcher, not three: one was withdrawn, the
    // other popped, and nothing remains.
    EXPECT_EQ(list.Pop(), nullptr);
    // Queues the wheel's watcher again, so that destroying the object has to clear a waiting entry
    // as well as the link to the transform.
    wheel.GetTransform().SetLocalPosition({1, 0, 0});
    world.DestroyImmediate(wheel);
    EXPECT_EQ(onWheel.Watched(), nullptr);
    EXPECT_TRUE(list.Empty());
    // A copy of a watcher starts detached; the original keeps watching.
    const engine::TransformWatcher copy(onCar);
    EXPECT_EQ(copy.Watched(), nullptr);
    car.GetTransform().SetPosition({5, 0, 0});
    // The move is reported to the original alone, which the Pop below returns.
    EXPECT_FALSE(copy.Queued());
    EXPECT_EQ(list.Pop(), &onCar);
}

TEST(Transform, ParentingUnderADescendantIsRefused) {
    engine::World world;
    auto& a = world.CreateObject("a");
    auto& b = world.CreateObject("b", &a);
    // Accepting this would close a loop, with a under b and b under a. The call leaves both parent
    // links as they were.
    a.SetParent(&b);
    EXPECT_EQ(b.Parent(), &a);
    EXPECT_EQ(a.Parent(), nullptr);
}

TEST(Transform, EulerRoundTripAndInverseTransforms) {
    const Quaternion q = Quaternion::Euler(30, 45, 60);
    const Vector3 e = q.EulerAngles();
    // Angles are in degrees, and each must come back on its own axis to within a thousandth.
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 45, 1e-3);
    EXPECT_NEAR(e.z, 60, 1e-3);

    engine::World world;
    auto& o = world.CreateObject("o");
    o.GetTransform().SetPosition({1, 2, 3});
    o.GetTransform().SetRotation(q);
    // The scale differs by axis on purpose: together with a rotation, the inverse gives p back
    // only if it undoes position, rotation and scale in the reverse order. With equal factors,
    // swapping the last two would go unnoticed.
    o.GetTransform().SetLocalScale({2, 3, 4});
    const Vector3 p{5, -1, 7};
    EXPECT_TRUE(Vector3::Approximately(o.GetTransform().InverseTransformPoint(o.GetTransform().TransformPoint(p)), p, 1e-4f));
}

}  // namespace
