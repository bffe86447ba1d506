/*
 * Applies the saved music and sound switches to audio sources and carries those sources through a
 * pause. A source whose clip equals musicClip is music and follows musicOn and pauseMusic; the
 * others follow soundsOn. On a pause, the state and time of ordinary sources go into records,
 * while music keeps a single position, lastMusicTime, and OnResume restarts from both. So
 * musicClip has to be set before PlayMusicSource, and a source's state has to be recorded before
 * it is paused.
 */
#include "race/sounds/KorvaneSoundsManager.h"

#include "core/LevelRootBase.h"
#include "core/TimeManager.h"

#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace {

engine::Handle<engine::Component> gInstance;

}  // namespace

// Records, oldMusic and lastMusicTime start empty in the copy, and musicOn and soundsOn stay true
// until Awake reads them.
KorvaneSoundsManager::KorvaneSoundsManager(const KorvaneSoundsManager& other)
    : engine::Component(other),
      musicClip(other.musicClip),
      pauseMusic(other.pauseMusic),
      useLevelRootToFindSources(other.useLevelRootToFindSources),
      musicVol(other.musicVol) {}

KorvaneSoundsManager* KorvaneSoundsManager::Instance() {
    return static_cast<KorvaneSoundsManager*>(gInstance.Get());
}

void KorvaneSoundsManager::Awake() {
    gInstance = GetHandle();
    const engine::Preferences& preferences = engine::Preferences::Default();
    // A key that was never stored counts as on; a stored value other than 1 counts as off.
    musicOn = preferences.GetInt(kMusicKey, 1) == 1;
    soundsOn = preferences.GetInt(kSoundsKey, 1) == 1;
}

void KorvaneSoundsManager::OnDestroy() {
    // A newer manager may have taken the handle over; clearing it unconditionally would leave that
    // one unreachable through Instance.
    if (gInstance.Get() == this) {
        gInstance.Reset();
    }
}

bool KorvaneSoundsManager::GamePaused() {
    return TimeManager::Master().IsPaused();
}

bool KorvaneSoundsManager::TutorialActiveAndIngame() {
    // The tutorial comes with its own manager; until then it never runs.
    return false;
}

// Without a musicClip no source is music, so every source is then treated as an ordinary sound.
bool KorvaneSoundsManager::IsMusic(const engine::AudioSource& source) const {
    return musicClip != nullptr && source.Clip() == musicClip;
}

// Searches below the level root when the flag is set and a root exists, otherwise the whole world,
// so a missing root widens the search instead of returning nothing.
std::vector<engine::AudioSource*> KorvaneSoundsManager::FindSources() const {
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

std::vector<engine::AudioSource*> KorvaneSoundsManager::ActiveSources() const {
    return GetObject().GetWorld().FindObjectsOfType<engine::AudioSource>();
}

void KorvaneSoundsManager::Remember(const engine::AudioSource& source) {
    const engine::Handle<engine::AudioSource> handle(&source);
    // Dropping records of dead sources first keeps the list from growing with each source that was
    // ever paused.
    std::erase_if(records, [](const Record& r) { return !r.source.Alive(); });
    for (Record& record : records) {
        if (record.source == handle) {
            record.playing = source.IsPlaying();
            record.time = source.Time();
            return;
        }
    }
    records.push_back({handle, source.IsPlaying(), source.Time()});
}

// The pointer leads into records and holds only until the next Remember, which may erase or append
// entries.
const KorvaneSoundsManager::Record* KorvaneSoundsManager::Find(const engine::AudioSource& source) const {
    const engine::Handle<engine::AudioSource> handle(&source);
    const auto it = std::find_if(records.begin(), records.end(), [&](const Record& r) { return r.source == handle; });
    return it != records.end() ? &*it : nullptr;
}

// ---- Switches -----------------------------------------------------------------------------------------------

void KorvaneSoundsManager::SetMusicVolume(float volume) {
    musicVol = volume;
    UpdateMusicOnOff();
}

void KorvaneSoundsManager::SetMusicActive(bool active) {
    if (active != musicOn) {
        ToggleMusicOnOff();
    }
}

void KorvaneSoundsManager::SetSoundsActive(bool active) {
    if (active != soundsOn) {
        ToggleSoundsOnOff();
    }
}

void KorvaneSoundsManager::ToggleMusicOnOff() {
    musicOn = !musicOn;
    engine::Preferences::Default().SetInt(kMusicKey, musicOn ? 1 : 0);
    UpdateMusicOnOff();
}

void KorvaneSoundsManager::ToggleSoundsOnOff() {
    soundsOn = !soundsOn;
    engine::Preferences::Default().SetInt(kSoundsKey, soundsOn ? 1 : 0);
    for (engine::AudioSource* source : FindSources()) {
        if (!IsMusic(*source)) {
            source->SetMute(!soundsOn);
        }
    }
}

void KorvaneSoundsManager::UpdateMusicOnOff() {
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

// ---- Playing ------------------------------------------------------------------------------------------------

void KorvaneSoundsManager::PlaySource(engine::AudioSource& source, bool bPlayInPause) {
    if (!GamePaused()) {
        source.SetTime(0.0f);
        source.Play();
    } else if (bPlayInPause && soundsOn && source.Clip() != nullptr) {
        // The clip is started at time scale 1 and the former scale is put back at once, so the
        // pause itself goes on. With no main camera it plays at the origin.
        engine::Time& time = GetObject().GetWorld().GetTime();
        const float scale = time.TimeScale();
        time.SetTimeScale(1.0f);
        const engine::Camera* camera = engine::Camera::Main();
        const engine::Vector3 at = camera != nullptr ? camera->GetTransform().Position() : engine::Vector3{};
        engine::AudioSource::PlayClipAtPoint(source.Clip(), at, 1.0f);
        time.SetTimeScale(scale);
    }
    if (!soundsOn) {
        source.SetMute(true);
    }
}

void KorvaneSoundsManager::StopSource(engine::AudioSource& source) {
    if (!TutorialActiveAndIngame()) {
        source.Stop();
    }
    // Taken after the stop, so the record says not playing and replaces the one OnPause made;
    // OnResume then leaves the source silent.
    if (GamePaused()) {
        Remember(source);
    }
}

void KorvaneSoundsManager::PlayMusicSource(engine::AudioSource& source) {
    // The old source is stopped before the new one starts, because both may be the same source and
    // a later stop would silence it.
    if (engine::AudioSource* old = oldMusic.Get()) {
        old->Stop();
    }
    source.SetTime(0.0f);
    source.Play();
    oldMusic = source.HandleAs<engine::AudioSource>();
    lastMusicTime = 0.0f;
    // Music asked for in a pause is started and held at once; lastMusicTime is 0 by now, so
    // OnResume plays it from the beginning.
    if (GamePaused() && !TutorialActiveAndIngame() && pauseMusic) {
        source.Pause();
    }
    if (!musicOn) {
        source.SetMute(true);
    }
}

void KorvaneSoundsManager::StopMusicSource() {
    if (const engine::AudioSource* old = oldMusic.Get()) {
        lastMusicTime = old->Time();
    }
    if (musicClip == nullptr || TutorialActiveAndIngame()) {
        return;
    }
    for (engine::AudioSource* source : FindSources()) {
        if (IsMusic(*source)) {
            source->Stop();
        }
    }
    // Cleared after the loop, because IsMusic compares against it; the next music needs it set
    // again.
    musicClip = nullptr;
}

void KorvaneSoundsManager::PauseMusicForced() {
    // Without music played before there is no music to hold; the other sources still pause.
    if (engine::AudioSource* old = oldMusic.Get()) {
        old->Pause();
        lastMusicTime = old->Time();
    }
    for (engine::AudioSource* source : ActiveSources()) {
        if (IsMusic(*source)) {
            if (pauseMusic) {
                source->Pause();
                lastMusicTime = source->Time();
            }
            continue;
        }
        // Recorded before pausing: afterwards IsPlaying would be false and OnResume would not
        // start the source again.
        Remember(*source);
        source->Pause();
    }
}

void KorvaneSoundsManager::OnPause() {
    if (const engine::AudioSource* old = oldMusic.Get()) {
        lastMusicTime = old->Time();
    }
    for (engine::AudioSource* source : ActiveSources()) {
        const bool music = IsMusic(*source);
        if (music && !pauseMusic) {
            continue;
        }
        if (!music) {
            Remember(*source);
        }
        if (!TutorialActiveAndIngame()) {
            source->Pause();
        }
    }
}

void KorvaneSoundsManager::OnResume() {
    for (engine::AudioSource* source : ActiveSources()) {
        if (!source->IsActiveAndEnabled()) {
            continue;
        }
        if (IsMusic(*source)) {
            // Music that is still playing is left alone, so a resume without a pause does not jump
            // it back to lastMusicTime.
            if (!source->IsPlaying() && pauseMusic) {
                source->SetTime(lastMusicTime);
                source->Play();
            }
            continue;
        }
        // A source paused while playing returns to its saved time; one that was silent at the
        // pause, or has no record, stays as it is.
        if (const Record* record = Find(*source); record != nullptr && record->playing) {
            source->SetTime(record->time);
            source->Play();
        }
    }
}
