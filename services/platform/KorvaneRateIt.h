#pragma once

#include "faces/IKorvaneRateIt.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <cstdint>
#include <string>
#include <string_view>

// Asks the player, after enough runs, to rate the game. It counts runs and launches per game version in the
// enciphered store: the first prompt comes after the 10th run of a version, never on its first launch, each
// prompt moves the threshold 20 runs on, and a version prompts at most 5 times. The prompt is the host's
// alert; only its "rate" opens the store's page (through "intent"). A component kept across loads; it is the
// instance and holds its face while it is awake.
class KorvaneRateIt final : public engine::Component, public faces::IKorvaneRateIt {
public:
    static inline std::int32_t maxShownPerSession = 5;
    static inline std::int32_t thresholdIncrement = 20;
    static constexpr std::string_view kAlertEvent = "alertButtonClicked";

    std::string gameVersion;
    std::int32_t playsCounter = 0;
    std::int32_t playsThreshold = 10;
    std::int32_t shownCounter = 0;
    std::int32_t sessionCounter = 0;
    bool shouldShowPopup = false;

    [[nodiscard]] static KorvaneRateIt* Instance();

    void OnRunFinished() override;
    void ShowPopup();
    void SaveData() const;

    /// The text as it is when it ends with a space, else with one space added.
    [[nodiscard]] static std::string InsertSpaceCharAtTheEndOfStringIfMissing(std::string_view text);
    [[nodiscard]] static std::string StoreName();
    /// A saved key: the prefix followed by the game version.
    [[nodiscard]] std::string Key(std::string_view prefix) const { return std::string(prefix) + gameVersion; }

    void Awake() override;
    void OnDestroy() override;

private:
    void OnAlertButtonClicked(const std::string& pressed);

    static inline engine::Handle<engine::Component> instance;
};
