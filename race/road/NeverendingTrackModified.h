#pragma once

#include "race/road/NeverendingBlocksBuilder.h"

#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class NeverendingBlock;

// The endless road of a run, on the object "Track" of each environment: it chains road blocks of the current
// ambient ahead of the car and drops those behind it, and when the ambient changes it places the old
// ambient's last block and the new ambient's first block before drawing from the new ambient.
class NeverendingTrackModified final : public NeverendingBlocksBuilder {
public:
    enum class AmbientName : std::int32_t {
        BEACH = 0, EU_CITY = 1, EU_TUNNEL = 2, EU_UPTOWN = 3,
        AS_OLDCITY = 4, AS_DOWNTOWN = 5, AS_TUNNEL = 6, AS_BRIDGE = 7,
        US_CANYON = 8, US_DESERT = 9, US_SMALLTOWN = 10, US_TUNNEL = 11,
        NY_BRIDGE = 12, NY_TUNNEL = 13, NY_CITY = 14, NY_HARBOUR = 15
    };

    /// One ambient of the location (scene settings), in entry order.
    struct AmbientData {
        AmbientName ambientId = AmbientName::BEACH;
        engine::Handle<NeverendingBlock> firstAmbientBlock;  // placed first after a change to this ambient
        engine::Handle<NeverendingBlock> lastAmbientBlock;   // placed last before a change from it
        std::vector<engine::Handle<NeverendingBlock>> blocks;
        std::vector<std::shared_ptr<const engine::Texture>> lightmaps;
        int lightmapsOffset = 0;  // computed when the builder wakes
    };
    struct BlockData {
        AmbientName ambient = AmbientName::BEACH;
        int lightmapsOffset = 0;
    };
    struct MinMaxIndexes {
        int minIndex = 0;
        int maxIndex = -1;
    };

    NeverendingTrackModified();
    NeverendingTrackModified(const NeverendingTrackModified& other);

    // Scene settings.
    std::vector<AmbientData> ambientsBlockList;
    int ambientsBlockListIndex = 0;  // entry of the current ambient

    // Messages.
    void OnStartGame();
    void OnGameover();
    void OnTutorialEnd();
    void ChangeAmbient(AmbientName ambient);
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnStartGame", &NeverendingTrackModified::OnStartGame>,
                        engine::Answer<"OnGameover", &NeverendingTrackModified::OnGameover>,
                        engine::Answer<"OnTutorialEnd", &NeverendingTrackModified::OnTutorialEnd>,
                        engine::Answer<"ChangeAmbient", &NeverendingTrackModified::ChangeAmbient>>{};

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    /// The builder that woke first and still exists, or null.
    [[nodiscard]] static NeverendingTrackModified* Instance();
    /// An ambient's entry: its value reduced to 0..3.
    [[nodiscard]] static int EntryIndex(AmbientName ambient);
    [[nodiscard]] static std::string_view NameOf(AmbientName ambient);

    void DestroyAllFromScene() override;

    [[nodiscard]] const std::vector<MinMaxIndexes>& AmbientsBlockListIndexes() const { return ambientsBlockListIndexes; }
    [[nodiscard]] const std::vector<BlockData>& BlocksData() const { return blocksData; }
    /// The instances of each entry's first and last blocks, once made.
    [[nodiscard]] NeverendingBlock* FirstAmbientBlockInstance(int entry) const;
    [[nodiscard]] NeverendingBlock* LastAmbientBlockInstance(int entry) const;

protected:
    [[nodiscard]] bool InCurrentRange(int id) const override;
    NeverendingBlock* TakeNextBlock(int id) override { return GetFreeBlock(id, true); }
    NeverendingBlock* TakeFirstBlock(int id) override { return GetAmbientFirstBlock(id, true); }

private:
    static inline engine::Handle<NeverendingTrackModified> instance;

    NeverendingBlock* GetFreeBlock(int id, bool clearPendingFirst);
    NeverendingBlock* GetAmbientFirstBlock(int id, bool fallback);
    NeverendingBlock* GetAmbientLastBlock();
    [[nodiscard]] bool CurrentEntryValid() const;
    static void Activate(NeverendingBlock& block);

    std::vector<BlockData> blocksData;
    std::vector<MinMaxIndexes> ambientsBlockListIndexes;
    std::vector<engine::Handle<NeverendingBlock>> firstAmbientBlocksCache;  // one slot per entry
    std::vector<engine::Handle<NeverendingBlock>> lastAmbientBlocksCache;
    std::vector<BlockData> firstAmbientBlocksData;
    std::vector<BlockData> lastAmbientBlocksData;
    engine::Handle<NeverendingBlock> firstblock;  // held for an ambient change
    engine::Handle<NeverendingBlock> lastblock;
    bool ambientJustChanged = false;
    bool spawnFirstAmbientBlock = false;
    std::optional<AmbientName> pendingAmbient;  // a change that waits for the road to stop forking
};
