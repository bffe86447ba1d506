#pragma once

#include "engine/Component.h"
#include "engine/Sequence.h"

// The results page ("RewardPage") after every run that ends. Until the results screen is built it does only
// what the end of a run needs: when it is entered it adds the run's coins to the player's record and saves
// the record (with the best distance the car stored), and after a moment the start page comes back.
class UIRewardPage final : public engine::Component {
public:
    static constexpr float kShowSeconds = 2.0f;

    // The page's state across its showings.
    static inline bool alreadyEntered = false;  // entered since the run ended; cleared on leaving the results
    static inline bool firstStep = true;        // the rank strip shows; the reward bar not yet

    bool willBeRankUp = false;  // the run's experience will complete the level

    UIRewardPage() = default;
    UIRewardPage(const UIRewardPage& other) = default;

    [[nodiscard]] int ResultsSaved() const { return resultsSaved; }

    void OnEnable() override;

private:
    engine::Sequence BackToStart();

    int resultsSaved = 0;
};
