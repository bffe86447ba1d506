#pragma once

#include "race/road/NeverendingTrackModified.h"
#include "race/road/RoadRandom.h"

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

#include <memory>
#include <optional>
#include <vector>

// Decides from the distance the car has driven when the road of a location changes ambient, and to which:
// stages of ambients follow each other in order (cyclically), each lasting a drawn distance, and inside a
// stage the road may switch among its ambients at drawn distances. It tells the road builder on the object
// "Track" with "ChangeAmbient". One per environment; it acts only while the race page is shown.
class AmbientController final : public engine::Component {
public:
    using AmbientName = NeverendingTrackModified::AmbientName;

    struct StageConfiguration {
        std::vector<AmbientName> ambientIdList;
        float minDurationInMeters = 0.0f;
        float maxDurationInMeters = 0.0f;
        float minSingleAmbientDurationInMeters = -1.0f;  // -1 in either bound: no switch inside the stage
        float maxSingleAmbientDurationInMeters = -1.0f;

        [[nodiscard]] bool SwitchesInside() const {
            return minSingleAmbientDurationInMeters != -1.0f && maxSingleAmbientDurationInMeters != -1.0f;
        }
    };

    AmbientController() = default;
    AmbientController(const AmbientController& other);

    // Scene settings.
    std::shared_ptr<const engine::AudioClip> ingameMusic;       // the location's in-race music
    std::vector<StageConfiguration> ambientConfigurationList;  // in order, cyclically

    // Messages.
    void OnStartGame() { ResetStages(); }
    void OnReset() { ResetStages(); }
    void OnGameover() { ResetStages(); }
    void OnChangePlayerCar() { FindCar(); }
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnStartGame", &AmbientController::OnStartGame>,
        engine::Answer<"OnReset", &AmbientController::OnReset>,
        engine::Answer<"OnGameover", &AmbientController::OnGameover>,
        engine::Answer<"OnChangePlayerCar", &AmbientController::OnChangePlayerCar>>{};

    void Awake() override;
    void Update() override;

    /// The ambient the road is in (the first entry's first ambient when no stage is set).
    [[nodiscard]] AmbientName CurrentAmbient() const;
    /// One frame of the race with the car `carDistance` metres along: a stage change or a switch inside the
    /// stage when its distance is passed.
    void Step(float carDistance);
    void ResetStages();

    [[nodiscard]] int CurrentConfigurationIndex() const { return currentConfigurationIndex; }
    [[nodiscard]] int CurrentAmbientIndex() const { return currentAmbientIndex; }
    [[nodiscard]] float CurrentAmbientLength() const { return currentAmbientLength; }
    [[nodiscard]] float NextSingleAmbientLength() const { return nextSingleAmbientLength; }

private:
    [[nodiscard]] const StageConfiguration* Current() const;
    void NextStage();
    void SwitchInsideStage();
    void Announce();
    /// Advances a switch threshold by a drawn distance; a draw that does not move it forward turns
    /// switching off, since the threshold would stay behind the car and fire every frame.
    void AdvanceSingleThreshold(const StageConfiguration& stage);
    void FindCar();
    [[nodiscard]] std::optional<float> CarDistance() const;
    [[nodiscard]] bool InRacePage() const;

    engine::Handle<engine::Object> trackGO;
    engine::Handle<engine::Object> car;
    int currentConfigurationIndex = 0;
    int currentAmbientIndex = 0;
    float currentAmbientLength = -1.0f;
    float nextSingleAmbientLength = -1.0f;
    RoadRandom random{"AmbientController"};
};
