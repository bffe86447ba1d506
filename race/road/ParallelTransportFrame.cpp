/*
 * Carries a coordinate frame along a curve by distance, turning it only as far as the tangent
 * turns, and builds mesh geometry from it. Awake builds the curve and Reset puts the frame at its
 * start; Step then moves it, and UpdateFinal derives finalFrame by adding the roll from data.
 * Extrude and DuplicateMerge read finalFrame and advance the same shared state, so they begin
 * where the frame stands and leave it further on. PushState and PopState let a caller return to an
 * earlier place.
 */
#include "race/road/ParallelTransportFrame.h"

#include "race/road/PTFPoint.h"

#include "core/XOLMath.h"
#include "core/XOLQuaternion.h"

#include "engine/render/Mesh.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

using XOL::Math::Curve;
using XOL::Math::XOLMath;
using XOL::Math::XOLMatrix4x4;
using XOL::Math::XOLQuaternion;
using XOL::Math::XOLVector3;

namespace {

constexpr int kMaxSteps = 100000;  // a tiny step over a long curve must still end

// A pure turn without offset or scaling. Callers append it to a frame, so the axis is given in
// that frame's own coordinates.
XOLMatrix4x4 Rotation(float degrees, XOLVector3 axis) {
    return XOLMatrix4x4::TRS(XOLVector3::zero, XOLQuaternion::AngleAxis(degrees, axis), XOLVector3::one);
}

}  // namespace

// The curve, the frame and the saved states are left out; Awake builds the curve and frame anew
// from the copied settings.
ParallelTransportFrame::ParallelTransportFrame(const ParallelTransportFrame& other)
    : Component(other), points(other.points), curveIntType(other.curveIntType), curveIsClosed(other.curveIsClosed),
      data(other.data) {}

void ParallelTransportFrame::Awake() {
    curve = XOL::Math::Curve(curveIntType, curveIsClosed);
    for (const auto& handle : points) {
        if (const PTFPoint* p = handle.Get()) {
            // Read from the transform and not from the point's own position field, which is filled
            // only when the point wakes; the waking order thus does not matter.
            curve.Add(XOLVector3::FromEngine(p->GetTransform().Position()));
        }
    }
    Reset();
}

void ParallelTransportFrame::UpdateFinal() {
    // The roll is looked up by the share of the curve covered: distance 25 of 100 reads data at
    // 0.25, and a value of 0.5 there rolls the frame by 45 degrees.
    const float at = curve.Length() > 0.0f ? prevSpace / curve.Length() : 0.0f;
    finalFrame = prevFrame;
    // The roll goes into finalFrame only. In prevFrame it would add up from step to step.
    finalFrame.Append(Rotation(90.0f * data.Evaluate(at), XOLVector3::forward));
}

void ParallelTransportFrame::Reset() {
    prevSpace = 0.0f;
    const Curve::Evaluation e = curve.EvaluateAtSpace(0.0f);
    const XOLVector3 t = e.f1.normalized();
    // The start frame stands upright: a tangent of (0, 0, 1) gives the side axis (1, 0, 0) and,
    // from the next line, the up axis (0, 1, 0).
    const XOLVector3 x = XOLVector3::Cross(XOLVector3::up, t).normalized();
    const XOLVector3 y = XOLVector3::Cross(t, x).normalized();
    prevFrame = XOLMatrix4x4::identity;
    prevFrame.SetXAxis(x);
    prevFrame.SetYAxis(y);
    prevFrame.SetZAxis(t);
    prevFrame.SetPosition(e.f0);
    prevTangent = t;
    UpdateFinal();
}

Curve::Evaluation ParallelTransportFrame::Step(float space, float smoothMult, float rotThreshold) {
    // Zero, tiny and negative distances leave the frame where it is, so Step never moves
    // backwards.
    if (space < XOLMath::Epsilon) {
        return curve.EvaluateAtSpace(prevSpace);
    }
    prevSpace = std::clamp(prevSpace + space, 0.0f, curve.Length());
    const Curve::Evaluation e = curve.EvaluateAtSpace(prevSpace);
    const XOLVector3 t = e.f1.normalized();
    // The smallest turn from the old tangent to the new one: from (0, 0, 1) to (1, 0, 0) it is 90
    // degrees about (0, 1, 0). For unit tangents the axis length is the sine of the angle, which
    // is what rotThreshold is compared with.
    const XOLVector3 axis = XOLVector3::Cross(prevTangent, t);
    const float angle = XOLVector3::Angle(prevTangent, t);
    XOLMatrix4x4 m = prevFrame;
    m.SetPosition(e.f0);
    const XOLMatrix4x4 inv = m.inverseFast();
    if (axis.magnitude() > rotThreshold) {
        // The axis comes from world directions, so inv takes it into the frame's coordinates
        // before the turn is appended.
        m.Append(Rotation(angle, inv.MultiplyVector(axis.normalized())));
    } else if (std::fabs(XOLVector3::Dot(t, XOLVector3::up)) < 0.001f) {
        // On a level stretch the side axis eases back to the horizontal.
        const XOLVector3 x = m.MultiplyVector(XOLVector3::right);
        const XOLVector3 h = XOLVector3{x.x, 0.0f, x.z}.normalized();
        const XOLVector3 a = XOLVector3::Cross(x, h);
        const float theta = XOLVector3::Angle(x, h);
        // A tilt below about 0.57 degrees is left alone, which also avoids normalizing an axis of
        // almost no length.
        if (a.magnitude() > 0.01f) {
            // The share of the tilt removed in this step: distance 0.25 with smoothMult 2 halves
            // it, and the cap at 1 prevents overshooting the horizontal.
            const float k = std::min(1.0f, space * smoothMult);
            m.Append(Rotation(theta * k, inv.MultiplyVector(a.normalized())));
        }
    }
    prevFrame = m;
    prevTangent = t;
    UpdateFinal();
    return e;
}

void ParallelTransportFrame::ResetAtSpace(float spaceStep, float space, float /*maxError*/) {
    Reset();
    StepForward(spaceStep, space);
}

// Gets there in a single step, so the position matches a stepped walk, but the frame turns only by
// the difference between the first and last tangents.
void ParallelTransportFrame::ResetAtSpaceFast(float space) {
    Reset();
    Step(space);
}

void ParallelTransportFrame::MoveToSpace(float spaceStep, float space) {
    // Steps only go forward, so a target behind the frame is reached from the curve's start: from
    // 30 to 10 means a reset and a walk of 10.
    if (space < prevSpace) {
        Reset();
    }
    StepForward(spaceStep, space - prevSpace);
}

void ParallelTransportFrame::StepForward(float spaceStep, float relSpace, float /*maxError*/) {
    const float target = std::min(prevSpace + std::max(relSpace, 0.0f), curve.Length());
    if (spaceStep <= 0.0f) {
        Step(target - prevSpace);
        return;
    }
    // The last step is shortened to land on the target: 5 units in steps of 2 go 2, 2, 1. The
    // Epsilon margin matches the distance Step ignores; without it a tiny remainder would keep the
    // loop running to its limit.
    for (int i = 0; prevSpace + XOLMath::Epsilon < target && i < kMaxSteps; ++i) {
        Step(std::min(spaceStep, target - prevSpace));
    }
}

void ParallelTransportFrame::PushState() { statesStack.push({prevSpace, prevFrame, prevTangent, finalFrame}); }

void ParallelTransportFrame::PopState() {
    // A pop without a matching push leaves the frame unchanged.
    if (statesStack.empty()) {
        return;
    }
    const State s = statesStack.top();
    statesStack.pop();
    prevSpace = s.space;
    prevFrame = s.frame;
    prevTangent = s.tangent;
    finalFrame = s.final;
}

void ParallelTransportFrame::Extrude(engine::Mesh& mesh, const XOLMatrix4x4& invWorld,
                                     const std::vector<engine::Vector2>& profile, const std::vector<float>& uvs,
                                     bool closeFigure, float spaceStep, float relSpace, float maxError) {
    if (profile.size() < 2) {
        return;
    }
    // Set at the end replaces the mesh's whole content, so the lists start from what it already
    // holds and the new geometry is added behind.
    std::vector<engine::Mesh::Vertex> vertices = mesh.Vertices();
    std::vector<std::uint32_t> indices = mesh.Indices();
    const float start = prevSpace;
    const float step = spaceStep > 0.0f ? spaceStep : std::max(relSpace, 1.0f);
    const std::size_t n = profile.size();
    std::uint32_t previousRing = 0;
    bool havePrevious = false;
    for (int i = 0; i < kMaxSteps; ++i) {
        const XOLMatrix4x4 toLocal = invWorld * finalFrame;  // the frame first, then into the mesh's space
        const auto ring = static_cast<std::uint32_t>(vertices.size());
        for (std::size_t k = 0; k < n; ++k) {
            engine::Mesh::Vertex v;
            v.position = toLocal.MultiplyPoint3x4(XOLVector3{profile[k].x, profile[k].y, 0.0f}).ToEngine();
            v.normal = toLocal.MultiplyVector(XOLVector3::up).normalized().ToEngine();
            // Without a given value, u is spread evenly over the profile: four points get 0, 1/3,
            // 2/3 and 1. The other coordinate is the distance from where this extrusion began.
            v.uv = {k < uvs.size() ? uvs[k] : static_cast<float>(k) / static_cast<float>(n - 1), prevSpace - start};
            vertices.push_back(v);
        }
        if (havePrevious) {
            // A closed figure has one more segment, from the last point back to the first, which
            // the modulo below provides.
            const std::size_t segments = closeFigure ? n : n - 1;
            for (std::size_t k = 0; k < segments; ++k) {
                const auto a = previousRing + static_cast<std::uint32_t>(k);
                const auto b = previousRing + static_cast<std::uint32_t>((k + 1) % n);
                const auto c = ring + static_cast<std::uint32_t>((k + 1) % n);
                const auto d = ring + static_cast<std::uint32_t>(k);
                // With four points per ring, rings starting at 0 and 4 and k = 0, the triangles
                // are 0, 1, 5 and 0, 5, 4.
                indices.insert(indices.end(), {a, b, c, a, c, d});
            }
        }
        previousRing = ring;
        havePrevious = true;
        // Tested after the ring is added, so the end gets a ring too: length 5 in steps of 2 gives
        // rings at 0, 2, 4 and 5.
        if (prevSpace + XOLMath::Epsilon >= start + relSpace || prevSpace + XOLMath::Epsilon >= curve.Length()) {
            break;
        }
        StepForward(step, std::min(step, start + relSpace - prevSpace), maxError);
    }
    mesh.Set(std::move(vertices), std::move(indices));
}

void ParallelTransportFrame::DuplicateMerge(engine::Mesh& mesh, const XOLMatrix4x4& invWorld, const engine::Mesh& baseMesh,
                                            bool orient, bool skipLast, float spaceStep, float relSpace, float maxError) {
    std::vector<engine::Mesh::Vertex> vertices = mesh.Vertices();
    std::vector<std::uint32_t> indices = mesh.Indices();
    const float start = prevSpace;
    const float step = spaceStep > 0.0f ? spaceStep : std::max(relSpace, 1.0f);
    for (int i = 0; i < kMaxSteps; ++i) {
        // A copy is last when another full step would pass the requested length. Length 10 in
        // steps of 4 places copies at 0, 4 and 8, and skipLast drops the one at 8.
        const bool last = prevSpace + step > start + relSpace + XOLMath::Epsilon || prevSpace + XOLMath::Epsilon >= curve.Length();
        if (!(last && skipLast)) {
            XOLMatrix4x4 place = finalFrame;
            // Without orient a copy only takes the frame's position and keeps the base mesh's own
            // orientation in the world.
            if (!orient) {
                place = XOLMatrix4x4::identity;
                place.SetPosition(finalFrame.position());
            }
            const XOLMatrix4x4 toLocal = invWorld * place;
            const auto base = static_cast<std::uint32_t>(vertices.size());
            for (engine::Mesh::Vertex v : baseMesh.Vertices()) {
                v.position = toLocal.MultiplyPoint3x4(XOLVector3::FromEngine(v.position)).ToEngine();
                v.normal = toLocal.MultiplyVector(XOLVector3::FromEngine(v.normal)).normalized().ToEngine();
                vertices.push_back(v);
            }
            for (const std::uint32_t index : baseMesh.Indices()) {
                // The base mesh counts its vertices from 0, so its indices are shifted to where
                // this copy's vertices begin.
                indices.push_back(base + index);
            }
        }
        if (last) {
            break;
        }
        StepForward(step, step, maxError);
    }
    mesh.Set(std::move(vertices), std::move(indices));
}
