#pragma once

#include "services/analytics/OmniataImplementation.h"

#include "faces/GameDataTypes.h"
#include "faces/IKorvaneOmniataManager.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class KorvaneEnvironment;

// The one place where the game's analytics events are built: each a fixed name and named text parameters,
// handed to the analytics service it owns. It also times each run on the master clock and holds the
// service's sending from a run's start to its end, so events raised during a run leave after it (and, should
// the game close first, at quit). A scene component kept across loads; it is the instance and holds the
// analytics face while it is awake.
class KorvaneOmniataManager final : public engine::Component, public faces::IKorvaneOmniataManager {
public:
    static constexpr std::string_view UserId = "";

    /// The service writes to the analytics log of that name; empty: events are built and dropped.
    explicit KorvaneOmniataManager(std::filesystem::path analyticsLog = {});

    /// The manager, or null when none exists.
    [[nodiscard]] static KorvaneOmniataManager* Instance();

    // Account keys of the analytics service (settings of the build; this build has no account).
    std::string apiKey;
    std::string developmentApiKey;
    std::string iOsApiKey;
    std::string androidApiKey;
    std::string amazonApiKey;

    /// Replaces the service (tests, another platform); initialised like the first.
    void SetImplementation(std::unique_ptr<OmniataImplementation> service);
    [[nodiscard]] OmniataImplementation* Implementation() const { return implementation.get(); }

    // Sessions: connected to the sessions manager's begin and end while the manager is awake.
    void OmniataSessionBegin();
    void OmniataSessionEnd();
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OmniataSessionBegin", &KorvaneOmniataManager::OmniataSessionBegin>,
        engine::Answer<"OmniataSessionEnd", &KorvaneOmniataManager::OmniataSessionEnd>>{};
    void RequestTrackUser() override;
    void RequestTrackVlInfo() override;
    void TrackUser();
    void TrackVlInfo();

    // The run clock.
    void OnRunStarted() override;
    void ResetAndStartTakingRunTime() override;
    void StopTakingRunTime() override;
    void OnRunFinished(std::int32_t coinsWon, std::int32_t distance, std::string_view carName,
                       std::int32_t slipstreams, std::int32_t maxCombo, std::int32_t hits,
                       std::int32_t boostersAtStart) override;
    [[nodiscard]] bool IsRunning() const { return isRunning; }
    [[nodiscard]] float RunTime() const { return runTime; }

    // Events.
    void TrackPurchase(std::string_view productId, std::string_view currencyCode, float expense) override;
    void TrackVirtualPurchase(std::string_view productId, gamedata::CurrencyType currency, std::string_view total,
                              std::string_view kind) override;
    void TrackVirtualPurchase(std::string_view productId, gamedata::CurrencyType currency, std::string_view total,
                              std::string_view promotionId, std::string_view kind) override;
    void TrackLevelUp() override;
    void TrackMissionCompleted(std::string_view missionId, std::int32_t goal, std::int32_t reached, bool completed,
                               std::int32_t runsWithMission, std::string_view popupType) override;
    void TrackSaveMe(bool clicked, std::string_view type, std::int32_t counter, float timePassed,
                     float timeRemaining) override;
    void TrackSkipMissionPopup(std::string_view missionId, std::int32_t goal, std::string_view button) override;
    void TrackSpinGame(std::string_view prizeId, std::int32_t quantity) override;
    void TrackDailyBonus(std::int32_t day, std::string_view streakType, std::int32_t streakDays) override;
    void TrackFacebookShare(std::string_view shareType) override;
    void TrackFacebookInvite() override;
    void TrackFuelSent() override;
    void TrackFuelReceived() override;
    void TrackTutorialStepFinished(std::int32_t step) override;
    void TrackWatchVideoAds(std::string_view placement) override;
    void TrackCarUpdate(std::string_view carId, std::string_view carType, std::string_view upgradeType,
                        std::int32_t upgradeLevel, std::int32_t tierIndex) override;
    [[nodiscard]] static std::string GetVersionString();

    // Value texts as the events carry them.
    [[nodiscard]] static std::string IntText(std::int64_t value);
    /// The shortest decimal text that reads back as the value, without exponent ("1500", "12.5").
    [[nodiscard]] static std::string FloatText(float value);
    [[nodiscard]] static std::string DoubleText(double value);
    /// Whole seconds, halves to the even neighbour.
    [[nodiscard]] static std::int32_t RoundHalfEven(float seconds);
    /// The translated title of the race's environment, or "none".
    [[nodiscard]] std::string EnvironmentTitle();
    /// The translated title of a garage location index, or "none".
    [[nodiscard]] static std::string TierTitle(std::int32_t tierIndex);

    void Awake() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    using Parameters = OmniataImplementation::Parameters;

    void Send(std::string_view eventName, const Parameters& parameters);
    static void AddWallet(Parameters& parameters);
    static void AddPlayTime(Parameters& parameters);
    KorvaneEnvironment* FindEnvironment();

    static inline engine::Handle<engine::Component> instance;

    std::unique_ptr<OmniataImplementation> implementation;
    std::filesystem::path analyticsLog;
    engine::Handle<engine::Component> environmentManager;  // found on first need and kept
    bool isRunning = false;
    float runTime = 0.0f;  // seconds of the current run on the master clock
    bool sessionHasBegun = false;
    bool trackUserWasRequested = false;
    bool trackVlInfoWasRequested = false;
};
