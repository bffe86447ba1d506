#pragma once

#include "services/ads/MyAdivery.h"

#include "core/Manager.h"

#include <cstdint>

// The ad router (a Manager singleton): the screens ask it for what they want, an interstitial after a run or
// a rewarded video of one of four kinds, and it checks its preconditions and forwards to the glue. A request
// it refuses, or that finds no glue, is answered false at once, so a caller that paused for it resumes.
class myAddManager final : public Manager<myAddManager> {
public:
    using Outcome = MyAdivery::Outcome;

    [[nodiscard]] static myAddManager* Instance() { return Get(); }

    bool seenVideoFor2X = false;  // the double-coins video was rewarded; cleared by the next interstitial

    /// Skipped once after a rewarded double-coins video.
    void ShowInterestitial();
    void ShowVideoForCoin(Outcome outcome = {});
    void ShowVideoForSave(Outcome outcome = {});
    void ShowVideoForFuel(Outcome outcome = {});
    void ShowVideoFor2X(Outcome outcome = {});

    /// 1 once the router has started; the coins, continue and fuel videos are asked for only then.
    [[nodiscard]] std::int32_t AddState() const { return addState; }

protected:
    void Awake() override;

private:
    void Forward(MyAdivery::VideoKind kind, Outcome outcome);

    std::int32_t addState = 0;
};
