/*
 * Converts between world positions and a road piece's own along/across coordinates, for straight
 * pieces and circular arcs. The bounds, the mesh and the wall colliders get their points from the
 * same cached matrix pair, and for arcs from the same forward mapping, so they agree on the shape.
 * That pair is a snapshot of the transform, taken on waking and on each move message, so results
 * stay at the old place until one of these runs. Move and removal messages also keep the level
 * index and the branch link in step with where the piece is.
 */
#include "race/road/Token.h"

#include "race/level/LevelObject.h"
#include "race/road/TrackBranch.h"

#include "core/XOLMath.h"
#include "core/XOLQuaternion.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using XOL::Math::XOLBounds;
using XOL::Math::XOLMath;
using XOL::Math::XOLMatrix4x4;
using XOL::Math::XOLQuaternion;
using XOL::Math::XOLVector3;

namespace {

// Drops the height, so that a point above or below the road still gives the arc's true angle and
// radius.
XOLVector3 Flatten(XOLVector3 v) { return v - XOLVector3::up * XOLVector3::Dot(v, XOLVector3::up); }

// Degrees between two directions. The arc-cosine of their dot product loses most of its precision near 0,
// exactly where a car starts a curve; the arc-tangent of sine over cosine keeps it.
float AngleBetween(XOLVector3 a, XOLVector3 b) {
    // The cross product's length is never negative, so the result lies in 0 to 180 and does not
    // tell left from right; WorldToToken takes the side from a separate sign.
    return std::atan2(XOLVector3::Cross(a, b).magnitude(), XOLVector3::Dot(a, b)) * XOLMath::ToDegrees;
}

}  // namespace

Token::Token() : uniqueId(uniqueIdCounter++) {}

// The branch link is left at its defaults, so a copy starts off the track. The copied matrices
// still describe the source's place until Awake or OnMove refreshes them.
Token::Token(const Token& other)
    : Component(other),
      type(other.type),
      lengthOrRadius(other.lengthOrRadius),
      width(other.width),
      arcAngle(other.arcAngle),
      curveDir(other.curveDir),
      prevLinks(other.prevLinks),
      nextLinks(other.nextLinks),
      matWorld(other.matWorld),
      matInvWorld(other.matInvWorld),
      uniqueId(uniqueIdCounter++) {}

void Token::Awake() { CacheMatrices(); }

void Token::CacheMatrices() {
    matWorld = XOLMatrix4x4::FromEngine(GetTransform().LocalToWorld());
    // A rigid inverse undoes only rotation and translation, so the conversions rely on a transform
    // without scale.
    matInvWorld = matWorld.inverseFast();
}

void Token::OnInit() {
    if (LevelObject* level = GetComponent<LevelObject>()) {
        level->SetBounds(ComputeBounds());
    }
}

void Token::OnMove() {
    // Must come first: ComputeBounds reads matWorld and would otherwise box the place the block
    // just left.
    CacheMatrices();
    LevelObject* level = GetComponent<LevelObject>();
    if (level == nullptr) {
        return;
    }
    if (level->Cell() != nullptr) {
        level->SetBounds(ComputeBounds());
    } else {
        level->Initialize();  // a block copied after the index was built files its tokens when first placed
    }
}

void Token::OnPopFromTrack() {
    // Done before looking for the level object, so the token leaves its branch even when it has
    // none.
    LinkToTrack({}, -1);
    if (LevelObject* level = GetComponent<LevelObject>()) {
        level->RemoveFromIndex();
    }
}

// The temporary lock ends with this statement, so the returned pointer does not keep the branch
// alive. Once the branch is gone this answers null, while IsTrackToken stays true until
// LinkToTrack resets the index.
XOL::Racing::TrackBranch* Token::TrackBranch() const { return trackBranch.lock().get(); }

void Token::LinkToTrack(std::weak_ptr<XOL::Racing::TrackBranch> branch, int index) {
    trackBranch = std::move(branch);
    trackBranchIndex = index;
}

float Token::Length() const {
    switch (type) {
        case TokenType::Rect:
            return lengthOrRadius;
        case TokenType::Curve:
            // For example, 90 degrees at radius 20 give 1.571 * 20, about 31.4.
            return arcAngle * XOLMath::ToRadians * lengthOrRadius;
    }
    return 0.0f;
}

void Token::SetLength(float value) {
    switch (type) {
        case TokenType::Rect:
            lengthOrRadius = value;
            break;
        case TokenType::Curve:
            // With no radius no angle can produce a length, so the angle stays as it was instead
            // of being divided by 0.
            if (lengthOrRadius != 0.0f) {
                arcAngle = value / (lengthOrRadius * XOLMath::ToRadians);
            }
            break;
    }
}

XOLVector3 Token::Center() const {
    // Meaningful for curves only, since a straight token keeps its length in the same field. With
    // radius 20 and curveDir 1 the centre lies 20 units towards -x.
    return matWorld.position() - matWorld.xAxis() * (lengthOrRadius * curveDir);
}

void Token::WorldToToken(XOLVector3 worldPos, float& longitudinal, float& trasversal) const {
    longitudinal = 0.0f;
    trasversal = 0.0f;
    switch (type) {
        case TokenType::Rect: {
            // Neither coordinate is clamped: on a token 40 long and 10 wide, local z 50 gives 1.25
            // and local x -10 gives -2, so callers can tell that a point lies outside.
            const XOLVector3 l = matInvWorld.MultiplyPoint3x4(worldPos);
            longitudinal = lengthOrRadius != 0.0f ? l.z / lengthOrRadius : 0.0f;
            trasversal = width != 0.0f ? 2.0f * l.x / width : 0.0f;
            return;
        }
        case TokenType::Curve: {
            const XOLVector3 c = Center();
            const XOLVector3 a = Flatten(matWorld.position() - c);
            const XOLVector3 b = Flatten(worldPos - c);
            // Going forward on a left-hand curve (curveDir 1) makes this sign -1, and on a
            // right-hand curve +1. A sign equal to curveDir therefore means the point lies behind
            // the start edge, and the coordinate turns negative.
            const float s = XOLMath::Sign(XOLVector3::Dot(XOLVector3::up, XOLVector3::Cross(a, b)));
            if (arcAngle != 0.0f) {
                longitudinal = AngleBetween(a, b) / arcAngle;
                if (s == curveDir) {
                    longitudinal = -longitudinal;
                }
            }
            // On a left-hand curve the right edge is the outer one, on a right-hand curve the
            // inner one, hence the factor curveDir. With radius 20 and width 10, a distance of 25
            // from the centre gives +1 for curveDir 1 and -1 for curveDir -1.
            trasversal = width != 0.0f ? curveDir * 2.0f * (b.magnitude() - lengthOrRadius) / width : 0.0f;
            return;
        }
    }
}

void Token::TokenToWorld(float longitudinal, float trasversal, XOLVector3& pos, XOLVector3& tang) const {
    switch (type) {
        case TokenType::Rect: {
            const XOLVector3 local =
                XOLVector3::right * (width * trasversal * 0.5f) + XOLVector3::forward * (lengthOrRadius * longitudinal);
            pos = matWorld.MultiplyPoint3x4(local);
            tang = matWorld.MultiplyVector(XOLVector3::forward);
            return;
        }
        case TokenType::Curve: {
            // k is the arc's centre in local space and q the arm from it to the point on the start
            // edge; turning q about the centre sweeps it along the road. For radius 20, width 10,
            // curveDir 1 and the right edge, k is -20 and q is 25, so the sweep starts at x = 5.
            const XOLVector3 k = XOLVector3::right * (-curveDir * lengthOrRadius);
            const XOLVector3 q = XOLVector3::right * (width * trasversal * 0.5f + curveDir * lengthOrRadius);
            const XOLQuaternion turn = XOLQuaternion::AngleAxis(-curveDir * arcAngle * longitudinal, XOLVector3::up);
            pos = matWorld.MultiplyPoint3x4(k + turn.Rotate(q));
            tang = matWorld.MultiplyVector(turn.Rotate(XOLVector3::forward));
            return;
        }
    }
    pos = XOLVector3::zero;
    tang = XOLVector3::zero;
}

XOLBounds Token::ComputeBounds() const {
    XOLBounds box;
    switch (type) {
        case TokenType::Rect: {
            const float h = width * 0.5f;
            box.Reset();
            for (const XOLVector3 corner : {XOLVector3{-h, 0, 0}, XOLVector3{h, 0, 0}, XOLVector3{-h, 0, lengthOrRadius},
                                            XOLVector3{h, 0, lengthOrRadius}}) {
                box.Encapsulate(matWorld.MultiplyPoint3x4(corner));
            }
            break;
        }
        case TokenType::Curve: {
            box.Reset();
            XOLVector3 pos;
            XOLVector3 tang;
            const auto add = [&](float t) {
                TokenToWorld(t, -1.0f, pos, tang);
                box.Encapsulate(pos);
                TokenToWorld(t, 1.0f, pos, tang);
                box.Encapsulate(pos);
            };
            add(0.0f);
            add(1.0f);
            // The arc's extremes in x and z lie where its radius points along a world axis: the radius turns
            // by curveDir x arcAngle x t degrees from its start direction.
            const float sweep = curveDir * arcAngle;
            // The loop below divides by the sweep; an arc with practically none is already covered
            // by its two ends.
            if (std::fabs(sweep) > XOLMath::Epsilon) {
                const XOLVector3 a = Flatten(matWorld.position() - Center());
                const float start = std::atan2(a.z, a.x) * XOLMath::ToDegrees;
                const float lo = std::min(start, start + sweep);
                const float hi = std::max(start, start + sweep);
                // Visits the multiples of 90 degrees inside the sweep: from 30 with a sweep of 90,
                // only 90 qualifies, at t = 60 / 90 = 0.667. The cap of 8 steps bounds the loop
                // for huge angles and loses nothing, as four successive steps already meet every
                // axis direction.
                for (float k = std::ceil(lo / 90.0f); k * 90.0f < hi && k - std::ceil(lo / 90.0f) < 8.0f; k += 1.0f) {
                    add((k * 90.0f - start) / sweep);
                }
            }
            break;
        }
        default:
            box.min = {std::numeric_limits<float>::max(), 0.0f, std::numeric_limits<float>::max()};
            box.max = {-std::numeric_limits<float>::max(), 0.0f, -std::numeric_limits<float>::max()};
            return box;
    }
    box.min.y = 0.0f;
    box.max.y = 0.0f;
    return box;
}

void Token::CreateMesh(int numSegments, engine::Mesh& mesh, bool append) const {
    // At least one segment is needed, because t below divides by this count.
    numSegments = std::clamp(numSegments, 1, kMaxMeshSegments);
    std::vector<engine::Mesh::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    if (append) {
        vertices = mesh.Vertices();
        indices = mesh.Indices();
    }
    // New indices count from here, so appended triangles use their own vertices and not those
    // already in the mesh.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const float length = Length();
    const XOLMatrix4x4 toLocal = matInvWorld;
    for (int s = 0; s <= numSegments; ++s) {
        const float t = static_cast<float>(s) / static_cast<float>(numSegments);
        for (const float side : {-1.0f, 1.0f}) {
            XOLVector3 pos;
            XOLVector3 tang;
            TokenToWorld(t, side, pos, tang);
            engine::Mesh::Vertex v;
            v.position = toLocal.MultiplyPoint3x4(pos).ToEngine();
            v.normal = {0.0f, 1.0f, 0.0f};
            // Dividing by the width keeps the texture's proportions: a road 40 long and 10 wide
            // runs v from 0 to 4.
            v.uv = {side < 0.0f ? 0.0f : 1.0f, width > 0.0f ? t * length / width : 0.0f};
            vertices.push_back(v);
        }
    }
    for (int s = 0; s < numSegments; ++s) {
        // Each cross-section adds a left and then a right vertex, so i and i + 1 are the segment's
        // start and i + 2 and i + 3 its end. With base 0, segment 1 yields 2, 4, 3 and 3, 4, 5.
        const std::uint32_t i = base + static_cast<std::uint32_t>(s) * 2u;
        // Left-start, left-end, right-start and right-start, left-end, right-end: both face +y.
        indices.insert(indices.end(), {i, i + 2, i + 1, i + 1, i + 2, i + 3});
    }
    mesh.Set(std::move(vertices), std::move(indices));
}

void Token::CreateBoxColliders(int numSegments, float trasversalOffset, float wallsHeight, float depth) {
    numSegments = std::clamp(numSegments, 1, kMaxMeshSegments);
    engine::World& world = GetObject().GetWorld();
    const XOLMatrix4x4 toLocal = matInvWorld;
    // With width 10, offset 1 and depth 0.5, across becomes 1.25, which is 6.25 from the centre
    // line: 5 to the edge, 1 of offset and half the depth.
    for (const float side : {-1.0f, 1.0f}) {
        // The walls stand outside the road: offset and half their depth beyond each edge.
        const float across = side * (1.0f + 2.0f * (trasversalOffset + depth * 0.5f) / std::max(width, 1e-3f));
        for (int s = 0; s < numSegments; ++s) {
            const float t0 = static_cast<float>(s) / static_cast<float>(numSegments);
            const float t1 = static_cast<float>(s + 1) / static_cast<float>(numSegments);
            XOLVector3 p0;
            XOLVector3 p1;
            XOLVector3 tang;
            TokenToWorld(t0, across, p0, tang);
            TokenToWorld(t1, across, p1, tang);
            const XOLVector3 a = toLocal.MultiplyPoint3x4(p0);
            const XOLVector3 b = toLocal.MultiplyPoint3x4(p1);
            // Walls are children of this object, hence the local end points. Both sides use the
            // same names, so a name alone does not identify one wall, and a second call adds
            // another set.
            engine::Object& wall = world.CreateObject("Wall" + std::to_string(s), &GetObject());
            wall.GetTransform().SetLocalPosition(((a + b) * 0.5f + XOLVector3::up * (wallsHeight * 0.5f)).ToEngine());
            // Turns the wall's z axis along the straight chord between the two points, which is
            // why the box's z size is their distance; on a curve, more segments follow the arc
            // more closely.
            wall.GetTransform().SetLocalRotation(XOLQuaternion::LookRotation(b - a).ToEngine());
            wall.AddComponent<engine::BoxCollider>(engine::Vector3{depth, wallsHeight, XOLVector3::Distance(a, b)});
        }
    }
}
