#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

// The framework's sound switchboard, one per game: keeps the player's music and sound-effect switches in the
// plain preferences "sm_mu" and "sm_sf", and plays, stops, pauses and resumes audio sources so that they obey
// the switches and the pause of the master clock. Music sources are the ones playing musicClip. A sound asked
// for during a pause waits, paused, for the game to resume (or, with useAlternativeBehavior, is dropped).
class SoundsManager : public engine::Component {
public:
    static constexpr std::string_view kMusicKey = "sm_mu";
    static constexpr std::string_view kSoundsKey = "sm_sf";

    SoundsManager() = default;
    /// Copies the scene settings and the volume; the switches are read again when the copy wakes.
    SoundsManager(const SoundsManager& other);

    // Scene settings.
    std::shared_ptr<const engine::AudioClip> musicClip;  // every source playing this clip counts as music
    bool pauseMusic = false;                              // music pauses and resumes with the game
    bool useLevelRootToFindSources = true;                // switches reach the level root's sources only
    bool useAlternativeBehavior = false;                  // during a pause PlaySource drops the sound

    // Messages (sent by the master clock through the level root).
    void OnPause();
    void OnResume();
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnPause", &SoundsManager::OnPause>,
                                                      engine::Answer<"OnResume", &SoundsManager::OnResume>>{};

    /// The single instance, or null.
    [[nodiscard]] static SoundsManager* Instance();

    // Switches.
    [[nodiscard]] float MusicVolume() const { return musicVol; }
    /// Also gives the music sources the volume.
    void SetMusicVolume(float volume);
    [[nodiscard]] bool MusicActive() const { return musicOn; }
    /// Toggles only when the value changes.
    void SetMusicActive(bool active);
    [[nodiscard]] bool SoundsActive() const { return soundsOn; }
    void SetSoundsActive(bool active);
    /// Flips the music switch, stores it and applies it to the music sources.
    virtual void ToggleMusicOnOff();
    /// Flips the sound-effect switch, stores it and mutes or unmutes every source that is not music.
    virtual void ToggleSoundsOnOff();
    /// A click sound for subclasses; nothing here.
    virtual void PlayClick() {}
    /// Gives every music source the music volume and mutes it exactly when music is off.
    void UpdateMusicOnOff();
    void UpdateDeviceMusicPlaying() { UpdateMusicOnOff(); }

    // Playing.
    /// Plays; paused at once when the game is paused and music pauses with it; muted when music is off (never
    /// unmuted here). musicClip is the caller's to set.
    void PlayMusicSource(engine::AudioSource& source);
    /// Stops every music source and forgets the music clip.
    void StopMusicSource();
    /// Plays the source. While the game is paused and the source is not forced through the pause, it is held
    /// paused and remembered, so "OnResume" starts it. Muted when sound effects are off.
    void PlaySource(engine::AudioSource& source, bool bForced);
    /// Stops; during a pause also remembers that it is not to be resumed.
    void StopSource(engine::AudioSource& source);

    void Awake() override;
    void OnDestroy() override;

private:
    [[nodiscard]] bool IsMusic(const engine::AudioSource& source) const;
    [[nodiscard]] static bool GamePaused();
    /// The sources the switches reach: those under the level root, or else those of every root object,
    /// inactive ones included.
    [[nodiscard]] std::vector<engine::AudioSource*> FindSources() const;
    void RecordPlaying(const engine::AudioSource& source, bool playing);
    [[nodiscard]] bool WasPlaying(const engine::AudioSource& source) const;

    float musicVol = 1.0f;
    bool musicOn = true;
    bool soundsOn = true;
    std::vector<std::pair<engine::Handle<engine::AudioSource>, bool>> wasPlaying;  // the state when the game paused
};
