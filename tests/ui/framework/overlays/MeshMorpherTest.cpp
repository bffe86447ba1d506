#include "ui/framework/overlays/MeshMorpher.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace {

engine::Mesh::Vertex V(engine::Vector3 p, engine::Vector3 n, engine::Vector2 uv) { return {p, n, uv, engine::Color::White()}; }

TEST(MeshMorpherTest, VerticesMoveTowardsThePartnersOfTheSameTextureCoordinates) {
    engine::World world;
    engine::Object& object = world.CreateObject("Morph");
    object.SetActive(false);
    auto source = std::make_shared<engine::Mesh>(
        std::vector<engine::Mesh::Vertex>{V({0, 0, 0}, {0, 0, -1}, {0, 0}), V({1, 0, 0}, {0, 0, -1}, {1, 0}),
                                          V({1, 1, 0}, {0, 0, -1}, {1, 1}), V({0, 1, 0}, {0, 0, -1}, {0, 1})},
        std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
    // The target lists its vertices in another order, twice as large, facing +x; one corner has no partner.
    auto target = std::make_shared<engine::Mesh>(
        std::vector<engine::Mesh::Vertex>{V({2, 2, 0}, {1, 0, 0}, {1, 1}), V({0, 0, 0}, {0, 0, 1}, {0, 0}),
                                          V({2, 0, 0}, {1, 0, 0}, {1, 0}), V({9, 9, 9}, {1, 0, 0}, {0.5f, 0.5f})},
        std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
    object.AddComponent<engine::MeshRenderer>(source, engine::Material::Default());
    MeshMorpher& morpher = object.AddComponent<MeshMorpher>();
    morpher.morphMesh = target;
    object.SetActive(true);

    EXPECT_EQ(morpher.MorphMap(), (std::vector<std::size_t>{1, 2, 0, 3}));  // (0, 1) has no partner: itself
    morpher.SetMorph(0.5f);
    const auto& mesh = object.GetComponent<engine::MeshRenderer>()->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Vertices()[1].position, (engine::Vector3{1.5f, 0, 0}));
    EXPECT_EQ(mesh->Vertices()[2].position, (engine::Vector3{1.5f, 1.5f, 0}));
    EXPECT_EQ(mesh->Vertices()[3].position, (engine::Vector3{0, 1, 0}));
    const engine::Vector3 n = mesh->Vertices()[1].normal;  // halfway between -z and +x, made unit again
    EXPECT_NEAR(n.x, 0.70710677f, 1e-5f);
    EXPECT_NEAR(n.z, -0.70710677f, 1e-5f);
    // (0, 0): -z to +z passes through zero at half way.
    EXPECT_EQ(mesh->Vertices()[0].normal, (engine::Vector3{}));
    morpher.SetMorph(7.0f);  // clamped to 1
    EXPECT_EQ(object.GetComponent<engine::MeshRenderer>()->GetMesh()->Vertices()[2].position,
              (engine::Vector3{2, 2, 0}));
    EXPECT_EQ(source->Vertices()[2].position, (engine::Vector3{1, 1, 0}));  // the shared mesh is untouched
}

}  // namespace
