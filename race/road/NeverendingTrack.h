#pragma once

#include "race/road/NeverendingBlocksBuilder.h"

#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

#include <vector>

class NeverendingBlock;
class NeverendingTutorial;

// The framework's earlier endless builder: the same block cache, weighted choice, placing, forks and relax
// sections over one list of blocks, without ambients; while its tutorial is active the tutorial dictates
// the blocks and learns where each one was placed. The game's own road is NeverendingTrackModified.
class NeverendingTrack final : public NeverendingBlocksBuilder {
public:
    NeverendingTrack();
    NeverendingTrack(const NeverendingTrack& other);

    // Scene settings.
    std::vector<engine::Handle<NeverendingBlock>> blockTemplates;  // the builder's `blocks`
    engine::Handle<NeverendingTutorial> ctrlTutorial;

    // Messages.
    void OnStartGame() { StartBuilding(); }
    void OnGameover();
    void OnTutorialEnd();
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnStartGame", &NeverendingTrack::OnStartGame>,
                        engine::Answer<"OnGameover", &NeverendingTrack::OnGameover>,
                        engine::Answer<"OnTutorialEnd", &NeverendingTrack::OnTutorialEnd>>{};

    void Awake() override;
    void OnDestroy() override;

    [[nodiscard]] static NeverendingTrack* Instance();

protected:
    int ChooseBlockId(int openBranchIndex, int linkIndex) override;
    void OnBlockPushed(BlockNode& node) override;

private:
    static inline engine::Handle<NeverendingTrack> instance;

    [[nodiscard]] NeverendingTutorial* ActiveTutorial() const;
};
