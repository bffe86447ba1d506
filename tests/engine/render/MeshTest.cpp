/*
 * Checks how a mesh takes in triangles, both when built and when refilled through Exchange.
 * Exchange swaps contents with the caller's lists, and either way in drops triangles that name
 * vertices the mesh does not have.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/Mesh.h"

namespace engine {
namespace {

// The vertices stand one unit apart along x, so the bounds tell which list a mesh holds: four from
// x = 10 span 10 to 13.
std::vector<Mesh::Vertex> Vertices(int n, float x) {
    std::vector<Mesh::Vertex> out;
    for (int i = 0; i < n; ++i) {
        out.push_back({{x + static_cast<float>(i), 0, 0}, {}, {}, Color::White()});
    }
    return out;
}

TEST(MeshTest, ExchangeTakesTheNewTrianglesAndHandsBackTheOldOnes) {
    Mesh mesh(Vertices(3, 0), {0, 1, 2});
    const std::uint64_t revision = mesh.Revision();
    std::vector<Mesh::Vertex> vertices = Vertices(4, 10);
    std::vector<std::uint32_t> indices = {0, 1, 2, 0, 2, 3};
    mesh.Exchange(vertices, indices);

    EXPECT_EQ(mesh.Vertices().size(), 4u);
    EXPECT_EQ(mesh.Indices().size(), 6u);
    EXPECT_GT(mesh.Revision(), revision);  // the backend uploads it again
    EXPECT_FLOAT_EQ(mesh.LocalBounds().Min().x, 10.0f);
    EXPECT_FLOAT_EQ(mesh.LocalBounds().Max().x, 13.0f);
    EXPECT_EQ(vertices.size(), 3u);  // the previous triangles, whose storage the next fill reuses
    EXPECT_EQ(indices, (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST(MeshTest, TrianglesNamingMissingVerticesAreDroppedWhicheverWayTheyCome) {
    LogCapture log;
    // With three vertices, index 7 is out of range, and the trailing 1, 2 cannot form a triangle.
    Mesh built(Vertices(3, 0), {0, 1, 2, 0, 2, 7, 1, 2});  // a bad triangle and two stray indices
    EXPECT_EQ(built.Indices(), (std::vector<std::uint32_t>{0, 1, 2}));

    Mesh refilled;
    std::vector<Mesh::Vertex> vertices = Vertices(3, 0);
    std::vector<std::uint32_t> indices = {5, 1, 2, 2, 1, 0};
    refilled.Exchange(vertices, indices);
    EXPECT_EQ(refilled.Indices(), (std::vector<std::uint32_t>{2, 1, 0}));
    // One warning per mesh: the first had both a bad triangle and stray indices, yet the total is
    // two.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

}  // namespace
}  // namespace engine
