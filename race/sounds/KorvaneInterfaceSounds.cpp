/*
 * Plays the interface sounds, the menu music and the time warning through sources the component
 * adds to its own object in Awake. A short sound goes through PlayClip, which takes the first idle
 * source of a fixed pool and drops the sound when the whole pool is busy. Music, jingle and time
 * warning have sources of their own, so a busy pool cannot silence them. Playback is started
 * through KorvaneSoundsManager, and without an awake manager nothing starts. Awake must run before
 * the play calls, because until then the source handles are empty.
 */
#include "race/sounds/KorvaneInterfaceSounds.h"

#include "race/sounds/KorvaneSounds.h"
#include "race/sounds/KorvaneSoundsManager.h"

#include "core/TimeManager.h"

#include "engine/math/Random.h"

namespace {

// Awake stores the handle and OnDestroy clears it. Only this class writes it, which is what makes
// the static_cast in Instance() valid.
engine::Handle<engine::Component> gInstance;

}  // namespace

// The source handles and the tick and pause times are left at their defaults, so two components
// never share a source. The list is written by hand: a new clip or setting must be added here or
// copies will lack it.
KorvaneInterfaceSounds::KorvaneInterfaceSounds(const KorvaneInterfaceSounds& other)
    : engine::Component(other),
      scroll_car(other.scroll_car), popup(other.popup), buy(other.buy), change_location(other.change_location),
      counter_star(other.counter_star), counter_coin(other.counter_coin), panel_exit(other.panel_exit),
      panel_enter(other.panel_enter), padlock_open(other.padlock_open), spin_peg(other.spin_peg),
      spin_coin(other.spin_coin), spin_powerup(other.spin_powerup), spin_main(other.spin_main),
      fireworks(other.fireworks), click(other.click), hurryUp(other.hurryUp), ready(other.ready), go(other.go),
      swish(other.swish), turboExplosion(other.turboExplosion), offgameMusic(other.offgameMusic),
      jinglePos(other.jinglePos), endingTime(other.endingTime), checkPointClips(other.checkPointClips),
      minTickInterval(other.minTickInterval) {}

KorvaneInterfaceSounds* KorvaneInterfaceSounds::Instance() {
    return static_cast<KorvaneInterfaceSounds*>(gInstance.Get());
}

engine::AudioSource& KorvaneInterfaceSounds::AddSource(bool loop) {
    auto& source = GetObject().AddComponent<engine::AudioSource>();
    source.SetVolume(1.0f);
    source.SetLoop(loop);
    // Keeps a new source silent until a play call picks it.
    source.SetPlayOnAwake(false);
    return source;
}

void KorvaneInterfaceSounds::Awake() {
    gInstance = GetHandle();
    interfaceSources.clear();
    for (int i = 0; i < kInterfaceSources; ++i) {
        interfaceSources.push_back(AddSource(false).HandleAs<engine::AudioSource>());
    }
    musicSource = AddSource(true).HandleAs<engine::AudioSource>();
    jingleSource = AddSource(false).HandleAs<engine::AudioSource>();
    engine::AudioSource& ending = AddSource(false);
    // This clip is set once, here, and the play and resume methods rely on it. A later change to
    // endingTime does not reach the source.
    ending.SetClip(endingTime);
    endingTimeSource = ending.HandleAs<engine::AudioSource>();
}

void KorvaneInterfaceSounds::Start() { PlayOffGameMusic(); }

void KorvaneInterfaceSounds::OnDestroy() {
    // A newer instance may have registered itself already, and its entry must survive the end of
    // an older one.
    if (gInstance.Get() == this) {
        gInstance.Reset();
    }
}

engine::AudioSource* KorvaneInterfaceSounds::FreeSource() const {
    for (const auto& handle : interfaceSources) {
        if (engine::AudioSource* source = handle.Get(); source != nullptr && !source->IsPlaying()) {
            return source;
        }
    }
    return nullptr;
}

// All three conditions are checked before the source is touched, so a failed call changes nothing.
// The result lets a caller stop the sound later, as WheelExtraSpin does.
engine::AudioSource* KorvaneInterfaceSounds::PlayClip(const Clip& clip, bool inPause) {
    engine::AudioSource* source = FreeSource();
    KorvaneSoundsManager* manager = KorvaneSoundsManager::Instance();
    if (source == nullptr || clip == nullptr || manager == nullptr) {
        return nullptr;
    }
    source->SetClip(clip);
    manager->PlaySource(*source, inPause);
    return source;
}

void KorvaneInterfaceSounds::PlayGeneralInterfaceSound(InterfaceSoundsType soundType) {
    switch (soundType) {
        case InterfaceSoundsType::Click: PlayClip(click, true); break;  // heard in a paused game too
        case InterfaceSoundsType::HurryUp: PlayClip(hurryUp); break;
        case InterfaceSoundsType::Ready: PlayClip(ready); break;
        case InterfaceSoundsType::Go: PlayClip(go); break;
        case InterfaceSoundsType::SwishButton: PlayClip(swish); break;
        case InterfaceSoundsType::Turbo: PlayClip(turboExplosion); break;
    }
}

// Limits how often the peg sound plays on a fast wheel. With the default interval of 0.035, a tick
// at 1.000 plays, one at 1.020 is dropped and one at 1.040 plays, because the gap is measured from
// the last tick let through and not from the dropped one.
void KorvaneInterfaceSounds::WheelTick() {
    const float now = TimeManager::Master().TotalTime();
    // The start value of -1 marks that no tick has come yet, so the first one passes whatever the
    // time is.
    if (lastTickSoundTime >= 0.0f && now - lastTickSoundTime < minTickInterval) {
        return;
    }
    PlayClip(spin_peg);
    lastTickSoundTime = now;
}

void KorvaneInterfaceSounds::WheelExtraSpin() {
    if (engine::AudioSource* source = PlayClip(spin_main)) {
        // The source comes from the shared pool, so its handle is the only way for
        // StopWheelExtraSpinSound to find it again. When nothing could be played, the previous
        // handle stays.
        spinwheelSource = source->HandleAs<engine::AudioSource>();
    }
}

void KorvaneInterfaceSounds::StopWheelExtraSpinSound() {
    engine::AudioSource* source = spinwheelSource.Get();
    KorvaneSoundsManager* manager = KorvaneSoundsManager::Instance();
    if (source != nullptr && manager != nullptr) {
        manager->StopSource(*source);
    }
}

void KorvaneInterfaceSounds::PlayOffGameMusic() {
    KorvaneSoundsManager* manager = KorvaneSoundsManager::Instance();
    engine::AudioSource* music = musicSource.Get();
    if (manager == nullptr || music == nullptr) {
        return;
    }
    // The old music is stopped and its clip entry cleared before the new clip is set, the same
    // order as in KorvaneSounds::PlayInGameMusic.
    manager->StopMusicSource();
    manager->musicClip = nullptr;
    music->SetClip(offgameMusic);
    manager->musicClip = offgameMusic;
    manager->PlayMusicSource(*music);
    const KorvaneSounds* sounds = KorvaneSounds::Instance();
    // Full volume is the fallback when no KorvaneSounds is awake to supply the base volume.
    manager->SetMusicVolume(sounds != nullptr ? sounds->offgameMusicBaseVolume : 1.0f);
}

void KorvaneInterfaceSounds::StopOffGameMusic() {
    if (KorvaneSoundsManager* manager = KorvaneSoundsManager::Instance()) {
        // The call names no source: it is the same one KorvaneSounds::StopIngameMusic makes, so it
        // acts on whatever music the manager holds.
        manager->StopMusicSource();
    }
}

// The race music is stopped first, and stays stopped even if the jingle then cannot play.
void KorvaneInterfaceSounds::PlayJingle() {
    if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
        sounds->StopIngameMusic();
    }
    engine::AudioSource* jingle = jingleSource.Get();
    KorvaneSoundsManager* manager = KorvaneSoundsManager::Instance();
    if (jingle != nullptr && manager != nullptr) {
        jingle->SetClip(jinglePos);
        manager->PlaySource(*jingle, false);
    }
}

void KorvaneInterfaceSounds::PlayCheckpointSound() {
    if (checkPointClips.empty()) {
        return;  // nothing to draw from
    }
    // The result is used directly as an index, so this relies on the upper bound being excluded:
    // three clips give Range(0, 3) and indexes 0 to 2.
    const int drawn = engine::Random::Range(0, static_cast<int>(checkPointClips.size()));
    PlayClip(checkPointClips[static_cast<std::size_t>(drawn)]);
}

void KorvaneInterfaceSounds::PlayEndingTimeSound() {
    engine::AudioSource* ending = endingTimeSource.Get();
    KorvaneSoundsManager* manager = KorvaneSoundsManager::Instance();
    if (ending != nullptr && manager != nullptr) {
        ending->SetTime(0.0f);
        manager->PlaySource(*ending, false);
    }
}

void KorvaneInterfaceSounds::StopEndingTimeSound() {
    engine::AudioSource* ending = endingTimeSource.Get();
    KorvaneSoundsManager* manager = KorvaneSoundsManager::Instance();
    if (ending != nullptr && manager != nullptr) {
        manager->StopSource(*ending);
    }
}

// Called with true, it notes the position and stops the warning; called with false, it resumes
// from there. A warning held at 2.5 seconds is started again, moved to 2.5, and the stored
// position goes back to 0, so a second resume does nothing.
void KorvaneInterfaceSounds::PauseEndingTimeSound(bool inPause) {
    engine::AudioSource* ending = endingTimeSource.Get();
    KorvaneSoundsManager* manager = KorvaneSoundsManager::Instance();
    if (ending == nullptr || manager == nullptr) {
        return;
    }
    if (inPause) {
        // The position has to be read before the stop, while it still belongs to the running
        // warning.
        endingTimeTime = ending->Time();
        manager->StopSource(*ending);
        return;
    }
    if (endingTimeTime == 0.0f) {
        return;  // no warning was held
    }
    // PlaySource starts from the beginning, so the held position is restored once it plays.
    manager->PlaySource(*ending, false);
    ending->SetTime(endingTimeTime);
    endingTimeTime = 0.0f;
}

// Answers the message that KorvaneSounds::PlayInGameMusic sends to its object, so the jingle does
// not run on over the race music. The pooled interface sounds are left to finish.
void KorvaneInterfaceSounds::StopAllSources() {
    if (engine::AudioSource* jingle = jingleSource.Get()) {
        jingle->Stop();
    }
}
