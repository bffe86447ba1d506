#include "core/Polyline.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/TimeSource.h"
#include "engine/scene/World.h"

namespace {

using XOL::VFX::Polyline;

Polyline::Point At(float z, bool first = false) {
    Polyline::Point p;
    p.point = {0, 0, z};
    p.tangent = {0, 0, 1};
    p.normal = {0, 1, 0};
    p.width = 2.0f;
    p.v = z;
    p.isFirst = first;
    return p;
}

TEST(PolylineTest, WithBothMinimumsAtZeroEveryPointIsAccepted) {
    Polyline line(8);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(line.AddPoint(At(0.0f)));  // same place, same time
    }
    EXPECT_EQ(line.Count(), 5);
}

TEST(PolylineTest, PointsTooNearAreRefusedUnlessTheyStartAStrip) {
    Polyline line(8);
    line.minDistBetweenPoints = 1.0f;
    EXPECT_TRUE(line.AddPoint(At(0.0f, true)));
    EXPECT_FALSE(line.AddPoint(At(0.5f)));
    EXPECT_TRUE(line.AddPoint(At(1.0f)));
    EXPECT_TRUE(line.AddPoint(At(1.2f, true)));
    EXPECT_EQ(line.Count(), 3);
}

TEST(PolylineTest, PointsTooSoonAreRefusedAndTheCadenceHolds) {
    engine::World world;
    world.GetTime().UseManualSource();
    auto clock = std::make_shared<XOL::Core::TimeSource>();
    auto advance = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            world.GetTime().Advance(0.05);
            clock->Update();
        }
    };
    Polyline line(8, clock);
    line.minTimeBetweenPoints = 0.19f;
    advance(4);  // 0.2 s
    EXPECT_TRUE(line.AddPoint(At(0.0f)));
    advance(2);  // 0.1 s later
    EXPECT_FALSE(line.AddPoint(At(1.0f)));
    advance(3);  // 0.25 s after the last: late by less than one interval
    EXPECT_TRUE(line.AddPoint(At(2.0f)));
    advance(3);  // 0.15 s later, but 0.22 s after the point's place in the cadence
    EXPECT_TRUE(line.AddPoint(At(3.0f)));
    EXPECT_EQ(line.Count(), 3);
}

TEST(PolylineTest, TheRingKeepsTheNewestPoints) {
    Polyline line(3);
    EXPECT_EQ(line.Length(), 3);
    for (int i = 0; i < 5; ++i) {
        line.PushBack(At(static_cast<float>(i)));
    }
    EXPECT_EQ(line.Count(), 3);
    EXPECT_EQ(line.Front().point.z, 2.0f);
    EXPECT_EQ(line[1].point.z, 3.0f);
    EXPECT_EQ(line.Back().point.z, 4.0f);
    EXPECT_EQ(line[3].point.z, 0.0f);  // past the end: a default point
    line.Reset();
    EXPECT_EQ(line.Count(), 0);
}

TEST(PolylineTest, FlushMakesOneQuadPerSegmentAndNoneAcrossABreak) {
    Polyline line(4);
    line.PushBack(At(0.0f, true));
    line.PushBack(At(1.0f));
    line.PushBack(At(5.0f, true));  // a new strip: nothing joins it to the point before
    line.PushBack(At(6.0f));
    line.Flush();
    const engine::Mesh& mesh = *line.Mesh();
    ASSERT_EQ(mesh.Vertices().size(), 12u);
    ASSERT_EQ(mesh.Indices().size(), 18u);
    const auto& v = mesh.Vertices();
    // First quad: across x from -1 to 1 (half the width each side), from z 0 to z 1.
    EXPECT_EQ(v[0].position, (engine::Vector3{-1, 0, 0}));
    EXPECT_EQ(v[1].position, (engine::Vector3{1, 0, 0}));
    EXPECT_EQ(v[3].position, (engine::Vector3{1, 0, 1}));
    EXPECT_EQ(v[0].uv, (engine::Vector2{0, 0}));
    EXPECT_EQ(v[3].uv, (engine::Vector2{1, 1}));
    // Second slot collapsed onto one point.
    for (int k = 4; k < 8; ++k) {
        EXPECT_EQ(v[static_cast<std::size_t>(k)].position, (engine::Vector3{0, 0, 5}));
    }
    EXPECT_EQ(v[10].position, (engine::Vector3{-1, 0, 6}));
    EXPECT_NEAR(mesh.LocalBounds().Size().z, 6.0f, 1e-5f);
}

TEST(PolylineTest, TheNewestPointMovesInPlace) {
    Polyline line(4);
    line.Back().point = {9, 9, 9};  // empty: a scratch point, nothing is added
    EXPECT_EQ(line.Count(), 0);
    line.PushBack(At(0.0f, true));
    line.PushBack(At(1.0f));
    line.Back() = At(3.0f);
    EXPECT_EQ(line.Count(), 2);
    EXPECT_EQ(line[1].point, (engine::Vector3{0, 0, 3}));
    line.Flush();
    EXPECT_NEAR(line.Mesh()->LocalBounds().Size().z, 3.0f, 1e-5f);
}

}  // namespace
