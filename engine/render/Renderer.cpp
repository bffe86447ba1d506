/*
 * Keeps what each kind of renderer shares: a material, a registration with the world's render
 * device and a cached world box. Enabling adds the renderer to the device; disabling or destroying
 * it takes it out again if a device pointer is set. WorldBounds asks the derived class for
 * GetBounds only when the saved stamp or key no longer matches.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <utility>

#include "engine/scene/Object.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/World.h"

namespace engine {

Renderer::Renderer(std::shared_ptr<Material> startMaterial, bool ownMaterial)
    : material(std::move(startMaterial)), ownsMaterial(ownMaterial && material != nullptr) {}

// The device pointer and cached box are left out, so the copy starts unregistered and computes its
// own box. ownsMaterial starts false, so the copy's first GetMaterial call duplicates a non-null
// material.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      material(other.material),
      clipRect(other.clipRect),
      sortingLayerID(other.sortingLayerID),
      sortingOrder(other.sortingOrder) {}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> value) {
    material = std::move(value);
    ownsMaterial = false;
}

Material& Renderer::GetMaterial() {
    if (!ownsMaterial || material == nullptr) {
        if (material != nullptr) {
            material = std::make_shared<Material>(*material);
        } else {
            material = Kind() == RendererKind::Mesh ? Material::Default() : Material::DefaultTransparent();
        }
        ownsMaterial = true;
    }
    return *material;
}

void Renderer::OnEnable() { GetObject().GetWorld().Service<RenderDevice>().Add(*this); }

void Renderer::OnDisable() {
    if (device != nullptr) {
        device->Remove(*this);
    }
}

Renderer::~Renderer() {
    if (device != nullptr) {
        device->Remove(*this);  // never left behind in the device's list
    }
}

const Bounds& Renderer::WorldBounds() {
    const std::uint64_t stamp = GetObject().GetTransform().ChangeStamp();
    const std::optional<BoundsKey> key = LocalBoundsKey();
    // Without a key, boundsCached stays false and the box is computed on every call.
    if (!boundsCached || !key.has_value() || stamp != cachedStamp || !(*key == cachedKey)) {
        cachedBounds = GetBounds();
        cachedStamp = stamp;
        cachedKey = key.value_or(BoundsKey{});
        boundsCached = key.has_value();
    }
    return cachedBounds;
}

Bounds Renderer::TransformBounds(const Bounds& local, const Matrix4x4& m) {
    const Vector3 lo = local.Min();
    const Vector3 hi = local.Max();
    // Corner 0 seeds the box, so the loop starts at 1. Bits 0, 1 and 2 of i take x, y and z from
    // hi: i = 5 gives (hi.x, lo.y, hi.z).
    Bounds out{m.MultiplyPoint3x4(lo), {}};
    for (int i = 1; i < 8; ++i) {
        const Vector3 corner{(i & 1) != 0 ? hi.x : lo.x, (i & 2) != 0 ? hi.y : lo.y, (i & 4) != 0 ? hi.z : lo.z};
        out = out.Encapsulated(m.MultiplyPoint3x4(corner));
    }
    return out;
}

}  // namespace engine
