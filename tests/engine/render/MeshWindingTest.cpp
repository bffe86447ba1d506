#include "engine/render/detail/MeshWinding.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/PrimitiveMesh.h"

namespace engine::render::detail {
namespace {

int Outward(const Mesh& mesh) {
    std::vector<MeshWinding::Edge> scratch;
    return MeshWinding::Outward(mesh, scratch);
}

// Culling a surface's back faces is only right for a closed one wound one way: a wrong answer would cut
// holes in what is drawn, so no open shape may be found closed, and a closed one never wound the other way
// (the round ones may be left open: their seams and poles need not meet exactly, and then they are drawn
// from both sides, as before).
TEST(MeshWinding, ClosedPrimitivesAreClosedAndWoundAlikeOpenOnesAreNot) {
    const int box = Outward(*PrimitiveMesh::Get(PrimitiveType::Box));
    EXPECT_NE(box, 0);
    EXPECT_NE(Outward(*PrimitiveMesh::Get(PrimitiveType::Sphere)), -box);
    EXPECT_NE(Outward(*PrimitiveMesh::Get(PrimitiveType::Cylinder)), -box);
    EXPECT_EQ(Outward(*PrimitiveMesh::Get(PrimitiveType::Plane)), 0);
    EXPECT_EQ(Outward(*PrimitiveMesh::Get(PrimitiveType::Quad)), 0);
    const PrimitiveMesh::Part parts[] = {
        {PrimitiveType::Box, {0, 0, 0}, Quaternion::Identity(), {2, 1, 4}, Color::White()},
        {PrimitiveType::Box, {1, 1, 1}, Quaternion::Euler(0, 30, 0), {0.5f, 0.2f, 0.5f}, Color::White()}};
    EXPECT_EQ(Outward(*PrimitiveMesh::Compound(parts)), box) << "a body and a cabin";
    const PrimitiveMesh::Part withPlane[] = {
        {PrimitiveType::Box, {0, 0, 0}, Quaternion::Identity(), Vector3::One(), Color::White()},
        {PrimitiveType::Plane, {0, 2, 0}, Quaternion::Identity(), Vector3::One(), Color::White()}};
    EXPECT_EQ(Outward(*PrimitiveMesh::Compound(withPlane)), 0);
}

TEST(MeshWinding, ABoxWithOneFaceTurnedOrMissingIsNotClosed) {
    const Mesh& box = *PrimitiveMesh::Get(PrimitiveType::Box);
    std::vector<std::uint32_t> turned = box.Indices();
    std::swap(turned[1], turned[2]);
    EXPECT_EQ(Outward(Mesh(box.Vertices(), turned)), 0);
    std::vector<std::uint32_t> missing(box.Indices().begin() + 3, box.Indices().end());
    EXPECT_EQ(Outward(Mesh(box.Vertices(), missing)), 0);
}

TEST(MeshWinding, AMirroredBoxIsWoundTheOtherWay) {
    const Mesh& box = *PrimitiveMesh::Get(PrimitiveType::Box);
    std::vector<Mesh::Vertex> mirrored = box.Vertices();
    for (Mesh::Vertex& v : mirrored) {
        v.position.x = -v.position.x;
    }
    EXPECT_EQ(Outward(Mesh(mirrored, box.Indices())), -Outward(box));
}

}  // namespace
}  // namespace engine::render::detail
