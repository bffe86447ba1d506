#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <vector>

class Checkpoint;
class LevelObject;

// Tests the checkpoints found among its object and its children, once a frame, against every movable level
// object whose box the level root finds overlapping a checkpoint's box: "OnCheckpointEnter" and
// "OnCheckpointExit", with the checkpoint, go to a mover that entered or left it since the last frame.
class CheckpointsManager final : public engine::Component {
public:
    CheckpointsManager() = default;
    CheckpointsManager(const CheckpointsManager&) = default;

    void Awake() override;
    void Update() override;

    [[nodiscard]] const std::vector<engine::Handle<Checkpoint>>& Checkpoints() const { return checkpoints; }

private:
    void Test(Checkpoint& checkpoint);

    std::vector<engine::Handle<Checkpoint>> checkpoints;
    std::vector<LevelObject*> found;
    std::vector<engine::Handle<LevelObject>> movers;
};
