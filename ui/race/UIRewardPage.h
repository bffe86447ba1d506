#pragma once

#include "engine/Component.h"

// The results page ("RewardPage") after every run that ends.
class UIRewardPage final : public engine::Component {
public:
    // The page's state across its showings.
    static inline bool alreadyEntered = false;  // entered since the run ended; cleared on leaving the results
    static inline bool firstStep = true;        // the rank strip shows; the reward bar not yet

    bool willBeRankUp = false;  // the run's experience will complete the level
};
