/*
 * Describes the disc by its radius alone; the box size stays zero.
 */
#include "engine/physics/CircleCollider2D.h"

namespace engine {

Collider2D::Shape CircleCollider2D::GetShape() const { return {ShapeKind::Circle, {}, radius}; }

}  // namespace engine
