/*
 * Runs the shared builder over one flat list of templates and lets an active tutorial dictate the
 * blocks. Waking finds the runner, registers the templates and only then builds the caches.
 * Choosing a block asks the tutorial first, and a placed block is reported back to it.
 */
#include "race/road/NeverendingTrack.h"

#include "race/road/NeverendingBlock.h"
#include "race/road/NeverendingPlayer.h"
#include "race/road/NeverendingTutorial.h"

NeverendingTrack::NeverendingTrack() : NeverendingBlocksBuilder("NeverendingTrack") {}

NeverendingTrack::NeverendingTrack(const NeverendingTrack& other)
    : NeverendingBlocksBuilder(other), blockTemplates(other.blockTemplates), ctrlTutorial(other.ctrlTutorial) {}

NeverendingTrack* NeverendingTrack::Instance() { return instance.Get(); }

void NeverendingTrack::Awake() {
    if (instance.Get() == nullptr) {
        instance = HandleAs<NeverendingTrack>();
    }
    FindController();
    for (const auto& handle : blockTemplates) {
        if (NeverendingBlock* tmpl = handle.Get()) {
            AddTemplate(*tmpl);
        }
    }
    BuildCaches();
}

void NeverendingTrack::OnDestroy() {
    NeverendingBlocksBuilder::OnDestroy();
    // Only the registered instance clears the handle, so destroying a second track leaves the
    // first one reachable.
    if (instance.Get() == this) {
        instance.Reset();
    }
}

void NeverendingTrack::OnGameover() {
    // The runner lets go of its branch and blocks before the road is taken down.
    if (NeverendingPlayer* runner = Controller()) {
        runner->EndRunning();
    }
    StopBuilding();
}

void NeverendingTrack::OnTutorialEnd() {
    startRunningTime = Now();
    // With the default settings, a tutorial ending at 100 seconds puts the next relax section
    // between 135 and 145.
    nextRelaxTime = startRunningTime + random.Range(relaxDeltaTimeMin, relaxDeltaTimeMax);
}

NeverendingTutorial* NeverendingTrack::ActiveTutorial() const {
    NeverendingTutorial* tutorial = ctrlTutorial.Get();
    return tutorial != nullptr && tutorial->IsActiveAndEnabled() && tutorial->IsActive() ? tutorial : nullptr;
}

int NeverendingTrack::ChooseBlockId(int openBranchIndex, int linkIndex) {
    // A negative sequence index or a missing tutorial block falls through to the weighted draw.
    if (NeverendingTutorial* tutorial = ActiveTutorial(); tutorial != nullptr && tutorial->TrackSequenceIndex() >= 0) {
        if (const NeverendingTutorial::TutorialBlock* block = tutorial->GetTutorialBlock()) {
            return block->blockId;
        }
    }
    return GetRandomBlockId(openBranchIndex, linkIndex);
}

void NeverendingTrack::OnBlockPushed(BlockNode& node) {
    if (NeverendingTutorial* tutorial = ActiveTutorial()) {
        tutorial->SetTutorialBlockNode(node);
    }
}
