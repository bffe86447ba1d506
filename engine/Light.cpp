/*
 * Keeps the light registered with the RenderDevice while it is enabled, and derives its direction
 * as the unit forward vector of its object's transform.
 */
#include "engine/Light.h"

#include "engine/Object.h"
#include "engine/RenderDevice.h"
#include "engine/Transform.h"
#include "engine/World.h"

namespace engine {

Vector3 Light::Direction() const { return GetObject().GetTransform().Forward().Normalized(); }

void Light::OnEnable() { GetObject().GetWorld().Service<RenderDevice>().Add(*this); }

void Light::OnDisable() {
    if (RenderDevice* device = GetObject().GetWorld().FindService<RenderDevice>()) {
        device->Remove(*this);
    }
}

}  // namespace engine
