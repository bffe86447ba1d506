#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

#include <cstdint>
#include <memory>
#include <vector>

// The sounds of the screens (clicks, panels, counters, the prize wheel, unlocks), the menus' music, the
// race's "ready" and "go", the checkpoint and the warning of the last seconds. On the object tagged
// "Sounds"; most screens send it "PlayGeneralInterfaceSound". Everything plays through the sounds manager.
class KorvaneInterfaceSounds final : public engine::Component {
public:
    using Clip = std::shared_ptr<const engine::AudioClip>;

    enum class InterfaceSoundsType : std::int32_t { Click = 0, HurryUp = 1, Ready = 2, Go = 3, SwishButton = 4, Turbo = 5 };

    static constexpr int kInterfaceSources = 20;

    KorvaneInterfaceSounds() = default;
    /// Copies the clips and settings; the copy creates its own sources when it wakes.
    KorvaneInterfaceSounds(const KorvaneInterfaceSounds& other);

    // Scene settings: the clips.
    Clip scroll_car, popup, buy, change_location, counter_star, counter_coin, panel_exit, panel_enter, padlock_open,
        spin_peg, spin_coin, spin_powerup, spin_main, fireworks;
    Clip click, hurryUp, ready, go, swish, turboExplosion;
    Clip offgameMusic, jinglePos, endingTime;
    std::vector<Clip> checkPointClips;
    float minTickInterval = 0.035f;

    [[nodiscard]] static KorvaneInterfaceSounds* Instance();

    // Messages.
    void PlayGeneralInterfaceSound(InterfaceSoundsType soundType);
    void PlayOffGameMusic();
    void PlayCheckpointSound();
    void PlayEndingTimeSound();
    void StopEndingTimeSound();
    void PauseEndingTimeSound(bool inPause);
    void StopAllSources();
    void PlayerIsDead() {}
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"PlayGeneralInterfaceSound", &KorvaneInterfaceSounds::PlayGeneralInterfaceSound>,
        engine::Answer<"PlayOffGameMusic", &KorvaneInterfaceSounds::PlayOffGameMusic>,
        engine::Answer<"PlayCheckpointSound", &KorvaneInterfaceSounds::PlayCheckpointSound>,
        engine::Answer<"PlayEndingTimeSound", &KorvaneInterfaceSounds::PlayEndingTimeSound>,
        engine::Answer<"StopEndingTimeSound", &KorvaneInterfaceSounds::StopEndingTimeSound>,
        engine::Answer<"PauseEndingTimeSound", &KorvaneInterfaceSounds::PauseEndingTimeSound>,
        engine::Answer<"StopAllSources", &KorvaneInterfaceSounds::StopAllSources>,
        engine::Answer<"PlayerIsDead", &KorvaneInterfaceSounds::PlayerIsDead>>{};

    // One-clip operations.
    void ScrollCar() { PlayClip(scroll_car); }
    void Popup() { PlayClip(popup); }
    void Buy() { PlayClip(buy); }
    void ChangeLocation() { PlayClip(change_location); }
    void CounterStar() { PlayClip(counter_star); }
    void CounterCoin() { PlayClip(counter_coin); }
    void PanelExit() { PlayClip(panel_exit); }
    void PanelEnter() { PlayClip(panel_enter); }
    void PlayUnlockSound() { PlayClip(padlock_open); }
    void WheelCarOrFuel() { PlayClip(spin_powerup); }
    void WheelCoinOrDiamonds() { PlayClip(spin_coin); }
    void PlayFireworkSound() { PlayClip(fireworks); }
    void WheelTick();
    void WheelExtraSpin();
    void StopWheelExtraSpinSound();
    void StopOffGameMusic();
    void PlayJingle();

    // Readings.
    [[nodiscard]] engine::AudioSource* EndingTimeSource() const { return endingTimeSource.Get(); }
    [[nodiscard]] engine::AudioSource* MusicSource() const { return musicSource.Get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::AudioSource& AddSource(bool loop);
    [[nodiscard]] engine::AudioSource* FreeSource() const;
    /// A free interface source with the clip, played; null when none was free or there was no clip.
    engine::AudioSource* PlayClip(const Clip& clip, bool inPause = false);

    std::vector<engine::Handle<engine::AudioSource>> interfaceSources;
    engine::Handle<engine::AudioSource> musicSource, jingleSource, endingTimeSource, spinwheelSource;
    float endingTimeTime = 0.0f;
    float lastTickSoundTime = -1.0f;
};
