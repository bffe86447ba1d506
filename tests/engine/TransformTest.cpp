/*
 * Builds small object trees in a fresh world and checks world and local poses against values
 * worked out by hand. A pose set on a parent must reach its child at the next read, with no frame
 * stepped in between. Comparisons allow a small tolerance because rotations go through
 * floating-point trigonometry.
 */
#include <gtest/gtest.h>

#include "engine/World.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

TEST(Transform, WorldPoseFollowsParentsAndReparentingKeepsWorldPose) {
    engine::World world;
    auto& parent = world.CreateObject("parent");
    auto& child = world.CreateObject("child", &parent);
    parent.GetTransform().SetPosition({0, 0, 10});
    parent.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));  // +z turns to +x
    // The local offset (0,0,2) is turned to (2,0,0) by the parent and added to its position,
    // giving (2,0,10).
    child.GetTransform().SetLocalPosition({0, 0, 2});
    EXPECT_TRUE(Vector3::Approximately(child.GetTransform().Position(), {2, 0, 10}, 1e-4f));
    EXPECT_TRUE(Vector3::Approximately(child.GetTransform().Forward(), {1, 0, 0}, 1e-4f));

    // Moving the parent moves the cached child.
    parent.GetTransform().SetPosition({0, 0, 20});
    EXPECT_TRUE(Vector3::Approximately(child.GetTransform().Position(), {2, 0, 20}, 1e-4f));

    auto& other = world.CreateObject("other");
    other.GetTransform().SetLocalScale({2, 2, 2});
    child.SetParent(&other);
    EXPECT_TRUE(Vector3::Approximately(child.GetTransform().Position(), {2, 0, 20}, 1e-4f));
    // The new parent sits at the origin with scale 2, so the kept world pose (2,0,20) is halved in
    // local terms.
    EXPECT_TRUE(Vector3::Approximately(child.GetTransform().LocalPosition(), {1, 0, 10}, 1e-4f));

    child.SetParent(&other, false);
    child.SetParent(nullptr, false);
    EXPECT_EQ(&child.Root(), &child);
}

TEST(Transform, ParentingUnderADescendantIsRefused) {
    engine::World world;
    auto& a = world.CreateObject("a");
    auto& b = world.CreateObject("b", &a);
    a.SetParent(&b);
    EXPECT_EQ(b.Parent(), &a);
    EXPECT_EQ(a.Parent(), nullptr);
}

TEST(Transform, EulerRoundTripAndInverseTransforms) {
    const Quaternion q = Quaternion::Euler(30, 45, 60);
    const Vector3 e = q.EulerAngles();
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 45, 1e-3);
    EXPECT_NEAR(e.z, 60, 1e-3);

    engine::World world;
    auto& o = world.CreateObject("o");
    o.GetTransform().SetPosition({1, 2, 3});
    o.GetTransform().SetRotation(q);
    o.GetTransform().SetLocalScale({2, 3, 4});
    const Vector3 p{5, -1, 7};
    // The unequal scale combined with a rotation makes the order of the inverse steps matter.
    EXPECT_TRUE(Vector3::Approximately(o.GetTransform().InverseTransformPoint(o.GetTransform().TransformPoint(p)), p, 1e-4f));
}

}  // namespace
