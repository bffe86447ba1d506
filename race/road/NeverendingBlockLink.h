#pragma once

#include "race/road/NeverendingTrackTypes.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

#include <memory>
#include <vector>

class NeverendingBlock;
class Token;

// A link point of a road block: its entry, or one of its exits. An exit may restrict the blocks that follow
// it (a non-empty white list allows only those; otherwise the black list forbids some), and knows the first
// token of the road behind it and the branch growing from it.
class NeverendingBlockLink final : public engine::Component {
public:
    NeverendingBlockLink() = default;
    NeverendingBlockLink(const NeverendingBlockLink&) = default;

    // Scene settings: block templates, compared by id.
    std::vector<engine::Handle<NeverendingBlock>> blackList;
    std::vector<engine::Handle<NeverendingBlock>> whiteList;
    engine::Handle<Token> firstBranchToken;

    NeverendingTrackTypes::BranchRef branch;  // run time: the branch growing from this exit

    /// The block left the road: no branch grows from here any more.
    void OnPopFromTrack() { branch.Reset(); }
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnPopFromTrack", &NeverendingBlockLink::OnPopFromTrack>>{};

    /// Whether a block of this id may follow this exit.
    [[nodiscard]] bool Allows(int blockId) const;
};
