#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class PlayerKinematics;

// The player's car's own sounds: the engine loop whose pitch follows the speed, the crash hits and the
// turbo start, played through the sounds manager. On each car template.
class PlayerSounds final : public engine::Component {
public:
    enum class PlayerSoundsType : std::int32_t { Hit = 0, TurboStart = 1 };

    PlayerSounds() = default;
    /// Copies the clips; the copy makes its own sources when it wakes.
    PlayerSounds(const PlayerSounds& other);

    std::vector<std::shared_ptr<const engine::AudioClip>> hits;
    std::shared_ptr<const engine::AudioClip> engineClip;
    std::shared_ptr<const engine::AudioClip> turboStartClip;
    float minEnginePitch = 0.5f;

    // Messages.
    void PlayPlayerSound(PlayerSoundsType soundType);
    void UpdatePlayerEngineVolume(float volume);
    void OnTurboActive(bool on);
    void OnSlipstreamActive(bool on) { OnTurboActive(on); }
    void OnStartGame();
    void OnChangePlayerCar();
    void OnPausePlayerEngine() { SetEngineVolume(0.0f); }
    void OnRestartPlayerEngine() { SetEngineVolume(1.0f); }
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"PlayPlayerSound", &PlayerSounds::PlayPlayerSound>,
        engine::Answer<"UpdatePlayerEngineVolume", &PlayerSounds::UpdatePlayerEngineVolume>,
        engine::Answer<"OnTurboActive", &PlayerSounds::OnTurboActive>,
        engine::Answer<"OnSlipstreamActive", &PlayerSounds::OnSlipstreamActive>,
        engine::Answer<"OnStartGame", &PlayerSounds::OnStartGame>,
        engine::Answer<"OnChangePlayerCar", &PlayerSounds::OnChangePlayerCar>,
        engine::Answer<"OnPausePlayerEngine", &PlayerSounds::OnPausePlayerEngine>,
        engine::Answer<"OnRestartPlayerEngine", &PlayerSounds::OnRestartPlayerEngine>>{};

    /// The engine's pitch at a forward speed (m/s): idle pitch + speed × 0.015, within [idle, 2.4].
    [[nodiscard]] float EnginePitch(float speed) const;
    [[nodiscard]] engine::AudioSource* EngineSource() const { return engineSource.Get(); }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void SetEngineVolume(float volume);
    [[nodiscard]] engine::AudioSource* FreeSource() const;

    std::array<engine::Handle<engine::AudioSource>, 3> playerSources{};
    engine::Handle<engine::AudioSource> engineSource;
    float engineSourceDelayTimer = -1.0f;
    engine::Handle<PlayerKinematics> playerKinematics;
};
