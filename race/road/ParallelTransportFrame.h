#pragma once

#include "core/Curve.h"
#include "core/XOLMatrix4x4.h"
#include "core/XOLVector3.h"

#include "engine/animation/AnimationCurve.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/math/Vector2.h"

#include <stack>
#include <vector>

namespace engine {
class Mesh;
}
class PTFPoint;

// A frame carried along a curve without twisting (parallel transport), for sweeping road and rail meshes
// along a circuit: each step turns the frame by the least rotation that keeps its forward axis on the
// curve's tangent, and on level stretches levels its side axis back towards the horizontal. A roll curve
// adds a bank along the way. Scene-building tooling; the game's road does not use it.
class ParallelTransportFrame final : public engine::Component {
public:
    struct State {
        float space = 0.0f;
        XOL::Math::XOLMatrix4x4 frame;
        XOL::Math::XOLVector3 tangent;
        XOL::Math::XOLMatrix4x4 final;
    };

    ParallelTransportFrame() = default;
    ParallelTransportFrame(const ParallelTransportFrame& other);

    // Scene settings.
    std::vector<engine::Handle<PTFPoint>> points;
    XOL::Math::Curve::Interpolation curveIntType = XOL::Math::Curve::Interpolation::CatmullRom;
    bool curveIsClosed = false;
    engine::AnimationCurve data;  // roll, in quarter turns, over the curve's length from 0 to 1

    void Awake() override;

    [[nodiscard]] const XOL::Math::Curve& Curve() const { return curve; }
    [[nodiscard]] XOL::Math::Curve& Curve() { return curve; }
    [[nodiscard]] float Space() const { return prevSpace; }
    /// The frame with its roll.
    [[nodiscard]] const XOL::Math::XOLMatrix4x4& Frame() const { return finalFrame; }

    /// Back to the curve's start.
    void Reset();
    /// Moves `space` further along; below the float epsilon nothing moves.
    XOL::Math::Curve::Evaluation Step(float space, float smoothMult = 5.0f, float rotThreshold = 0.001f);
    /// From the start to `space` in steps of at most `spaceStep` (one step when spaceStep is not positive).
    void ResetAtSpace(float spaceStep, float space, float maxError = 0.001f);
    /// From the start to `space` in one step.
    void ResetAtSpaceFast(float space);
    /// From where it is to `space` in steps of at most `spaceStep` (backwards by starting over).
    void MoveToSpace(float spaceStep, float space);
    /// `relSpace` further in steps of at most `spaceStep`.
    void StepForward(float spaceStep, float relSpace, float maxError = 0.001f);
    void PushState();
    void PopState();

    /// Sweeps a profile (points in the frame's x-y plane, with u coordinates) `relSpace` along from here into
    /// the mesh (appending), in the space `invWorld` maps to; v is the distance along.
    void Extrude(engine::Mesh& mesh, const XOL::Math::XOLMatrix4x4& invWorld, const std::vector<engine::Vector2>& profile,
                 const std::vector<float>& uvs, bool closeFigure, float spaceStep, float relSpace, float maxError = 0.001f);
    /// Lays copies of a base mesh every `spaceStep` for `relSpace` from here (appending); `orient` turns each
    /// copy with the frame, else it is only moved; `skipLast` leaves the last copy out.
    void DuplicateMerge(engine::Mesh& mesh, const XOL::Math::XOLMatrix4x4& invWorld, const engine::Mesh& baseMesh,
                        bool orient, bool skipLast, float spaceStep, float relSpace, float maxError = 0.001f);

private:
    void UpdateFinal();

    XOL::Math::Curve curve;
    float prevSpace = 0.0f;
    XOL::Math::XOLMatrix4x4 prevFrame = XOL::Math::XOLMatrix4x4::identity;
    XOL::Math::XOLVector3 prevTangent = XOL::Math::XOLVector3::forward;
    XOL::Math::XOLMatrix4x4 finalFrame = XOL::Math::XOLMatrix4x4::identity;
    std::stack<State> statesStack;
};
