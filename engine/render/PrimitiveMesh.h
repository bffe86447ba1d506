#pragma once

#include <memory>
#include <span>

#include "engine/math/Color.h"
#include "engine/render/Mesh.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

// The built-in shapes every renderer draws, since the game has no model files: box, cylinder, sphere,
// plane, quad, and compound shapes made of several of them (a car's body, cabin and wheels). Sizes: the
// box is 1 m on each side, the sphere 1 m across, the cylinder 1 m across and 2 m high along y, the plane
// 10 m x 10 m in x-z facing +y, the quad 1 m x 1 m in x-y facing -z (towards a camera looking along +z).
// All are centred on the origin.
namespace engine {

enum class PrimitiveType { Box = 0, Cylinder = 1, Sphere = 2, Plane = 3, Quad = 4 };

class PrimitiveMesh {
public:
    /// One primitive of a compound shape, placed in the shape's local space.
    struct Part {
        PrimitiveType type = PrimitiveType::Box;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale = Vector3::One();
        Color color = Color::White();  // vertex colour, tinting the material
    };

    /// The shared, immutable mesh of a primitive.
    static std::shared_ptr<const Mesh> Get(PrimitiveType type);
    /// A new mesh joining the parts, each moved, turned and scaled by its own pose.
    static std::shared_ptr<const Mesh> Compound(std::span<const Part> parts);
    /// The primitive's triangles as a fresh, editable mesh.
    static Mesh Build(PrimitiveType type);
};

}  // namespace engine
