#include "engine/physics/Collider2D.h"

#include "engine/scene/Object.h"
#include "engine/physics/Physics2D.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// One process-wide count: it only has to order colliders of the same world, and copies take a fresh number.
std::uint64_t gNextCreationNumber = 1;

}  // namespace

Collider2D::Collider2D() : creationNumber(gNextCreationNumber++) {}

Collider2D::Collider2D(const Collider2D& other)
    : Component(other), offset(other.offset), isTrigger(other.isTrigger), creationNumber(gNextCreationNumber++) {}

void Collider2D::OnEnable() { GetObject().GetWorld().Service<Physics2D>().Add(*this); }

void Collider2D::OnDisable() {
    if (Physics2D* physics = GetObject().GetWorld().FindService<Physics2D>()) {
        physics->Remove(*this);
    }
}

bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
    if (!registered) {
        return false;
    }
    Physics2D* physics = GetObject().GetWorld().FindService<Physics2D>();
    return physics != nullptr && physics->OverlapPoint(*this, worldPoint);
}

}  // namespace engine
