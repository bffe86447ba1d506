#pragma once

#include "core/XOLBounds.h"
#include "core/XOLMatrix4x4.h"
#include "core/XOLVector3.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Mesh;
}
namespace XOL::Racing {
class TrackBranch;
}

// A flat piece of road, straight or a circular arc, placed inside a road block. Every point of its surface
// has two local coordinates: longitudinal 0 -> 1 from its start edge to its end edge and transversal -1 -> +1
// from its left edge to its right edge. Its local frame has the origin in the middle of the start edge, +z
// along the road, +x to the right and +y up. Its object also carries a LevelObject of category "tokens".
// Tokens link to the tokens before and after them; a track branch strings them into one run.
class Token final : public engine::Component {
public:
    enum class TokenType : std::int32_t { Rect = 0, Curve = 1 };

    static constexpr int kMaxMeshSegments = 4096;  // CreateMesh refuses more: the mesh would be absurd

    Token();
    /// A copy (a block instance) is a token of its own, with a fresh id and no branch.
    Token(const Token& other);

    // Scene settings.
    TokenType type = TokenType::Rect;
    float lengthOrRadius = 0.0f;  // a straight token's length; a curve's radius along its centre line
    float width = 0.0f;           // full width of the road surface
    float arcAngle = 0.0f;        // degrees swept by a curve
    float curveDir = 1.0f;        // +1: the arc's centre lies to the left of the road; -1: to the right
    std::vector<engine::Handle<Token>> prevLinks;
    std::vector<engine::Handle<Token>> nextLinks;

    // Messages.
    /// From its level object once filed: the level object's box becomes the token's bounds.
    void OnInit();
    /// From the road builder when the block moves: the cached matrices follow the transform, and the token's
    /// box follows too (a token not yet indexed is filed), so the index never points at the place the block
    /// left.
    void OnMove();
    /// From the road builder when the block leaves the road: the token belongs to no branch and leaves the
    /// index, so neither a branch nor a query hands out a token that is not on the road.
    void OnPopFromTrack();
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnInit", &Token::OnInit>, engine::Answer<"OnMove", &Token::OnMove>,
                        engine::Answer<"OnPopFromTrack", &Token::OnPopFromTrack>>{};

    void Awake() override;

    // Identity and branch.
    static inline int uniqueIdCounter = 0;  // the id the next token gets
    [[nodiscard]] int UniqueId() const { return uniqueId; }
    [[nodiscard]] bool IsTrackToken() const { return trackBranchIndex != -1; }
    /// The branch it was last added to, or null once that branch is gone.
    [[nodiscard]] XOL::Racing::TrackBranch* TrackBranch() const;
    [[nodiscard]] int TrackBranchIndex() const { return trackBranchIndex; }
    void LinkToTrack(std::weak_ptr<XOL::Racing::TrackBranch> branch, int index);

    // Shape.
    /// A straight token's length; a curve's arc length along its centre line; 0 for another type.
    [[nodiscard]] float Length() const;
    /// Changes the length (a curve keeps its radius and changes its angle).
    void SetLength(float value);
    /// The centre of a curve's arc (world space).
    [[nodiscard]] XOL::Math::XOLVector3 Center() const;
    [[nodiscard]] const XOL::Math::XOLMatrix4x4& MatWorld() const { return matWorld; }
    [[nodiscard]] const XOL::Math::XOLMatrix4x4& MatInvWorld() const { return matInvWorld; }

    // Coordinates. A token with no length, width or angle answers 0 on that coordinate instead of dividing.
    void WorldToToken(XOL::Math::XOLVector3 worldPos, float& longitudinal, float& trasversal) const;
    void TokenToWorld(float longitudinal, float trasversal, XOL::Math::XOLVector3& pos,
                      XOL::Math::XOLVector3& tang) const;
    /// The world box of the surface, flat at y 0; an inverted empty box for an unknown type.
    [[nodiscard]] XOL::Math::XOLBounds ComputeBounds() const;

    // Scene-building tools.
    /// The road surface in the token's local space: two vertices per cross-section (transversal -1 and +1),
    /// numSegments + 1 cross-sections, u across (0 left, 1 right) and v the distance along divided by the
    /// width. With `append` the triangles join the mesh's own.
    void CreateMesh(int numSegments, engine::Mesh& mesh, bool append) const;
    /// Child objects with box colliders along both edges: walls `wallsHeight` high and `depth` thick, set
    /// `trasversalOffset` outward from the edges.
    void CreateBoxColliders(int numSegments, float trasversalOffset, float wallsHeight, float depth);

    XOL::Math::XOLMatrix4x4 matWorld = XOL::Math::XOLMatrix4x4::identity;     // local to world, cached
    XOL::Math::XOLMatrix4x4 matInvWorld = XOL::Math::XOLMatrix4x4::identity;  // its rigid inverse

private:
    void CacheMatrices();

    int uniqueId = 0;
    std::weak_ptr<XOL::Racing::TrackBranch> trackBranch;
    int trackBranchIndex = -1;
};
