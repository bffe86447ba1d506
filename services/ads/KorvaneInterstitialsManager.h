#pragma once

#include "core/Manager.h"
#include "faces/IKorvaneInterstitialsManager.h"
#include "faces/KorvaneInterstitialsManagerTypes.h"

#include "engine/math/RandomStream.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The interstitial advertising policy (a Manager singleton): whether an advert may interrupt the session, at
// which one of the trigger points, how often per session and per day, never for a player who has bought
// something and never on a page that forbids it. Its settings come from the game data; the day's count lives
// in the days counter. This desktop has no ad network: an advert the policy allows finds no fill, so nothing
// is shown and no count advances. The layers below reach it through its face, registered while it is awake.
class KorvaneInterstitialsManager final : public Manager<KorvaneInterstitialsManager>,
                                          public faces::IKorvaneInterstitialsManager {
public:
    /// Bits; the lower-cased names ("missioncompleted", ...) are the ids the game data enables.
    using TriggerPoint = KorvaneInterstitialsManagerTypes::TriggerPoint;

    [[nodiscard]] static KorvaneInterstitialsManager* Instance() { return Get(); }

    // Messages (sent by the sessions manager's session-begin signal).
    void InterstitialsSessionBegin();
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"InterstitialsSessionBegin", &KorvaneInterstitialsManager::InterstitialsSessionBegin>>{};

    // Settings, passed while the game data is read; they may come before the manager wakes.
    void SetConfigParameters(bool isEnabled, std::int32_t numSessionsToSkip, std::int32_t maxPerSession,
                             std::int32_t maxPerDay) override;
    void SetTriggerPointEnabled(std::string_view id, bool enabled) override;
    void OnConfigParametersParsed() override;

    /// Asks for an advert at that point: only the chosen point, once parsed and within the limits.
    void TriggerInterstitial(TriggerPoint point) override;

    // Policy.
    [[nodiscard]] bool InterstitialCanBePresented() const;
    [[nodiscard]] bool PassedSessionsToWait() const;
    [[nodiscard]] bool ReachedMaxPerDay() const;
    [[nodiscard]] bool ReachedMaxPerSession() const { return interstitialsInSessionCounter >= maxPerSession; }
    [[nodiscard]] bool DoesCurrentPagePermitInterstitials() const;
    [[nodiscard]] bool DoesPagePermitInterstitial(std::string_view pageName) const;
    /// The one point that may present an advert; 0 while none is enabled.
    [[nodiscard]] std::int32_t ChosenTriggerPoint() const { return chosenTriggerPoint; }
    [[nodiscard]] std::int32_t EnabledTriggerPoints() const { return enabledTriggerPoints; }
    [[nodiscard]] std::int32_t InterstitialsInSessionCounter() const { return interstitialsInSessionCounter; }
    /// Adverts the policy let through and the network could not fill (none can be, on this desktop).
    [[nodiscard]] std::int32_t UnfilledRequests() const { return unfilledRequests; }

    /// An advert was shown and closed: counts it for the day and the session, then chooses the point again.
    void OnInterstitialDismissed();
    /// Picks the point for the next advert: a uniform start among the names, walking on to an enabled one.
    void ChooseTriggerPoint();

protected:
    /// Registers the face and listens to the sessions manager's session begin while it exists.
    void Awake() override;
    void OnDestroy() override;

private:
    void Initialize();
    /// The ad network's answer to an allowed advert; on this desktop no fill, at once.
    void ShowInterstitial();

    static constexpr std::array<std::string_view, 3> kTriggerPointNames{"missioncompleted", "backtomainscreen",
                                                                        "levelup"};

    bool isInitialized = false;
    bool paramsParsingIsFinished = false;
    bool interstitialsAreEnabled = false;
    std::int32_t numSessionsToSkip = 0;
    std::int32_t maxPerSession = 0;
    std::int32_t maxPerDay = 0;
    std::int32_t interstitialsInSessionCounter = 0;  // dismissed in this session
    std::int32_t enabledTriggerPoints = 0;           // TriggerPoint bits
    std::int32_t chosenTriggerPoint = 0;
    std::int32_t unfilledRequests = 0;
    std::vector<std::string> pagesNoInterstitialPermitted;  // lower-cased
    engine::RandomStream draws{"KorvaneInterstitialsManager"};
};
