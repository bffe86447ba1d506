/*
 * Describes the rectangle by its full size; the radius is unused for a box.
 */
#include "engine/physics/BoxCollider2D.h"

namespace engine {

Collider2D::Shape BoxCollider2D::GetShape() const { return {ShapeKind::Box, size, 0.0f}; }

}  // namespace engine
