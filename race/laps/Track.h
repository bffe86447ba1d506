#pragma once

#include "core/XOLVector3.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

#include <map>
#include <memory>
#include <vector>

class BranchNode;
class Token;
namespace XOL::Racing {
class TrackBranch;
}

// A closed lap circuit made of fixed road blocks: its stretches (BranchNode children), the starting grid,
// and, once built, the branches' start distances scaled so that alternative ways between two stretches are
// equally long. A distance along the circuit turns into a world position with EvaluateAt.
class Track final : public engine::Component {
public:
    Track() = default;
    Track(const Track& other);

    // Scene settings.
    std::vector<engine::Handle<engine::Object>> startTransforms;  // the starting grid's places

    void Awake() override;
    /// Finds the token under each starting place, links the stretches, scales alternative ways to the
    /// longest one, and measures the start offsets and the circuit's length.
    void Build();

    [[nodiscard]] float Length() const { return maxLength; }
    [[nodiscard]] float GetStartOffset(int index = 0) const;
    [[nodiscard]] std::shared_ptr<XOL::Racing::TrackBranch> GetRootBranch(int index = 0) const;
    [[nodiscard]] BranchNode* GetNodeFromBranch(const XOL::Racing::TrackBranch* branch) const;
    /// The token at `trackPos` along the circuit from the first start place (wrapped once into the
    /// circuit's length), searching the stretches reachable from `firstBranch` through branches that share
    /// a bit with `mask`; none, with zero vectors, when no stretch holds it.
    Token* EvaluateAt(const XOL::Racing::TrackBranch* firstBranch, float trackPos, float trasversal, int mask,
                      XOL::Math::XOLVector3& pos, XOL::Math::XOLVector3& tang) const;

    [[nodiscard]] const std::vector<engine::Handle<Token>>& StartTokens() const { return startTokens; }

private:
    std::vector<engine::Handle<Token>> startTokens;
    std::vector<float> startOffsets;
    std::vector<std::shared_ptr<XOL::Racing::TrackBranch>> rootBranches;
    float maxLength = 0.0f;
    std::map<const XOL::Racing::TrackBranch*, engine::Handle<BranchNode>> branchNodes;
};
