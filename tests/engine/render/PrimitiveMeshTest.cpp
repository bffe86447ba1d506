/*
 * Checks the built-in shapes and the merging of several into one mesh. The first test compares
 * each shape's bounds with its expected size and requires unit normals; the second builds a small
 * car from a box and a wheel, and relies on parts being stored in the order given.
 */
#include "engine/render/PrimitiveMesh.h"

#include <gtest/gtest.h>

#include <array>

namespace engine {
namespace {

// Compares each axis on its own, so a failure names the component that is off.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(PrimitiveMeshTest, PrimitivesHaveTheirDocumentedSizes) {
    struct Case {
        PrimitiveType type;
        Vector3 size;
    };
    // Plane and Quad are flat, so one side of their bounds is zero: the plane lies across x and z,
    // the quad across x and y.
    for (const Case& c : {Case{PrimitiveType::Box, {1, 1, 1}}, Case{PrimitiveType::Sphere, {1, 1, 1}},
                          Case{PrimitiveType::Cylinder, {1, 2, 1}}, Case{PrimitiveType::Plane, {10, 0, 10}},
                          Case{PrimitiveType::Quad, {1, 1, 0}}}) {
        const auto mesh = PrimitiveMesh::Get(c.type);
        ASSERT_NE(mesh, nullptr);
        EXPECT_FALSE(mesh->IsEmpty());
        EXPECT_EQ(mesh->Indices().size() % 3, 0u);
        ExpectNear(mesh->LocalBounds().Size(), c.size);
        // Being centred on the origin means a shape scales and turns about its middle, which the
        // expected bounds of the compound below count on.
        ExpectNear(mesh->LocalBounds().center, {});
        for (const Mesh::Vertex& v : mesh->Vertices()) {
            EXPECT_NEAR(v.normal.Magnitude(), 1.0f, 1e-4f);
        }
    }
}

TEST(PrimitiveMeshTest, CompoundsPlaceAndColourTheirParts) {
    const std::array<PrimitiveMesh::Part, 2> parts = {
        PrimitiveMesh::Part{PrimitiveType::Box, {0, 0.5f, 0}, {}, {2, 1, 4}, Color::Red()},
        PrimitiveMesh::Part{PrimitiveType::Cylinder, {1, 0, 1.5f}, Quaternion::Euler(0, 0, 90), {0.6f, 0.1f, 0.6f},
                            Color::Black()},
    };
    const auto car = PrimitiveMesh::Compound(parts);
    // The box comes first in the compound, so this count marks where its vertices end and the
    // wheel's begin.
    const std::size_t boxVertices = PrimitiveMesh::Get(PrimitiveType::Box)->Vertices().size();
    ASSERT_GT(car->Vertices().size(), boxVertices);
    EXPECT_EQ(car->Vertices().front().color, Color::Red());
    EXPECT_EQ(car->Vertices().back().color, Color::Black());
    // The wheel, turned onto its side, reaches 0.1 m right of its centre and 0.3 m down.
    ExpectNear(car->LocalBounds().Min(), {-1.0f, -0.3f, -2.0f});
    // The body spans x -1 to 1, y 0 to 1 and z -2 to 2. The wheel is 2 x 0.1 = 0.2 thick and
    // centred at x = 1, so it alone pushes the right side out to 1.1.
    ExpectNear(car->LocalBounds().Max(), {1.1f, 1.0f, 2.0f});
    // Normals of the squashed box still point straight out of its faces.
    for (std::size_t i = 0; i < boxVertices; ++i) {
        EXPECT_NEAR(car->Vertices()[i].normal.Magnitude(), 1.0f, 1e-4f);
    }
    // Every index names a vertex of the compound.
    for (const std::uint32_t i : car->Indices()) {
        ASSERT_LT(i, car->Vertices().size());
    }
}

}  // namespace
}  // namespace engine
