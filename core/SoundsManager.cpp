/*
 * Starts, mutes, pauses and resumes audio sources according to two stored switches and the pause
 * state of the master clock. Awake reads the switches from the preferences; the toggles flip them,
 * store them and push the result to the sources that FindSources returns, while the play methods
 * mute a source as it starts. A source counts as music when its clip equals musicClip, and the two
 * kinds follow separate rules. For other sources, wasPlaying carries their state from OnPause,
 * PlaySource and StopSource to OnResume, which restarts the ones recorded as playing.
 */
#include "core/SoundsManager.h"

#include "core/Asserts.h"
#include "core/LevelRootBase.h"
#include "core/TimeManager.h"

#include "engine/scene/Object.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace {

engine::Handle<engine::Component> gInstance;  // reads as none once the manager is destroyed

}  // namespace

// wasPlaying is left out, so a copy starts without records about sources that the original paused.
SoundsManager::SoundsManager(const SoundsManager& other)
    : engine::Component(other),
      musicClip(other.musicClip),
      pauseMusic(other.pauseMusic),
      useLevelRootToFindSources(other.useLevelRootToFindSources),
      useAlternativeBehavior(other.useAlternativeBehavior),
      musicVol(other.musicVol) {}

// The cast relies on Awake being the only place that fills gInstance, and it stores a
// SoundsManager's handle.
SoundsManager* SoundsManager::Instance() { return static_cast<SoundsManager*>(gInstance.Get()); }

void SoundsManager::Awake() {
    XOL::Core::Asserts::Assert([] { return Instance() == nullptr; }, "a second SoundsManager woke");
    gInstance = GetHandle();
    const engine::Preferences& preferences = engine::Preferences::Default();
    // A missing key gives the default 1, so both switches start on; a stored value other than 1
    // reads as off.
    musicOn = preferences.GetInt(kMusicKey, 1) == 1;
    soundsOn = preferences.GetInt(kSoundsKey, 1) == 1;
}

void SoundsManager::OnDestroy() {
    XOL::Core::Asserts::Assert([this] { return Instance() == this; }, "another SoundsManager is the instance");
    if (gInstance.Get() == this) {  // a second copy going away leaves the first one reachable
        gInstance.Reset();
    }
}

bool SoundsManager::GamePaused() {
    const TimeManager* manager = TimeManager::Instance();
    return manager != nullptr && manager->MasterSource() != nullptr && manager->MasterSource()->IsPaused();
}

bool SoundsManager::IsMusic(const engine::AudioSource& source) const {
    return musicClip != nullptr && source.Clip() == musicClip;
}

std::vector<engine::AudioSource*> SoundsManager::FindSources() const {
    engine::World& world = GetObject().GetWorld();
    if (useLevelRootToFindSources) {
        if (const engine::Object* levelRoot = LevelRootBase::Find(world)) {
            return levelRoot->GetComponentsInChildren<engine::AudioSource>(true);
        }
    }
    std::vector<engine::AudioSource*> found;
    world.ForEachObject(
        [&](engine::Object& object) {
            for (engine::AudioSource* source : object.GetComponents<engine::AudioSource>()) {
                found.push_back(source);
            }
        },
        true);
    return found;
}

// Keeps one entry per source, the latest state winning: a sound recorded true by OnPause and then
// stopped by StopSource turns false, and OnResume leaves it silent.
void SoundsManager::RecordPlaying(const engine::AudioSource& source, bool playing) {
    const engine::Handle<engine::AudioSource> handle(&source);
    // Sources destroyed since they were recorded go, so the records do not grow over a long session.
    std::erase_if(wasPlaying, [](const auto& entry) { return !entry.first.Alive(); });
    for (auto& entry : wasPlaying) {
        if (entry.first == handle) {
            entry.second = playing;
            return;
        }
    }
    wasPlaying.emplace_back(handle, playing);
}

bool SoundsManager::WasPlaying(const engine::AudioSource& source) const {
    const engine::Handle<engine::AudioSource> handle(&source);
    const auto it = std::find_if(wasPlaying.begin(), wasPlaying.end(),
                                 [&](const auto& entry) { return entry.first == handle; });
    // A source without a record reads as not playing, so OnResume does not start it.
    return it != wasPlaying.end() && it->second;
}

void SoundsManager::SetMusicVolume(float volume) {
    musicVol = volume;
    UpdateMusicOnOff();
}

void SoundsManager::SetMusicActive(bool active) {
    if (active != musicOn) {
        ToggleMusicOnOff();
    }
}

void SoundsManager::SetSoundsActive(bool active) {
    if (active != soundsOn) {
        ToggleSoundsOnOff();
    }
}

void SoundsManager::ToggleMusicOnOff() {
    musicOn = !musicOn;
    engine::Preferences::Default().SetInt(kMusicKey, musicOn ? 1 : 0);
    UpdateMusicOnOff();
}

void SoundsManager::UpdateMusicOnOff() {
    if (musicClip == nullptr) {
        return;
    }
    for (engine::AudioSource* source : FindSources()) {
        if (IsMusic(*source)) {
            source->SetVolume(musicVol);
            source->SetMute(!musicOn);
        }
    }
}

void SoundsManager::ToggleSoundsOnOff() {
    soundsOn = !soundsOn;
    engine::Preferences::Default().SetInt(kSoundsKey, soundsOn ? 1 : 0);
    for (engine::AudioSource* source : FindSources()) {
        if (!IsMusic(*source)) {
            source->SetMute(!soundsOn);
        }
    }
}

void SoundsManager::PlayMusicSource(engine::AudioSource& source) {
    source.Play();
    // Play comes first so that the source is held in a started state, from which the Play in
    // OnResume continues.
    if (GamePaused() && pauseMusic) {
        source.Pause();
    }
    if (!musicOn) {
        source.SetMute(true);
    }
}

void SoundsManager::StopMusicSource() {
    if (musicClip == nullptr) {
        return;
    }
    for (engine::AudioSource* source : FindSources()) {
        if (IsMusic(*source)) {
            source->Stop();
        }
    }
    // Cleared only after the loop, because IsMusic compares against musicClip and matches nothing
    // once it is null.
    musicClip = nullptr;
}

void SoundsManager::PlaySource(engine::AudioSource& source, bool bForced) {
    const bool paused = GamePaused();
    if (!(useAlternativeBehavior && paused)) {
        source.Play();
    }
    if (paused && !bForced) {
        // Read before Pause, so the record holds what Play left. With useAlternativeBehavior Play
        // was skipped: an idle source records false and stays silent on resume.
        RecordPlaying(source, source.IsPlaying());
        source.Pause();
    }
    if (!soundsOn) {
        source.SetMute(true);
    }
}

void SoundsManager::StopSource(engine::AudioSource& source) {
    source.Stop();
    // Outside a pause no record is needed, since OnPause writes a fresh one for each source it
    // finds that is not music.
    if (GamePaused()) {
        RecordPlaying(source, false);
    }
}

void SoundsManager::OnPause() {
    for (engine::AudioSource* source : GetObject().GetWorld().FindObjectsOfType<engine::AudioSource>()) {
        if (IsMusic(*source)) {
            if (pauseMusic) {
                source->Pause();
            }
            continue;
        }
        RecordPlaying(*source, source->IsPlaying());
        source->Pause();
    }
}

void SoundsManager::OnResume() {
    for (engine::AudioSource* source : GetObject().GetWorld().FindObjectsOfType<engine::AudioSource>()) {
        if (!source->Enabled()) {
            continue;  // disabling stopped it; it cannot play
        }
        // Music follows pauseMusic alone, as OnPause keeps no record for it.
        if (IsMusic(*source) ? pauseMusic : WasPlaying(*source)) {
            source->Play();  // a paused source continues where it stopped
        }
    }
}
