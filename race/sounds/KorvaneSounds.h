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

class KorvaneGameplay;

// The in-race sounds: the background music and its ducking while the news helicopter is on air, the
// pick-up and event sounds, the fire truck's siren, and the reporter who comments the race with short
// random lines and a two-part report when the helicopter arrives. Everything plays through the sounds
// manager. One instance, on the "Sounds" object of the main scene; its clips are set in the scene.
class KorvaneSounds final : public engine::Component {
public:
    using Clip = std::shared_ptr<const engine::AudioClip>;

    enum class Speech : std::int32_t {
        Initial = 0,
        Tank = 1,
        Bigfoot = 2,
        Bolt = 3,
        Checkpoint = 4,
        TruckTurbo = 5,
        Collision = 6,
        TimeEnd = 7,
        BadGuy = 8,
        Hurry = 9,
        Boom = 10,
        PoliceEnter = 11,
        HelicopterEnter = 12,
        PlaneEnter = 13,
        UFOEnter = 14,
        FiretruckEnter = 15,
        ReporterFirtstPart = 16,
        ReporterSecondPart = 17,
    };
    static constexpr std::size_t kSpeechTypes = 18;
    static constexpr std::size_t kSpokenTypes = 16;  // the types with a clip array of their own

    enum class GeneralGameSounds : std::int32_t {
        Ramp = 0,
        StartBigfoot = 1,
        StartTank = 2,
        TankCannon = 3,
        Landing = 4,
        LandingTank = 5,
        BackToCar = 6,
        JingleTv = 7,
        MoneyOnAir = 8,
        UfoTractorBeam = 9,
        PlaneGun = 10,
        WoodHit = 11,
        MissionCompleted = 12,
    };
    static constexpr std::size_t kGeneralSounds = 13;

    /// The pick-up kinds this plays a sound for (the pools' object kinds of the bonuses).
    enum class Bonus : std::int32_t { Money = 0, Magnet = 1, Shield = 2, BigMoney = 3, Other = 4 };

    KorvaneSounds() = default;
    /// Copies the clips and settings; the copy creates its own sources when it wakes.
    KorvaneSounds(const KorvaneSounds& other);

    // Scene settings: the clips.
    Clip ingameMusic, metersOk;
    std::vector<Clip> bonusTurbo;  // entry n-1 for the n-th bolt of a series
    Clip bonusMoney, bonusBigMoney, bonusMagnet, bonusShield;
    std::array<Clip, kGeneralSounds> generalSounds{};  // ramp ... missionCompleted, by GeneralGameSounds
    Clip firetruckSiren, wind;
    std::array<std::vector<Clip>, kSpokenTypes> speeches{};  // speechInitial ... speechFiretruckEnter, by Speech
    std::vector<std::vector<Clip>> speechReporterFirstPart, speechReporterSecondPart;
    float offgameMusicBaseVolume = 1.0f;
    int gameSourcesNumber = 10;

    [[nodiscard]] static KorvaneSounds* Instance();

    // Messages.
    void FadeOutReporterSpeech();
    void RemoveHelicopter();
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"FadeOutReporterSpeech", &KorvaneSounds::FadeOutReporterSpeech>,
        engine::Answer<"RemoveHelicopter", &KorvaneSounds::RemoveHelicopter>>{};

    // Music.
    void PlayInGameMusic();
    [[nodiscard]] bool IsInGameMusicPlaying() const;
    void StopIngameMusic();
    void ResetIngameMusic();
    void PauseInGameMusic() {}
    void StartReduceMusicVolume();
    void StopReduceMusicVolume();
    void bgVolumeControl(bool down);
    /// 0.5 while the music is ducked, else 1.
    void CheckForMusicDownVolume(engine::AudioSource& source) const;

    // Sounds.
    void PlaySpeech(Speech speechType);
    void StopSpeech();
    void PlayGeneralGameSound(GeneralGameSounds soundType);
    void PlayBonusCollected(Bonus bonus);
    void PlayTurboBonusCollected(int count);
    void PlayMetersOk();
    void StartWind();
    void StopWind();
    void StartFiretruckSounds();
    void StopFiretruckSounds();

    // Readings.
    [[nodiscard]] engine::AudioSource* SpeechSource() const { return speechSource.Get(); }
    [[nodiscard]] engine::AudioSource* BackgroundSource() const { return bgSource.Get(); }
    [[nodiscard]] bool IsMusicDownActive() const { return isMusicDownActive; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::AudioSource& AddSource(bool loop);
    [[nodiscard]] engine::AudioSource* FreeGameSource() const;
    /// The next line of a type from its shuffle bag; false for a type without clips.
    bool PickLine(Speech type);
    /// Rebuilds a report part (1 the first, 2 the second, -1 both) with freshly shuffled groups.
    void InitializeReporterSpeech(int part);
    /// The next clip of a report part, refilling the part when its group is used up; null without clips.
    Clip NextReportClip(int part);
    engine::Sequence PlayReporterSpeech(float delay);
    engine::Sequence DelayedSpeech(float delay);
    engine::Sequence StopWindLater(float delay);
    engine::Sequence FadeOutReporter();
    void StepMusicFade();

    engine::Handle<engine::AudioSource> bgSource, bonusSource, metersSource, speechSource, windSource,
        firetruckSirenSource;
    std::vector<engine::Handle<engine::AudioSource>> gameSoundsSources;
    engine::Handle<KorvaneGameplay> gameplayManager;
    bool changeBgVolume = false;
    float fadeStartTime = -1.0f;
    float startVolume = 1.0f;
    float finalVolume = 0.1f;
    bool isMusicDownActive = false;
    std::vector<std::vector<Clip>> nextSpeechFirstPart, nextSpeechSecondPart;
    int firstPartLastIndex = -1;
    int secondPartLastIndex = -1;
    std::array<int, kSpeechTypes> speechIndexes{};
};
