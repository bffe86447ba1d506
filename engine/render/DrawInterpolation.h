#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/World.h"

// Drawing between physics steps (world.Service<DrawInterpolation>()). Bodies and the objects moved in
// FixedUpdate move on the fixed step (50 Hz) while frames come at the display's rate, which judders. For
// every transform listed here the world pose after each of the last two physics steps is kept, and each
// frame is drawn with the pose in between that matches the frame's time (one step behind the simulation,
// as fixed-step engines do); the simulation itself, the transforms and every query stay on the step. A
// listed transform moved outside the physics step (a teleport, a reset) is drawn where it is.
// Renderers below a listed transform are drawn with it; a camera on (or below) one looks from its drawn
// pose. Every Rigidbody lists its own object while it is enabled.
namespace engine {

class Transform;

class DrawInterpolation final : public WorldSystem {
public:
    explicit DrawInterpolation(World& world);

    /// Lists the transform (counted: as many Remove calls as Add calls take it out). Rigidbodies list
    /// themselves; a component that moves its object in FixedUpdate (a chase camera) lists it here.
    void Add(const Transform& transform);
    void Remove(const Transform& transform);
    [[nodiscard]] bool Contains(const Transform& transform) const;
    /// Room for one more listed transform, made now; every Rigidbody keeps room for itself from its wake to
    /// its destruction, so a body parked asleep with its object (a pooled car) is listed later without an
    /// allocation in the frame. ReleaseRoom gives the room back.
    void KeepRoom();
    void ReleaseRoom();

    /// How far the frame is between the last two steps, from 0 (the older) to 1 (the newer).
    [[nodiscard]] float Alpha() const { return alpha; }

    /// Brings every listed transform's drawing correction up to date for this frame (the render device
    /// calls it before it draws).
    void Prepare();
    /// What to multiply a world matrix of something under `transform` by to draw it where it is drawn this
    /// frame; null when it is drawn where it is. Valid until the next Prepare.
    [[nodiscard]] const Matrix4x4* CorrectionFor(const Transform& transform) const;
    /// Whether Prepare left any listed transform drawn away from where it is (CorrectionFor is null for
    /// everything otherwise).
    [[nodiscard]] bool AnyCorrection() const { return corrections > 0; }

    void OnPhysicsStepEnd() override;

private:
    struct Entry {
        Handle<Object> object;
        const Transform* transform = nullptr;
        Vector3 previousPosition;
        Quaternion previousRotation;
        Vector3 position;
        Quaternion rotation;
        std::uint64_t stamp = 0;  // the transform's change stamp as the last step left it
        int count = 0;
        int steps = 0;  // steps seen since it was listed or last moved outside a step (2 is enough)
        bool corrected = false;
        Matrix4x4 correction = Matrix4x4::Identity();
    };

    void RemoveAt(std::size_t index);

    World& world;
    std::vector<Entry> entries;
    std::size_t roomKept = 0;
    float alpha = 1.0f;
    std::size_t corrections = 0;  // entries corrected by the last Prepare
};

}  // namespace engine
