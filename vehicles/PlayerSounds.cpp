/*
 * Builds four audio sources in Awake: three shared by the one-shot sounds and one looping source
 * for the engine. Start finds the car, and Update then starts the loop once the car moves, bends
 * its pitch and runs the delay that restores its volume. The message handlers only set volume and
 * pitch, stop the loop or take a free one-shot source, so the loop's restart is left to Update.
 */
#include "vehicles/PlayerSounds.h"

#include "vehicles/PlayerKinematics.h"

#include "race/sounds/KorvaneSoundsManager.h"

#include "core/TimeManager.h"

#include "engine/math/Random.h"

#include <algorithm>

namespace {

void PlayThroughManager(engine::AudioSource& source) {
    if (KorvaneSoundsManager* manager = KorvaneSoundsManager::Instance()) {
        manager->PlaySource(source, false);
    } else {
        source.Play();
    }
}

}  // namespace

PlayerSounds::PlayerSounds(const PlayerSounds& other)
    : engine::Component(other),
      hits(other.hits),
      engineClip(other.engineClip),
      turboStartClip(other.turboStartClip),
      minEnginePitch(other.minEnginePitch) {}

void PlayerSounds::Awake() {
    for (auto& slot : playerSources) {
        auto& source = GetObject().AddComponent<engine::AudioSource>();
        source.SetVolume(1.0f);
        source.SetLoop(false);
        source.SetPlayOnAwake(false);
        source.SetSpatial(true);
        source.SetMinDistance(10.0f);
        source.SetMaxDistance(150.0f);
        slot = source.HandleAs<engine::AudioSource>();
    }
    auto& engine = GetObject().AddComponent<engine::AudioSource>();
    // The loop stays silent until OnStartGame, OnChangePlayerCar or another volume message raises
    // it.
    engine.SetVolume(0.0f);
    engine.SetLoop(true);
    engine.SetPlayOnAwake(false);
    engine.SetClip(engineClip);
    engine.SetPitch(minEnginePitch);
    engine.SetSpatial(true);
    engine.SetMinDistance(1.0f);
    engine.SetMaxDistance(60.0f);
    engineSource = engine.HandleAs<engine::AudioSource>();
}

void PlayerSounds::Start() {
    if (auto* car = GetComponent<PlayerKinematics>()) {
        playerKinematics = car->HandleAs<PlayerKinematics>();
    }
}

float PlayerSounds::EnginePitch(float speed) const {
    // At 40 m/s with the default idle pitch this gives 0.5 + 0.6 = 1.1; the 2.4 cap is reached
    // near 127 m/s. minEnginePitch must not exceed 2.4, because std::clamp needs ordered bounds.
    return std::clamp(minEnginePitch + speed * 0.015f, minEnginePitch, 2.4f);
}

engine::AudioSource* PlayerSounds::FreeSource() const {
    for (const auto& handle : playerSources) {
        if (engine::AudioSource* source = handle.Get(); source != nullptr && !source->IsPlaying()) {
            return source;
        }
    }
    // With all three sources busy the new sound is dropped rather than cutting off one that is
    // playing.
    return nullptr;
}

void PlayerSounds::PlayPlayerSound(PlayerSoundsType soundType) {
    engine::AudioSource* source = FreeSource();
    if (source == nullptr) {
        return;
    }
    if (soundType == PlayerSoundsType::Hit) {
        if (hits.empty()) {
            return;  // no crash sounds on this car
        }
        source->SetClip(hits[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(hits.size())))]);
    } else {
        if (turboStartClip == nullptr) {
            return;
        }
        source->SetClip(turboStartClip);
    }
    PlayThroughManager(*source);
}

void PlayerSounds::SetEngineVolume(float volume) {
    if (engine::AudioSource* engine = engineSource.Get()) {
        engine->SetVolume(volume);
    }
}

void PlayerSounds::UpdatePlayerEngineVolume(float volume) { SetEngineVolume(volume); }

void PlayerSounds::OnTurboActive(bool on) {
    if (on) {
        PlayPlayerSound(PlayerSoundsType::TurboStart);
    }
}

void PlayerSounds::OnStartGame() {
    if (engine::AudioSource* engine = engineSource.Get()) {
        // Stopping here makes Update start the loop afresh once the speed is above zero.
        engine->Stop();
        engine->SetVolume(1.0f);
        engine->SetPitch(minEnginePitch);
    }
}

void PlayerSounds::OnChangePlayerCar() {
    if (engine::AudioSource* engine = engineSource.Get()) {
        engine->Stop();
        engine->SetPitch(minEnginePitch);
        engine->SetVolume(1.0f);
    }
    // One second later, not counting paused time, Update sets the volume to full again, which also
    // overrides a mute that arrived in between.
    engineSourceDelayTimer = 1.0f;
}

void PlayerSounds::Update() {
    engine::AudioSource* engine = engineSource.Get();
    const PlayerKinematics* car = playerKinematics.Get();
    const bool running = !TimeManager::Master().IsPaused();
    if (engine == nullptr || car == nullptr) {
        return;
    }
    const float speed = car->Speed();
    if (speed > 0.0f && !engine->IsPlaying() && !car->PlayerIsDead() && running) {
        PlayThroughManager(*engine);
    }
    // A dead player's loop is not stopped here, just held at idle pitch; once stopped, it is not
    // restarted.
    if (car->PlayerIsDead()) {
        engine->SetPitch(minEnginePitch);
    } else if (engine->IsPlaying()) {
        engine->SetPitch(EnginePitch(speed));
    }
    if (engineSourceDelayTimer >= 0.0f && running) {
        engineSourceDelayTimer -= TimeManager::Master().DeltaTime();
        if (engineSourceDelayTimer < 0.0f) {
            // Any negative value means no delay is pending.
            engineSourceDelayTimer = -1.0f;
            engine->SetVolume(1.0f);
        }
    }
}
