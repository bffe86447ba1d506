#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <memory>
#include <vector>

class Token;
class Track;
namespace XOL::Racing {
class TrackBranch;
}

// One stretch of a lap circuit between two tokens, child of the circuit's Track: its tokens strung into a
// track branch, and the stretches before and after it, so a circuit with alternative ways can be walked.
class BranchNode final : public engine::Component {
public:
    BranchNode();
    BranchNode(const BranchNode& other);

    // Scene settings.
    int mask = -1;
    engine::Handle<Token> startToken;
    engine::Handle<Token> endToken;

    void Awake() override;
    /// Links the stretches: those whose branches hold the start token's previous tokens and the end token's
    /// next tokens, in link order.
    void Initialize();

    [[nodiscard]] const std::shared_ptr<XOL::Racing::TrackBranch>& Branch() const { return branch; }
    [[nodiscard]] bool NoThrough() const { return noThrough; }
    [[nodiscard]] bool Loop() const { return loop; }
    [[nodiscard]] const std::vector<engine::Handle<BranchNode>>& PrevLinks() const { return prevLinks; }
    [[nodiscard]] const std::vector<engine::Handle<BranchNode>>& NextLinks() const { return nextLinks; }
    [[nodiscard]] Track* GetTrack() const { return track.Get(); }

private:
    engine::Handle<Track> track;
    std::shared_ptr<XOL::Racing::TrackBranch> branch;
    bool noThrough = false;
    bool loop = false;
    std::vector<engine::Handle<BranchNode>> prevLinks;
    std::vector<engine::Handle<BranchNode>> nextLinks;
};
