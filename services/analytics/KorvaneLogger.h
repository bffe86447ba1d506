#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A second event facade beside the analytics manager: one operation per kind of game event, each building
// its named text parameters and dropping them (nothing is sent, stored or logged). Nothing in the game calls
// the operations; the race's start and game-over messages reach it and do nothing. The instance is the one
// created last while it lives.
class KorvaneLogger final : public engine::Component {
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    [[nodiscard]] static KorvaneLogger* Instance();

    // Messages (the race's).
    void OnStartGame() {}
    void OnGameover() {}
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnStartGame", &KorvaneLogger::OnStartGame>,
                                                      engine::Answer<"OnGameover", &KorvaneLogger::OnGameover>>{};

    // Each returns what it built, which goes nowhere else.
    Parameters LogBuy(std::string_view category, std::string_view id, std::int32_t owned, std::int32_t nuggets,
                      std::int32_t rank);
    Parameters LogInAppPurchase(std::string_view id, std::int32_t nuggets, std::int32_t rank);
    Parameters LogPage(std::string_view screenId);
    Parameters LogPageTimed(std::string_view screenId);
    Parameters EndPageTimed() { return {}; }
    Parameters LogClick(std::string_view id);
    Parameters LogMissionDone(std::string_view id, std::int32_t totalMissions);
    Parameters LogNewRank(std::int32_t rank, std::int32_t bestRank);
    Parameters LogGemTaken(std::string_view gemType);
    Parameters LogEnvironmentChange(std::string_view envType);
    Parameters LogDie(std::string_view obstacleType);
    Parameters LogPlay(std::string_view charaId, std::int32_t rank, std::int32_t totalPlays,
                       std::int32_t totalMissionsDone, std::int32_t totalMeters, std::int32_t nuggetsEarned,
                       std::int32_t bestMeters);
    Parameters EndPlay() { return {}; }
    Parameters LogPlayData(std::int32_t meters, std::int32_t nuggets, std::int32_t nuggetsEarnedPlay,
                           std::int32_t nuggetsEarned, std::int32_t rank, std::int32_t bestMeters,
                           std::int32_t numJumps, float velocity, std::int32_t numCrouches,
                           std::int32_t numTrackChanged);
    Parameters LogPlayDataMeters(std::int32_t totalMeters, std::int32_t totalMetersOnLeft,
                                 std::int32_t totalMetersOnCenter, std::int32_t totalMetersOnRight,
                                 std::int32_t totalMetersTiltRight, std::int32_t totalMetersTiltLeft);
    Parameters LogPlayDataObstacles(std::int32_t upper, std::int32_t lower, std::int32_t right, std::int32_t left);
    Parameters LogPartnerGift() { return {}; }

    /// "0.00": two decimals, the point as separator.
    [[nodiscard]] static std::string TwoDecimals(float value);

    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Handle<engine::Component> instance;
};
