/*
 * Gives a vehicle its engine, tyre, grass, nitro, crash and ricochet sounds. Init, run from Start,
 * adds the audio sources once and keeps handles to them; Update then steers the loops from the
 * state of VehiclePhysics, while collisions and Shooted fire one-shot clips. The engine and tyre
 * loops run on and are shaped by volume and pitch, whereas the grass and nitro loops are started
 * and stopped. Handles are looked up again at each use, so a source that is gone is passed over.
 */
#include "vehicles/framework/VehicleSounds.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/SoundsManager.h"
#include "core/TimeManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collision.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "vehicles/framework/ContactData.h"
#include "vehicles/framework/VehiclePhysics.h"

namespace {

std::shared_ptr<const engine::AudioClip> First(const std::vector<std::shared_ptr<const engine::AudioClip>>& clips) {
    return clips.empty() ? nullptr : clips.front();
}

// Clamps rather than rejects: with 4 clips an index of 6 gives the last and -1 the first. The
// empty check must come first, since the upper bound would be -1.
std::shared_ptr<const engine::AudioClip> At(const std::vector<std::shared_ptr<const engine::AudioClip>>& clips, int i) {
    if (clips.empty()) {
        return nullptr;
    }
    return clips[static_cast<std::size_t>(std::clamp(i, 0, static_cast<int>(clips.size()) - 1))];
}

}  // namespace

// Takes over the clips alone; the sources and the initialized flag are left out, so that the copy
// makes sources of its own in Init.
VehicleSounds::VehicleSounds(const VehicleSounds& other)
    : Component(other),
      engineClip(other.engineClip),
      outOfTrackClip(other.outOfTrackClip),
      slideClips(other.slideClips),
      impactClips(other.impactClips),
      ricochetClips(other.ricochetClips),
      nitroStartClip(other.nitroStartClip),
      nitroLoopClip(other.nitroLoopClip) {}

void VehicleSounds::Start() { Init(); }

engine::AudioSource& VehicleSounds::MakeSource(engine::Object& on, std::shared_ptr<const engine::AudioClip> clip,
                                               bool loop, float volume, float minDistance, float maxDistance) {
    auto& source = on.AddComponent<engine::AudioSource>();
    source.SetPlayOnAwake(false);
    source.SetClip(std::move(clip));
    source.SetLoop(loop);
    source.SetVolume(volume);  // the audio layer keeps volumes within 0..1
    source.SetSpatial(true);   // fading linearly from the least to the greatest distance
    source.SetMinDistance(minDistance);
    source.SetMaxDistance(maxDistance);
    return source;
}

// The one way a source is started here: through SoundsManager when there is one, directly
// otherwise.
void VehicleSounds::Play(engine::AudioSource& source) {
    if (SoundsManager* switches = SoundsManager::Instance()) {
        switches->PlaySource(source, false);
    } else {
        source.Play();
    }
}

void VehicleSounds::Init() {
    if (initialized) {
        return;
    }
    VehiclePhysics* physics = GetComponent<VehiclePhysics>();
    vehiclePhysics = physics != nullptr ? physics->HandleAs<VehiclePhysics>() : engine::Handle<VehiclePhysics>{};
    initialized = true;
    engine::Object& self = GetObject();
    sources.clear();
    // A wheel without graphics gets its source on the vehicle itself, so sources holds four
    // entries in wheel order and UpdateWheels can index it. They start at volume 0 and are heard
    // once the tyre slides.
    for (int i = 0; i < 4; ++i) {
        engine::Object* wheel = physics != nullptr ? physics->WheelGraphics(i) : nullptr;
        auto& s = MakeSource(wheel != nullptr ? *wheel : self, First(slideClips), true, 0.0f, 10.0f, 30.0f);
        sources.push_back(s.HandleAs<engine::AudioSource>());
        Play(s);
    }
    auto& engineSource = MakeSource(self, engineClip, true, 0.0f, 0.0f, 60.0f);
    Play(engineSource);
    outOfTrackSource = MakeSource(self, outOfTrackClip, true, 40.0f, 6.0f, 30.0f).HandleAs<engine::AudioSource>();
    collisionSource = MakeSource(self, First(impactClips), false, 8.0f, 5.0f, 25.0f).HandleAs<engine::AudioSource>();
    nitroStartSource = MakeSource(self, nitroStartClip, false, 50.0f, 5.0f, 25.0f).HandleAs<engine::AudioSource>();
    nitroLoopSource = MakeSource(self, nitroLoopClip, true, 50.0f, 5.0f, 25.0f).HandleAs<engine::AudioSource>();
    ricochetSource = MakeSource(self, First(ricochetClips), false, 50.0f, 5.0f, 25.0f).HandleAs<engine::AudioSource>();

    EngineSoundData record;
    record.minRPM = 1.0f;
    record.fullGainMinRPM = 1.0f;
    record.sampleRPM = 6400.0f;
    // With an rpmLimit of 7000 both are 8000: there is no fade at the top, and the gain stays 1 up
    // to that rpm.
    record.maxRPM = record.fullGainMaxRPM = (physics != nullptr ? physics->GetEngine().rpmLimit : 7000.0f) + 1000.0f;
    record.power = EngineSoundData::PowerType::BOTH;
    record.audioSource = engineSource.HandleAs<engine::AudioSource>();
    engineSoundDatas.assign(1, record);
}

float VehicleSounds::EngineGain(const EngineSoundData& r, float rpm, float throttle, float nitro) {
    // Each fade is taken only inside its own band, so a band of no width is a step, never a division by zero.
    float gain = 0.0f;
    if (rpm < r.minRPM) {
        gain = 0.0f;
    } else if (rpm < r.fullGainMinRPM) {
        gain = (rpm - r.minRPM) / (r.fullGainMinRPM - r.minRPM);
    } else if (rpm <= r.fullGainMaxRPM) {
        gain = 1.0f;
    } else if (rpm < r.maxRPM) {
        gain = (r.maxRPM - rpm) / (r.maxRPM - r.fullGainMaxRPM);
    }
    switch (r.power) {
        case EngineSoundData::PowerType::ON: return gain * throttle;
        case EngineSoundData::PowerType::OFF: return gain * (1.0f - throttle);
        // Throttle 0 gives 0.36, full throttle 0.91, and full throttle with a nitro of 1 gives 2.5
        // × 0.55 + 0.36 = 1.735, before the gain is applied.
        case EngineSoundData::PowerType::BOTH: return gain * (throttle * (1.0f + 1.5f * nitro) * 0.55f + 0.36f);
    }
    return gain;
}

void VehicleSounds::Update() {
    const VehiclePhysics* physics = vehiclePhysics.Get();
    if (!initialized || physics == nullptr || !physics->Initialized()) {
        return;
    }
    UpdateEngine(*physics);
    UpdateWheels(*physics);

    const float speed = std::fabs(physics->Speed());
    bool onGrass = false;
    for (int i = 0; i < 4; ++i) {
        onGrass = onGrass || physics->SurfaceIndex(i) == static_cast<int>(XOL::Racing::ContactData::SurfaceType::Grass);
    }
    if (engine::AudioSource* s = outOfTrackSource.Get()) {
        if (speed >= 1.0f && onGrass) {
            if (!s->IsPlaying()) {
                Play(*s);
            }
        } else if (s->IsPlaying()) {
            s->Stop();
        }
    }
    engine::AudioSource* loop = nitroLoopSource.Get();
    if (loop != nullptr) {
        if (speed >= 1.0f && physics->nitroEnginePower > 0.0f) {
            // The loop's own playing state marks the moment nitro begins, so the start sound is
            // not repeated while the loop runs.
            if (!loop->IsPlaying()) {
                if (engine::AudioSource* start = nitroStartSource.Get()) {
                    Play(*start);
                }
                Play(*loop);
            }
        } else if (loop->IsPlaying()) {
            loop->Stop();
        }
    }
}

void VehicleSounds::UpdateEngine(const VehiclePhysics& physics) {
    const float rpm = physics.GetEngine().RPM();
    const float throttle = physics.GetEngine().Throttle();
    const float nitro = physics.nitroEnginePower;
    float sum = 0.0f;
    for (EngineSoundData& r : engineSoundDatas) {
        r.tmpVolume = EngineGain(r, rpm, throttle, nitro);
        sum += r.tmpVolume;
    }
    // A lone sample divided by its own sum would stay at 0.6 whatever the throttle, so it keeps
    // its plain gain. Several are shared out: gains of 0.9 and 0.3 sum to 1.2 and give 0.45 and
    // 0.15, which holds the total at 0.6.
    const bool single = engineSoundDatas.size() == 1 && engineSoundDatas[0].power == EngineSoundData::PowerType::BOTH;
    for (EngineSoundData& r : engineSoundDatas) {
        engine::AudioSource* s = r.audioSource.Get();
        if (s == nullptr) {
            continue;
        }
        if (r.sampleRPM > 0.0f) {
            // With a sampleRPM of 6400 the pitch is 1.25 at 6400 rpm and 0.75 at 3200; the added
            // 0.25 keeps it above zero when the engine stands still.
            s->SetPitch(rpm / r.sampleRPM + 0.25f);
        } else if (!warnedSampleRpm) {
            warnedSampleRpm = true;  // a sample without its rpm cannot be pitched: it keeps its pitch
            engine::Log::Warning("VehicleSounds", "an engine sample of \"" + GetObject().Name() + "\" has no sample rpm");
        }
        const float volume = single ? r.tmpVolume * 0.6f : (sum > 0.0f ? r.tmpVolume / sum * 0.6f : 0.0f);
        s->SetVolume(volume);
    }
}

void VehicleSounds::UpdateWheels(const VehiclePhysics& physics) {
    for (int i = 0; i < 4 && i < static_cast<int>(sources.size()); ++i) {
        engine::AudioSource* s = sources[static_cast<std::size_t>(i)].Get();
        if (s == nullptr) {
            continue;
        }
        auto clip = At(slideClips, physics.SurfaceIndex(i));
        // The clip follows the surface under the wheel. It is swapped only on a change, as each
        // swap starts playback again.
        if (clip != s->Clip()) {
            s->SetClip(clip);
            Play(*s);
        }
        s->SetVolume(physics.IsOnGround() ? physics.GetTyre(i).Slide() * 0.7f : 0.0f);
        const float w = std::fabs(physics.GetWheel(i).AngularVelocity()) * physics.GetTyre(i).radius;
        // w is the speed of the tread. The pitch is 0.72 up to 5, falls to 0.7075 at 10 and rests
        // at 0.695 from 15 on.
        const float pitch = w < 5.0f ? 0.72f : 0.695f + 0.025f * (1.0f - std::min((w - 5.0f) * 0.1f, 1.0f));
        s->SetPitch(std::max(pitch, 0.1f));
    }
}

float VehicleSounds::Now() const { return TimeManager::Master().TotalTime(); }

void VehicleSounds::OnCollisionEnter(const engine::Collision& collision) {
    const engine::Object* other = collision.GetObject();
    if (other != nullptr && std::string_view(other->Name()).starts_with("ramp")) {
        return;  // driving onto a ramp is no crash
    }
    const engine::Vector3 v = collision.RelativeVelocity();
    const float now = Now();
    // A crash sounds when it is faster than 1, has less than 0.6 of that speed up or down, as a
    // hard landing would not, and comes more than a second after the last contact.
    if (v.Magnitude() > 1.0f && now - lastCollisionTime > 1.0f && std::fabs(v.y) < 0.6f && !impactClips.empty()) {
        PlayCollisionSound(v.Magnitude(), random.Range(0, static_cast<int>(impactClips.size())));
    }
    // Set for silent contacts too, so scraping along a wall with touches at 10.0, 10.8 and 11.6
    // sounds at most once. Ramps return earlier and leave it alone.
    lastCollisionTime = now;
}

void VehicleSounds::PlayCollisionSound(float strength, int clipIndex) {
    engine::AudioSource* s = collisionSource.Get();
    if (s == nullptr || impactClips.empty()) {
        return;
    }
    s->SetClip(At(impactClips, clipIndex));
    s->SetVolume(strength * 5.0f);
    Play(*s);
}

void VehicleSounds::Shooted() {
    engine::AudioSource* s = ricochetSource.Get();
    if (s == nullptr || ricochetClips.empty()) {
        return;
    }
    s->SetClip(At(ricochetClips, random.Range(0, static_cast<int>(ricochetClips.size()))));
    Play(*s);
}

void VehicleSounds::ResetSounds() {
    for (auto* s : {outOfTrackSource.Get(), nitroLoopSource.Get()}) {
        if (s != nullptr) {
            s->Stop();
        }
    }
    for (auto& h : sources) {
        if (engine::AudioSource* s = h.Get()) {
            s->Stop();
        }
    }
    // Muted, not stopped: UpdateEngine sets volume and pitch but never starts a source, so a
    // stopped engine would stay silent.
    for (EngineSoundData& r : engineSoundDatas) {
        if (engine::AudioSource* s = r.audioSource.Get()) {
            s->SetVolume(0.0f);
        }
    }
}

// Maps the enum to the two lists: values from 0 are wheels, values from ENGINE_1 on are engine
// records. Whatever falls in neither list gives null, as does a source that is gone.
engine::AudioSource* VehicleSounds::Source(Sounds which) const {
    const int i = static_cast<int>(which);
    if (i >= 0 && i < static_cast<int>(sources.size())) {
        return sources[static_cast<std::size_t>(i)].Get();
    }
    const int engineIndex = i - static_cast<int>(Sounds::ENGINE_1);
    if (engineIndex >= 0 && engineIndex < static_cast<int>(engineSoundDatas.size())) {
        return engineSoundDatas[static_cast<std::size_t>(engineIndex)].audioSource.Get();
    }
    return nullptr;
}
