#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NeverendingBlockLink;
class Token;
namespace XOL::Racing {
class TrackBranch;
}

// Where a block gets the track branches behind a fork's exits: the builder hands out reused ones, so a fork
// allocates nothing once the road has run for a while.
class TrackBranchSource {
public:
    virtual ~TrackBranchSource() = default;
    /// An empty branch (length 0, no tokens, start 0, mask -1, scale 1).
    virtual std::shared_ptr<XOL::Racing::TrackBranch> NewTrackBranch();
};

// A prepared piece of road with its scenery, placed end to end with others by the road builder. Link 0 is
// its entry point, links 1..n its exits; its tokens run from `firstToken`. Only the scenery of one of its
// layers (chosen by difficulty when it is placed) is shown. Templates are copied into a cache of instances
// that the builder takes, places, and frees again behind the car.
class NeverendingBlock : public engine::Component {
public:
    enum class Frequency : std::int32_t { Lowest = 0, Low = 1, Medium = 2, High = 3, Highest = 4 };
    enum class CacheSize : std::int32_t { Small = 0, Medium = 1, Big = 2 };

    struct Layer {
        std::string name;  // a name containing "Relax" marks the layer of relax sections
        float perc = 0.0f;  // not read
        int diffMin = 0;
        int diffMax = 100;
    };

    NeverendingBlock() = default;
    NeverendingBlock(const NeverendingBlock&) = default;

    // Scene settings.
    std::vector<engine::Handle<NeverendingBlockLink>> links;  // 0: entry; 1..n: exits
    engine::Handle<Token> firstToken;
    Frequency frequency = Frequency::Medium;
    CacheSize cacheSize = CacheSize::Small;
    bool excludeFromRelax = false;
    std::vector<Layer> layers;

    // Run time.
    bool used = false;     // taken: on the road, or held to be placed
    int id = -1;           // the block id: its template's index in the builder
    bool toDelete = false;  // the car has passed it
    int activeLayer = -1;   // the layer shown; -1: none
    std::vector<float> endTrackPositions;  // per exit: the track distance at the end of the road behind it

    void Awake() override;

    /// Placed again: no longer behind the car.
    void OnMove();
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnMove", &NeverendingBlock::OnMove>>{};

    [[nodiscard]] const std::vector<Layer>& Layers() const { return layers; }
    /// Adds the block's tokens to the branch; at a fork, the tokens behind each exit go to a new branch each,
    /// returned in the order of the fork token's next links (none for a block without a fork).
    std::vector<std::shared_ptr<XOL::Racing::TrackBranch>> AddToBranch(
        const std::shared_ptr<XOL::Racing::TrackBranch>& startBranch);
    /// The same, with the new branches from `source` into `newBranches` (emptied first).
    virtual void AddToBranch(const std::shared_ptr<XOL::Racing::TrackBranch>& startBranch, TrackBranchSource& source,
                             std::vector<std::shared_ptr<XOL::Racing::TrackBranch>>& newBranches);
    /// Adds tokens from `token` on: the walk ends at a token without next links (added) or at a fork, where
    /// each next link starts a new branch appended to `newBranches`.
    void FillBranch(Token* token, const std::shared_ptr<XOL::Racing::TrackBranch>& branch,
                    std::vector<std::shared_ptr<XOL::Racing::TrackBranch>>& newBranches) const;
    void FillBranch(Token* token, const std::shared_ptr<XOL::Racing::TrackBranch>& branch, TrackBranchSource& source,
                    std::vector<std::shared_ptr<XOL::Racing::TrackBranch>>& newBranches) const;
    /// 0 for an exit the block does not have.
    [[nodiscard]] float GetEndTrackPosition(int exitIndex) const;
    /// The largest of 0 and every exit's end position.
    [[nodiscard]] float GetMaxEndTrackPosition() const;
    [[nodiscard]] int GetDifficultyMin() const;
    [[nodiscard]] int GetDifficultyMax() const;
    /// False for a layer the block does not have.
    [[nodiscard]] bool IsDifficultyInRange(int layerIndex, int difficulty) const;
    /// Some layer not named "Relax" covers the difficulty.
    [[nodiscard]] bool IsDifficultyInRange(int difficulty) const;
    [[nodiscard]] static bool IsRelaxLayer(const Layer& layer);
};
