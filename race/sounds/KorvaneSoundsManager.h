#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

#include <memory>
#include <string_view>
#include <vector>

// The game's sound switchboard: every game component plays and stops its sources through it, so that the
// player's music and sound switches (the plain preferences "sm_mu" and "sm_sf"), the pause of the master
// clock and the tutorial are respected, and paused sounds resume where they stopped. A sound asked for
// during a pause is dropped, unless it is meant to be heard in the pause (a click), which then plays once
// at the main camera. One instance, on the "Sounds" object of the main scene.
class KorvaneSoundsManager final : public engine::Component {
public:
    static constexpr std::string_view kMusicKey = "sm_mu";
    static constexpr std::string_view kSoundsKey = "sm_sf";

    KorvaneSoundsManager() = default;
    /// Copies the scene settings; the switches are read again when the copy wakes.
    KorvaneSoundsManager(const KorvaneSoundsManager& other);

    // Scene settings.
    std::shared_ptr<const engine::AudioClip> musicClip;  // set by code; sources playing it are music
    bool pauseMusic = true;                              // music pauses with the game
    bool useLevelRootToFindSources = true;

    [[nodiscard]] static KorvaneSoundsManager* Instance();

    // Messages (from the master clock, through the level root).
    void OnPause();
    void OnResume();
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnPause", &KorvaneSoundsManager::OnPause>,
                        engine::Answer<"OnResume", &KorvaneSoundsManager::OnResume>>{};

    // Switches.
    [[nodiscard]] float MusicVolume() const { return musicVol; }
    void SetMusicVolume(float volume);
    [[nodiscard]] bool MusicActive() const { return musicOn; }
    void SetMusicActive(bool active);
    [[nodiscard]] bool SoundsActive() const { return soundsOn; }
    void SetSoundsActive(bool active);
    virtual void ToggleMusicOnOff();
    virtual void ToggleSoundsOnOff();
    void UpdateMusicOnOff();
    void UpdateDeviceMusicPlaying() { UpdateMusicOnOff(); }

    // Playing.
    /// From the start while the game runs; during a pause only a source meant for the pause is heard, once,
    /// at the main camera. Muted while sounds are off.
    void PlaySource(engine::AudioSource& source, bool bPlayInPause);
    /// Stops (unless the in-race tutorial runs); during a pause also records where it was.
    void StopSource(engine::AudioSource& source);
    /// The caller sets musicClip first.
    void PlayMusicSource(engine::AudioSource& source);
    void StopMusicSource();
    /// The in-race pause: music and every other source pause where they are.
    void PauseMusicForced();
    void ResumeForced() { OnResume(); }

    void Awake() override;
    void OnDestroy() override;

private:
    struct Record {
        engine::Handle<engine::AudioSource> source;
        bool playing = false;
        float time = 0.0f;
    };

    [[nodiscard]] bool IsMusic(const engine::AudioSource& source) const;
    [[nodiscard]] static bool GamePaused();
    [[nodiscard]] static bool TutorialActiveAndIngame();
    [[nodiscard]] std::vector<engine::AudioSource*> FindSources() const;
    [[nodiscard]] std::vector<engine::AudioSource*> ActiveSources() const;
    void Remember(const engine::AudioSource& source);
    [[nodiscard]] const Record* Find(const engine::AudioSource& source) const;

    float musicVol = 1.0f;
    bool musicOn = true;
    bool soundsOn = true;
    std::vector<Record> records;  // wasPlaying and the playback times, per source
    engine::Handle<engine::AudioSource> oldMusic;
    float lastMusicTime = 0.0f;
};
