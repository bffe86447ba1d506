#pragma once

#include "race/road/NeverendingBlock.h"
#include "race/road/NeverendingTrackTypes.h"
#include "race/road/RoadRandom.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string_view>
#include <vector>

class NeverendingBlock;
class NeverendingBlockLink;
class NeverendingPlayer;

// What the two endless road builders share: a cache of block instances per template, the weighted choice of
// the next block from a least-recently-used list, placing blocks end to end and showing one of their layers,
// forks with their branches, relax sections, removing blocks behind the car, and the clean-up at game over.
// NeverendingTrackModified adds ambients and their transition blocks, NeverendingTrack a tutorial that
// dictates the blocks; they hook in through the virtual steps below.
class NeverendingBlocksBuilder : public engine::Component, public NeverendingTrackTypes, private TrackBranchSource {
public:
    // Scene settings (their defaults are the builder's own).
    int randomSetSize = 5;          // how many candidates the weighted choice draws among
    float minDistance = 25.0f;      // a branch grows when its end is nearer than this ahead of the car
    float distForDeletion = 10.0f;  // a block goes once the car is this far past its end
    float relaxDeltaTimeMin = 35.0f;  // seconds of game time between relax sections
    float relaxDeltaTimeMax = 45.0f;
    float relaxLengthRatio = 3.0f;  // not read
    float noRelaxAfterMeters = 2000.0f;

    void Update() override;
    void OnDestroy() override;

    // Access.
    [[nodiscard]] std::shared_ptr<BlocksBranch> FirstBranch() const;
    [[nodiscard]] const std::vector<std::shared_ptr<BlocksBranch>>& Branches() const { return branches; }
    [[nodiscard]] const std::vector<OpenBranch>& OpenBranches() const { return openBranches; }
    [[nodiscard]] bool GameStarted() const { return gameStarted; }
    /// The runner the road follows; the race controller replaces it when the car changes.
    [[nodiscard]] NeverendingPlayer* Controller() const;
    void SetController(NeverendingPlayer* runner);
    /// The templates, by block id.
    [[nodiscard]] const std::vector<engine::Handle<NeverendingBlock>>& Blocks() const { return blocks; }
    /// Every cached instance of the ordinary blocks.
    [[nodiscard]] std::size_t CachedInstanceCount() const;
    [[nodiscard]] float RelaxRailsLength() const { return relaxRailsLength; }
    void SetRelaxRailsLength(float value) { relaxRailsLength = value; }
    [[nodiscard]] float VoidRailsLength() const { return voidRailsLength; }
    void SetVoidRailsLength(float value) { voidRailsLength = value; }
    [[nodiscard]] float NextRelaxTime() const { return nextRelaxTime; }

    /// Destroys every instance it made (before the environment's scene is replaced).
    virtual void DestroyAllFromScene();

protected:
    explicit NeverendingBlocksBuilder(std::string_view randomStreamName);
    NeverendingBlocksBuilder(const NeverendingBlocksBuilder& other);

    // Set-up, for the subclasses' waking.
    /// Finds the runner on the object tagged "Player".
    void FindController();
    /// Appends a template with the next block id.
    void AddTemplate(NeverendingBlock& tmpl);
    /// Gives each template its id, weights the least-recently-used list, fills the caches and shuffles.
    void BuildCaches();
    /// A deactivated copy of the template under this object, not yet used.
    NeverendingBlock* MakeInstance(const NeverendingBlock& tmpl);

    // The run, for the subclasses' message handlers.
    void StartBuilding();
    void StopBuilding();
    void PushBlock(int openBranchIndex, int linkIndex);
    bool PopBlock(const std::shared_ptr<BlocksBranch>& branch);
    void ClearUnlinkedBranches();
    /// The block id to place on an open branch after its exit, drawn among the eligible templates.
    int GetRandomBlockId(int openBranchIndex, int linkIndex);
    /// A cached instance of the template that is not used, made anew when all are ("New block #").
    NeverendingBlock* TakeCachedBlock(int id);
    /// Frees an instance: not used, "OnPopFromTrack" to it and everything below, deactivated.
    static void Release(NeverendingBlock& instance);
    [[nodiscard]] float Now() const;

    // Hooks.
    /// Whether a block id belongs to what the road draws from now (the current ambient).
    [[nodiscard]] virtual bool InCurrentRange(int /*id*/) const { return true; }
    virtual int ChooseBlockId(int openBranchIndex, int linkIndex) { return GetRandomBlockId(openBranchIndex, linkIndex); }
    /// The instance to place after the branch's tail.
    virtual NeverendingBlock* TakeNextBlock(int id) { return TakeCachedBlock(id); }
    /// The instance to place first on a root branch that has none (the run's first block).
    virtual NeverendingBlock* TakeFirstBlock(int id) { return TakeCachedBlock(id); }
    virtual void OnBlockPushed(BlockNode& /*node*/) {}

    std::vector<engine::Handle<NeverendingBlock>> blocks;                     // templates, by id
    std::vector<std::vector<engine::Handle<NeverendingBlock>>> blocksCache;  // instances, by id
    std::list<int> blockIdsLRU;  // least recently used first; a template is listed once per unit of weight
    std::vector<std::shared_ptr<BlocksBranch>> branches;
    std::vector<OpenBranch> openBranches;
    bool gameStarted = false;
    float nextRelaxTime = -1.0f;
    float relaxRailsLength = -1.0f;
    float startRunningTime = -1.0f;
    float voidRailsLength = -1.0f;
    float nextEnvChange = 0.0f;  // not read
    RoadRandom random;

private:
    // Branches are reused rather than made and freed, so that forks allocate nothing at steady state.
    std::shared_ptr<BlocksBranch> NewBranch(std::shared_ptr<XOL::Racing::TrackBranch> trackBranch);
    void ReleaseBranch(const std::shared_ptr<BlocksBranch>& branch);
    std::shared_ptr<XOL::Racing::TrackBranch> NewTrackBranch() override;
    void ReleaseTrackBranch(std::shared_ptr<XOL::Racing::TrackBranch> branch);
    /// Places the instance after the exit of the previous block and adds its tokens to the branch; the
    /// track branches behind a fork's exits are left in newBranches.
    void PlaceBlock(OpenBranch& ob, const std::shared_ptr<XOL::Racing::TrackBranch>& trackBranch,
                    NeverendingBlock* prevBlock, NeverendingBlock& newBlock, int exitIndex);
    void OpenForkBranches(std::size_t openIndex, NeverendingBlock& fork,
                          const std::vector<std::shared_ptr<XOL::Racing::TrackBranch>>& newBranches);
    BlockNode* AcquireNode(NeverendingBlock& instance, BlocksBranch& owner);
    void ReleaseNode(BlockNode* node);
    void DropAllBranches();
    void RemoveBranch(const BlocksBranch* branch);
    [[nodiscard]] bool Eligible(int id, int stage, const NeverendingBlockLink* link, int difficulty) const;

    engine::Handle<NeverendingPlayer> controller;
    std::vector<std::shared_ptr<BlockNode>> nodePool;  // every node made; reused, so pushing allocates nothing
    std::vector<BlockNode*> freeNodes;
    std::vector<std::shared_ptr<BlocksBranch>> branchPool;                  // dropped, ready for reuse
    std::vector<std::shared_ptr<XOL::Racing::TrackBranch>> trackBranchPool;
    std::vector<std::shared_ptr<XOL::Racing::TrackBranch>> newBranches;     // scratch of a placing
    std::vector<int> candidates;  // scratch of the weighted choice
    bool warnedNoBlock = false;
};
