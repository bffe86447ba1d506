#pragma once

#include "race/road/NeverendingTrackTypes.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Sequence.h"

#include <string_view>
#include <vector>

class NeverendingPlayer;

// The framework's track-driven tutorial, on a car: it hands the earlier endless builder (NeverendingTrack) a
// fixed series of road blocks instead of random ones, follows the car through them and reports when each
// sequence starts and ends. No car of the game carries it.
class NeverendingTutorial final : public engine::Component {
public:
    static constexpr std::string_view kActiveKey = "tutorialActive";  // plain preference, 1 by default

    struct TutorialBlock {
        int blockId = 0;
        int blockLayer = 0;
        NeverendingTrackTypes::NodeRef blockNode;  // the placed block, once the builder reports it
        [[nodiscard]] NeverendingTrackTypes::BlockNode* BlockNode() const { return blockNode.Get(); }
    };
    struct TutorialSequence {
        std::vector<TutorialBlock> blocks;
    };

    NeverendingTutorial() = default;
    NeverendingTutorial(const NeverendingTutorial& other);

    std::vector<TutorialSequence> sequences;  // scene settings

    // Messages.
    void OnStartRunning();
    void OnBlockChanged() { FollowBlock(); }
    void OnRailChanged() { FollowBlock(); }
    void OnGameover();
    void OnDieFinal();
    void BeforeStartRunning() {}
    void OnSequenceStart(int index);
    void OnSequenceEnd(int index);
    void OnTutorialSequenceDone();
    void OnTutorialEnd();
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnStartRunning", &NeverendingTutorial::OnStartRunning>,
        engine::Answer<"OnBlockChanged", &NeverendingTutorial::OnBlockChanged>,
        engine::Answer<"OnRailChanged", &NeverendingTutorial::OnRailChanged>,
        engine::Answer<"OnGameover", &NeverendingTutorial::OnGameover>,
        engine::Answer<"OnDieFinal", &NeverendingTutorial::OnDieFinal>,
        engine::Answer<"BeforeStartRunning", &NeverendingTutorial::BeforeStartRunning>,
        engine::Answer<"OnSequenceStart", &NeverendingTutorial::OnSequenceStart>,
        engine::Answer<"OnSequenceEnd", &NeverendingTutorial::OnSequenceEnd>,
        engine::Answer<"OnTutorialSequenceDone", &NeverendingTutorial::OnTutorialSequenceDone>,
        engine::Answer<"OnTutorialEnd", &NeverendingTutorial::OnTutorialEnd>>{};

    void Awake() override;
    void Update() override;

    [[nodiscard]] bool IsActive() const { return isActive; }
    /// Stored under "tutorialActive"; switching on starts the course over; a change is announced with
    /// "OnTutorialActive".
    void SetIsActive(bool value);
    [[nodiscard]] bool AllSequencesPlaced() const { return trackSequenceIndex < 0; }
    [[nodiscard]] int TrackSequenceIndex() const { return trackSequenceIndex; }
    [[nodiscard]] int TrackBlockIndex() const { return trackBlockIndex; }
    [[nodiscard]] int CtrlSequenceIndex() const { return ctrlSequenceIndex; }
    [[nodiscard]] int CtrlBlockIndex() const { return ctrlBlockIndex; }
    [[nodiscard]] float SeqStartTrackPos() const { return seqStartTrackPos; }
    [[nodiscard]] float SeqEndTrackPos() const { return seqEndTrackPos; }

    /// The block to place next; null once every sequence is placed.
    [[nodiscard]] TutorialBlock* GetTutorialBlock();
    /// The builder placed the current block as this node.
    void SetTutorialBlockNode(NeverendingTrackTypes::BlockNode& node);

private:
    void FollowBlock();
    void Advance();
    engine::Sequence RestartAfterFade();
    [[nodiscard]] engine::Object* BuilderObject() const;

    bool isActive = true;
    engine::Handle<NeverendingPlayer> controller;
    NeverendingTrackTypes::NodeRef prevBlock;
    int trackSequenceIndex = 0;
    int trackBlockIndex = 0;
    int ctrlSequenceIndex = 0;
    int ctrlBlockIndex = 0;
    float seqStartTrackPos = -1.0f;
    float seqEndTrackPos = -1.0f;
};
