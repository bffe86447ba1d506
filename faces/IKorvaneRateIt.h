#pragma once

namespace faces {

// The rate prompt (KorvaneRateIt, services/platform) as the results page tells it of a finished run.
// Absent, nothing is counted and nothing asks.
class IKorvaneRateIt {
public:
    using FaceInterface = IKorvaneRateIt;  // opts in as a face (faces/Face.h)

    virtual ~IKorvaneRateIt() = default;

    /// Counts a finished run and asks the player to rate the game when that is due.
    virtual void OnRunFinished() {}
};

}  // namespace faces
