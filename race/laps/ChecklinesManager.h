#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <vector>

class Checkline;
class LevelObject;

// Tests the check lines found among its object and its children, once a frame, against every movable level
// object whose box the level root finds overlapping a line's box, and tells a mover that crossed a line
// with "OnCheckline" and a Message. Gates and movers destroyed meanwhile are skipped.
class ChecklinesManager final : public engine::Component {
public:
    /// What "OnCheckline" carries.
    struct Message {
        Checkline* checkline = nullptr;  // borrowed for the delivery
        bool front = false;              // crossed in the direction of the line's perpendicular axis
    };

    ChecklinesManager() = default;
    ChecklinesManager(const ChecklinesManager&) = default;

    void Awake() override;
    void Update() override;

    [[nodiscard]] const std::vector<engine::Handle<Checkline>>& Checklines() const { return checklines; }

private:
    void Test(Checkline& line);

    std::vector<engine::Handle<Checkline>> checklines;
    std::vector<LevelObject*> found;                  // query scratch, reused every frame
    std::vector<engine::Handle<LevelObject>> movers;  // what may cross, held across the deliveries
};
