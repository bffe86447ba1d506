/*
 * Hands out a fixed list of blocks and follows the car through it with two cursors over the same
 * sequences. The track cursor moves in SetTutorialBlockNode as blocks are placed; the ctrl cursor
 * moves in Advance as the car enters new blocks. Placing also sets the two track positions that
 * Update compares with the runner's to announce a sequence's start and end. A game over pulls the
 * track cursor back to the sequence the ctrl cursor is in.
 */
#include "race/road/NeverendingTutorial.h"

#include "race/level/LevelRoot.h"
#include "race/road/NeverendingBlock.h"
#include "race/road/NeverendingPlayer.h"
#include "race/road/NeverendingTrack.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/platform/Preferences.h"

#include <string>

namespace {

constexpr float kNoticeBeforeEnd = 6.0f;  // track units before a block's end that raise a notice
constexpr float kFadeSeconds = 0.5f;

}  // namespace

// Cursors, notice positions and the runner handle are not copied: they start at their defaults,
// and Awake looks up the runner on the copy's own object.
NeverendingTutorial::NeverendingTutorial(const NeverendingTutorial& other)
    : Component(other), sequences(other.sequences), isActive(other.isActive) {}

void NeverendingTutorial::Awake() {
    // With no stored value the tutorial counts as on; with no sequences it stays off whatever is
    // stored.
    isActive = engine::Preferences::Default().GetInt(kActiveKey, 1) == 1 && !sequences.empty();
    if (auto* runner = GetComponent<NeverendingPlayer>()) {
        controller = runner->HandleAs<NeverendingPlayer>();
    }
    trackSequenceIndex = trackBlockIndex = ctrlSequenceIndex = ctrlBlockIndex = 0;
}

void NeverendingTutorial::SetIsActive(bool value) {
    engine::Preferences::Default().SetInt(kActiveKey, value ? 1 : 0);
    const bool changed = value != isActive;
    if (value) {
        // Both cursors rewind even if the tutorial was on already, whereas the message below needs
        // a real change.
        trackSequenceIndex = trackBlockIndex = ctrlSequenceIndex = ctrlBlockIndex = 0;
    }
    isActive = value;
    if (changed) {
        SendMessage("OnTutorialActive", value, engine::SendOptions::DontRequireReceiver);
    }
}

engine::Object* NeverendingTutorial::BuilderObject() const {
    NeverendingTrack* builder = NeverendingTrack::Instance();
    return builder != nullptr ? &builder->GetObject() : nullptr;
}

NeverendingTutorial::TutorialBlock* NeverendingTutorial::GetTutorialBlock() {
    // The range check also covers the -1 that marks everything as placed. The returned pointer
    // leads into sequences, so it must not be kept across a change of that list.
    if (trackSequenceIndex < 0 || static_cast<std::size_t>(trackSequenceIndex) >= sequences.size()) {
        return nullptr;
    }
    auto& blocks = sequences[static_cast<std::size_t>(trackSequenceIndex)].blocks;
    if (trackBlockIndex < 0 || static_cast<std::size_t>(trackBlockIndex) >= blocks.size()) {
        return nullptr;
    }
    return &blocks[static_cast<std::size_t>(trackBlockIndex)];
}

void NeverendingTutorial::SetTutorialBlockNode(NeverendingTrackTypes::BlockNode& node) {
    TutorialBlock* current = GetTutorialBlock();
    if (current == nullptr) {
        return;
    }
    current->blockNode = NeverendingTrackTypes::NodeRef(&node);
    const auto& blocks = sequences[static_cast<std::size_t>(trackSequenceIndex)].blocks;
    const NeverendingBlock* block = node.component.Get();
    // A block that ends at 40 gives a notice at 34. Without a component the result is -6, which
    // Update ignores because it takes positive positions only.
    const float notice = (block != nullptr ? block->GetMaxEndTrackPosition() : 0.0f) - kNoticeBeforeEnd;
    if (trackBlockIndex == 0) {
        seqStartTrackPos = notice;
    }
    // In a sequence of one block this block is both first and last, so both notices get the same
    // position.
    if (static_cast<std::size_t>(trackBlockIndex) + 1 == blocks.size()) {
        seqEndTrackPos = notice;
    }
    ++trackBlockIndex;
    if (static_cast<std::size_t>(trackBlockIndex) >= blocks.size()) {
        ++trackSequenceIndex;
        trackBlockIndex = 0;
        if (static_cast<std::size_t>(trackSequenceIndex) >= sequences.size()) {
            if (engine::Object* builder = BuilderObject()) {
                builder->SendMessage("OnAllSequencesPlaced", engine::SendOptions::DontRequireReceiver);
            }
            // From here GetTutorialBlock returns null and AllSequencesPlaced is true, until a game
            // over or SetIsActive(true) sets the index again.
            trackSequenceIndex = -1;
        }
    }
}

void NeverendingTutorial::Update() {
    const NeverendingPlayer* runner = controller.Get();
    if (!isActive || runner == nullptr) {
        return;
    }
    if (seqStartTrackPos > 0.0f && runner->TrackPos() >= seqStartTrackPos) {
        // Cleared before sending, so a position raises its notice once and not again on every
        // later frame.
        seqStartTrackPos = -1.0f;
        SendMessage("OnSequenceStart", ctrlSequenceIndex, engine::SendOptions::DontRequireReceiver);
    }
    if (seqEndTrackPos > 0.0f && runner->TrackPos() >= seqEndTrackPos) {
        seqEndTrackPos = -1.0f;
        SendMessage("OnSequenceEnd", ctrlSequenceIndex, engine::SendOptions::DontRequireReceiver);
    }
}

void NeverendingTutorial::OnStartRunning() {
    const NeverendingPlayer* runner = controller.Get();
    // The block the car starts on is remembered, so that it does not count as a step forward.
    prevBlock = NeverendingTrackTypes::NodeRef(runner != nullptr ? runner->ActiveBlock() : nullptr);
}

void NeverendingTutorial::FollowBlock() {
    const NeverendingPlayer* runner = controller.Get();
    if (!isActive || runner == nullptr) {
        return;
    }
    NeverendingTrackTypes::BlockNode* active = runner->ActiveBlock();
    // A reused node reads as null through prevBlock, so a recycled record at the same address
    // still counts as a new block.
    if (active == prevBlock.Get()) {
        return;
    }
    // A relax stretch is road between the lessons, not part of them.
    const NeverendingBlock* block = active != nullptr ? active->component.Get() : nullptr;
    const bool relax = block != nullptr && block->activeLayer >= 0 &&
                       static_cast<std::size_t>(block->activeLayer) < block->layers.size() &&
                       NeverendingBlock::IsRelaxLayer(block->layers[static_cast<std::size_t>(block->activeLayer)]);
    // Going from lesson to relax to lesson thus advances once, on entering the second lesson
    // block.
    if (!relax) {
        Advance();
    }
    prevBlock = NeverendingTrackTypes::NodeRef(active);
}

void NeverendingTutorial::Advance() {
    engine::Log::Debug("NeverendingTutorial", "ctrlSequenceIndex: " + std::to_string(ctrlSequenceIndex) +
                                                 ", ctrlBlockIndex: " + std::to_string(ctrlBlockIndex));
    // After the last sequence the index equals the list's size, so further blocks stop here and
    // the end is not announced again.
    if (ctrlSequenceIndex < 0 || static_cast<std::size_t>(ctrlSequenceIndex) >= sequences.size()) {
        return;
    }
    auto& blocks = sequences[static_cast<std::size_t>(ctrlSequenceIndex)].blocks;
    if (static_cast<std::size_t>(ctrlBlockIndex) < blocks.size()) {
        blocks[static_cast<std::size_t>(ctrlBlockIndex)].blockNode.Reset();
    }
    ++ctrlBlockIndex;
    // With sequences of 3 and 2 blocks, the third advance makes the block index 3, which moves the
    // cursor to sequence 1, block 0.
    if (static_cast<std::size_t>(ctrlBlockIndex) >= blocks.size()) {
        ++ctrlSequenceIndex;
        SendMessage("OnTutorialSequenceDone", engine::SendOptions::DontRequireReceiver);
        if (static_cast<std::size_t>(ctrlSequenceIndex) >= sequences.size()) {
            SendMessage("OnTutorialEnd", engine::SendOptions::DontRequireReceiver);
            if (engine::Object* builder = BuilderObject()) {
                builder->SendMessage("OnTutorialEnd", engine::SendOptions::DontRequireReceiver);
            }
        }
        ctrlBlockIndex = 0;
    }
}

void NeverendingTutorial::OnGameover() {
    if (!isActive) {
        return;
    }
    // The interrupted sequence is placed again from its first block: if placing had reached
    // sequence 3 while the car was in 1, both cursors go to 1, block 0.
    trackSequenceIndex = ctrlSequenceIndex;
    trackBlockIndex = 0;
    ctrlBlockIndex = 0;
}

void NeverendingTutorial::OnDieFinal() {
    if (isActive) {
        StartSequence(RestartAfterFade(), "RestartAfterFade");
    }
}

// The full-screen fade belongs to the older overlay interface, which the game does not build: the restart
// keeps the fade's duration.
engine::Sequence NeverendingTutorial::RestartAfterFade() {
    co_await engine::WaitSeconds{kFadeSeconds};
    // Looked up after the wait, since the level may have gone in the meantime.
    if (const LevelRoot* root = LevelRoot::Instance()) {
        // OnGameover goes first, so that the cursors are rewound before the game starts again.
        root->Broadcast("OnGameover");
        root->Broadcast("OnStartGame");
    }
}

// This and the handlers below only log; progress is kept by Advance and Update.
void NeverendingTutorial::OnSequenceStart(int index) {
    engine::Log::Debug("NeverendingTutorial", "OnSequenceStart(" + std::to_string(index) + ")");
}

void NeverendingTutorial::OnSequenceEnd(int index) {
    engine::Log::Debug("NeverendingTutorial", "OnSequenceEnd(" + std::to_string(index) + ")");
}

void NeverendingTutorial::OnTutorialSequenceDone() { engine::Log::Debug("NeverendingTutorial", "OnTutorialSequenceDone"); }

void NeverendingTutorial::OnTutorialEnd() { engine::Log::Debug("NeverendingTutorial", "OnTutorialEnd"); }
