#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

#include <cstdint>

class KorvaneTutorialManager;
class PlayerKinematics;

// A scripted driver for autoplayed runs: it steers the player's car only through the car's four input
// messages, as a player would. When a car is within 60 m ahead in its lane it moves to a free neighbouring
// lane, and it prefers a lane with coins ahead. It steers for `steerSeconds` of each run's racing (negative:
// for ever) and then lets go, so that the run ends by its time-out. During the first run's tutorial it plays it as
// a player would: taps on both sides in the free drive, and the tap each popup asks for once it may be
// dismissed. On an object of its own, kept across loads.
class PlayerAutopilot final : public engine::Component {
public:
    static constexpr float kLookAhead = 60.0f;  // metres ahead checked in each lane
    static constexpr int kHoldFrames = 3;       // a tap is held this many frames, so a physics step sees it

    PlayerAutopilot() = default;
    PlayerAutopilot(const PlayerAutopilot& other) : engine::Component(other), steerSeconds(other.steerSeconds) {}

    float steerSeconds = -1.0f;

    [[nodiscard]] int LaneChangesAsked() const { return laneChanges; }
    [[nodiscard]] bool Steering() const { return steering; }

    void Update() override;

private:
    /// Something solid within kLookAhead in that lane, ahead of the car at z.
    [[nodiscard]] static bool CarAhead(int lane, float z);
    [[nodiscard]] static bool CoinsAhead(int lane, float z);
    void Press(engine::Object& car, int direction);
    void Release(engine::Object& car);
    void PlayTutorial(engine::Object& carObject, const PlayerKinematics& car, KorvaneTutorialManager& tutorial);

    engine::Handle<engine::Object> pressedOn;  // the car a held input was sent to
    int held = 0;                              // +1 right, -1 left, 0 none
    int holdFrames = 0;
    int targetLane = -1;
    float racingSeconds = 0.0f;
    bool steering = false;
    int laneChanges = 0;
    long tutorialFrames = 0;
    long lastTutorialTap = 0;
    int tutorialSide = 1;
};
