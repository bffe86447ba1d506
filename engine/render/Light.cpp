/*
 * Registers the light with its world's RenderDevice while enabled, and takes its direction from
 * the object's transform.
 */
#include "engine/render/Light.h"

#include "engine/scene/Object.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

Vector3 Light::Direction() const { return GetObject().GetTransform().Forward().Normalized(); }

void Light::OnEnable() { GetObject().GetWorld().Service<RenderDevice>().Add(*this); }

void Light::OnDisable() {
    // Without a device there is nothing to leave.
    if (RenderDevice* device = GetObject().GetWorld().FindService<RenderDevice>()) {
        device->Remove(*this);
    }
}

}  // namespace engine
