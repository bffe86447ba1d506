/*
 * Plays one-shot effects through a fixed pool of audio sources. Awake registers the component as
 * the instance and builds the pool from child objects; each request then borrows the first idle
 * source, gives it a clip and hands it to the sounds manager. A source returns to the pool simply
 * by no longer playing, so nothing has to be released. OnDestroy takes the pool down again.
 */
#include "race/sounds/KorvaneEffectsSounds.h"

#include "race/sounds/KorvaneSounds.h"
#include "race/sounds/KorvaneSoundsManager.h"

#include "engine/platform/Log.h"
#include "engine/scene/World.h"

#include <string>

namespace {

engine::Handle<engine::Component> gInstance;

}  // namespace

// The pool is not copied, since its sources belong to the other component's object; the copy
// builds its own in Awake.
KorvaneEffectsSounds::KorvaneEffectsSounds(const KorvaneEffectsSounds& other)
    : engine::Component(other), Explosions(other.Explosions), fxSourcesNum(other.fxSourcesNum) {}

// The cast holds because Awake is the only place that sets the handle, and it stores a
// KorvaneEffectsSounds.
KorvaneEffectsSounds* KorvaneEffectsSounds::Instance() { return static_cast<KorvaneEffectsSounds*>(gInstance.Get()); }

void KorvaneEffectsSounds::Awake() {
    if (const KorvaneEffectsSounds* other = Instance(); other != nullptr && other != this) {
        engine::Log::Error("KorvaneEffectsSounds", "a second instance woke; it replaces the first");
    }
    gInstance = GetHandle();
    fxSources.clear();
    // A negative count would turn into a huge size in the cast, so it reserves nothing; the loop
    // below then makes no sources either.
    fxSources.reserve(static_cast<std::size_t>(fxSourcesNum > 0 ? fxSourcesNum : 0));
    engine::World& world = GetObject().GetWorld();
    for (int i = 0; i < fxSourcesNum; ++i) {
        // Below the sounds' own object, so they live and go with it and the pause finds them.
        engine::Object& go = world.CreateObject("FxSoundSource_" + std::to_string(i), &GetObject());
        auto& s = go.AddComponent<engine::AudioSource>();
        s.SetLoop(false);
        s.SetPlayOnAwake(false);
        s.SetMinDistance(kMinDistance);
        s.SetMaxDistance(kMaxDistance);
        fxSources.push_back({go.GetHandle(), s.HandleAs<engine::AudioSource>()});
    }
}

void KorvaneEffectsSounds::OnDestroy() {
    // A second instance may have replaced this one and must stay registered.
    if (gInstance.Get() == this) {
        gInstance.Reset();
    }
    for (const FxSoundSource& fx : fxSources) {
        // Children already going down with their parent are left alone, and those already gone
        // read as null.
        if (engine::Object* go = fx.go.Get(); go != nullptr && !go->IsBeingDestroyed()) {
            go->GetWorld().Destroy(*go);
        }
    }
    fxSources.clear();
}

engine::AudioSource* KorvaneEffectsSounds::FreeSource() const {
    for (const FxSoundSource& fx : fxSources) {
        if (engine::AudioSource* source = fx.s.Get(); source != nullptr && !source->IsPlaying()) {
            return source;
        }
    }
    return nullptr;
}

void KorvaneEffectsSounds::PlayFxSoundInPosition(engine::Vector3 /*pos*/, KorvaneObjectsPool::ObjectType type) {
    engine::AudioSource* source = FreeSource();
    KorvaneSoundsManager* manager = KorvaneSoundsManager::Instance();
    if (source == nullptr || manager == nullptr) {
        return;  // every source busy: the sound is skipped
    }
    using Kind = KorvaneObjectsPool::ObjectType;
    // The list is checked for being empty before the draw, as there would be no valid index to
    // pick.
    if ((type == Kind::Explosion || type == Kind::TankExplosion) && !Explosions.empty()) {
        source->SetClip(Explosions[static_cast<std::size_t>(random.Range(0, static_cast<int>(Explosions.size())))]);
    }
    if (source->Clip() == nullptr) {
        return;  // nothing to play
    }
    // Runs once the clip is settled and before playback starts, so the check sees the source with
    // the sound it is about to play.
    if (const KorvaneSounds* sounds = KorvaneSounds::Instance()) {
        sounds->CheckForMusicDownVolume(*source);
    }
    manager->PlaySource(*source, false);
}

// Stopped sources stay in the pool and can be picked again by FreeSource.
void KorvaneEffectsSounds::StopAllSources() {
    for (const FxSoundSource& fx : fxSources) {
        if (engine::AudioSource* source = fx.s.Get()) {
            source->Stop();
        }
    }
}
