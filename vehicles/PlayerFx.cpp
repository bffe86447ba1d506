/*
 * Keeps the player's car's visual effects as copies beneath its "PlayerCar" child, one slot per
 * effect, each with a handle to the object and a list of its particle systems. Awake fills the
 * slots except DirtDust, which Start adds before it switches the lasting effects off and collects
 * the tunnel lights. After that, the handlers go through two paths: Switch for effects that stay
 * on until told otherwise, and Burst for those restarted from the beginning. An empty slot is
 * skipped quietly, so a car may lack some of its effects. Update only keeps the lights and the
 * dust in line with the car's state.
 */
#include "vehicles/PlayerFx.h"

#include "vehicles/PlayerKinematics.h"

#include "race/gameplay/KorvaneEnvironment.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/sounds/KorvaneSoundsManager.h"

#include "faces/Face.h"
#include "faces/IUIManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace {

// Where each effect sits: a placeholder child of "PlayerCar" (or "PlayerCar" itself).
constexpr std::array<const char*, PlayerFx::kEffectCount> kPlaces = {
    "TurboExplosion_pos", "RearTurbo_pos", "FrontTurbo_pos", "RearDraft_pos", "FrontDraft_pos", "SlipStream_pos",
    "", "DirtDust_pos", "Shield_pos", "", ""};

}  // namespace

// Fills a slot and lists its particle systems once, so that playing needs no search. Systems added
// under the object later are not noticed until this is called again.
void PlayerFx::SetEffect(Effect effect, engine::Object& object) {
    effects[effect] = object.GetHandle();
    particles[effect].clear();
    for (engine::ParticleSystem* system : object.GetComponentsInChildren<engine::ParticleSystem>(true)) {
        particles[effect].push_back(system->HandleAs<engine::ParticleSystem>());
    }
}

void PlayerFx::PlayParticles(Effect effect, bool play) {
    for (const auto& handle : particles[effect]) {
        if (engine::ParticleSystem* system = handle.Get()) {
            if (play) {
                system->Play();
            } else {
                system->Stop();
            }
        }
    }
}

// Searches the blinking parts once, on the first blink. The flag is set even when nothing was
// found, so the search is not repeated and parts added afterwards do not blink.
void PlayerFx::CollectBlinkingRenderers() {
    blinkingRenderers.clear();
    for (const auto& handle : blinkingParts) {
        if (engine::Object* part = handle.Get()) {
            for (engine::Renderer* renderer : part->GetComponentsInChildren<engine::Renderer>(true)) {
                blinkingRenderers.push_back(renderer->HandleAs<engine::Renderer>());
            }
        }
    }
    blinkingRenderersFound = true;
}

// Copies only the references set on the template. The slots, lights and renderers belong to one
// car, and the copy finds its own in Awake, Start and the first blink.
PlayerFx::PlayerFx(const PlayerFx& other)
    : engine::Component(other), shadow(other.shadow), refs(other.refs), blinkingParts(other.blinkingParts) {}

void PlayerFx::Awake() {
    engine::Object* car = GetObject().Find("PlayerCar");
    if (car == nullptr) {
        return;
    }
    playerCar = car->GetHandle();
    engine::World& world = GetObject().GetWorld();
    for (std::size_t i = 0; i < kEffectCount; ++i) {
        if (i == DirtDust) {
            continue;  // made when the component starts
        }
        const engine::Object* original = refs[i].Get();
        if (original == nullptr) {
            continue;
        }
        engine::Object* place = kPlaces[i][0] != '\0' ? car->Find(kPlaces[i]) : car;
        // An effect whose placeholder is not on the car takes the car's own local position and
        // rotation instead.
        if (place == nullptr) {
            place = car;
        }
        // A child already bearing the original's name is used again, so a car that comes with its
        // effects does not get a second set. Setting the name below keeps that look-up working.
        engine::Object* reused = car->Find(original->Name());
        engine::Object& effect = reused != nullptr ? *reused : world.Instantiate(*original, car);
        effect.SetName(original->Name());
        effect.GetTransform().SetLocalPosition(place->GetTransform().LocalPosition());
        effect.GetTransform().SetLocalRotation(place->GetTransform().LocalRotation());
        SetEffect(static_cast<Effect>(i), effect);
    }
}

void PlayerFx::Start() {
    engine::Object* car = playerCar.Get();
    if (car != nullptr && refs[DirtDust].Get() != nullptr) {
        engine::Object* place = car->Find(kPlaces[DirtDust]);
        engine::Object& dust = GetObject().GetWorld().Instantiate(*refs[DirtDust].Get(), car);
        dust.SetName(refs[DirtDust].Get()->Name());
        if (place != nullptr) {
            dust.GetTransform().SetLocalPosition(place->GetTransform().LocalPosition());
        }
        // Keeps the dust silent until ActivateDirtDust starts its sound.
        if (auto* sound = dust.GetComponent<engine::AudioSource>()) {
            sound->Stop();
        }
        SetEffect(DirtDust, dust);
    }
    if (auto* car_ = GetComponent<PlayerKinematics>()) {
        kinematics = car_->HandleAs<PlayerKinematics>();
    }
    // TurboExplosion and LandExplosion are not in the list; the handlers here start those only
    // through Burst.
    for (Effect effect : {RearTurboBoost, FrontTurboBoost, RearDraft, FrontDraft, SlipStream, MagnetFx, DirtDust, Shield,
                          BrokenShield}) {
        Switch(effect, false);
    }
    tunnelLights.clear();
    if (car != nullptr) {
        for (std::size_t i = 0; i < car->ChildCount(); ++i) {
            // Only direct children of the car are looked at, so a light nested deeper is not
            // collected.
            if (car->Child(i).CompareTag("TunnelLights")) {
                tunnelLights.push_back(car->Child(i).GetHandle());
            }
        }
    }
    OnActivateLights(false);
    const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    const KorvaneEnvironment* environment = gameplay != nullptr ? gameplay->EnvironmentManager() : nullptr;
    const std::string page = faces::Face<faces::IUIManager>::Get().ActivePageName();
    const bool special = gameplay != nullptr && gameplay->CurrentSpecialCar() != gamedata::CarId::None;
    // After the general switch-off, the lights come on at once in Asia, provided one of these two
    // pages is showing and the car is not a special one.
    if (environment != nullptr && environment->currentEnvironment == KorvaneEnvironment::Environments::Asia &&
        (page == "IngamePage" || page == "InAppPage") && !special) {
        OnActivateLights(true);
    }
}

void PlayerFx::Update() {
    if (lightsActive && !tunnelLights.empty()) {
        // The first light stands for all of them: if something else has turned it off while the
        // lights should be on, the whole set is switched on again.
        if (const engine::Object* first = tunnelLights.front().Get(); first != nullptr && !first->ActiveSelf()) {
            OnActivateLights(true);
        }
    }
    engine::Object* dust = effects[DirtDust].Get();
    const PlayerKinematics* car = kinematics.Get();
    // Dust that has not been activated since Start is an inactive object and is left alone here.
    if (dust != nullptr && dust->ActiveSelf() && car != nullptr) {
        const auto* system = dust->GetComponentInChildren<engine::ParticleSystem>();
        // Below a speed of 1 the dust stops, but its object stays active, so this check goes on
        // running and starts the dust again once the car is faster and the system is no longer
        // playing.
        if (car->Speed() < 1.0f) {
            ActivateDirtDust(false);
        } else if (system != nullptr && !system->IsPlaying() && car->Speed() > 0.0f) {
            ActivateDirtDust(true);
        }
    }
}

// Switching on activates the object before its systems play; switching off stops them before the
// object is hidden.
void PlayerFx::Switch(Effect effect, bool on) {
    engine::Object* object = effects[effect].Get();
    if (object == nullptr) {
        return;
    }
    if (on) {
        object->SetActive(true);
        PlayParticles(effect, true);
    } else {
        PlayParticles(effect, false);
        object->SetActive(false);
    }
}

// Clears the old particles first, so a burst that comes while the last one is still visible starts
// over. Nothing here deactivates the object afterwards.
void PlayerFx::Burst(Effect effect) {
    engine::Object* object = effects[effect].Get();
    if (object == nullptr) {
        return;
    }
    object->SetActive(true);
    for (const auto& handle : particles[effect]) {
        if (engine::ParticleSystem* system = handle.Get()) {
            system->Clear();
            system->Play();
        }
    }
}

void PlayerFx::ActivateTurboFx(bool on) {
    Switch(RearTurboBoost, on);
    Switch(FrontTurboBoost, on);
    if (engine::Object* camera = GetObject().GetWorld().Find("CameraTurboFX")) {
        camera->SetActive(on);
    }
}

void PlayerFx::ActivateDraftFx(bool on) {
    Switch(RearDraft, on);
    Switch(FrontDraft, on);
}

void PlayerFx::ActivateSlipstreamFx(bool on) { Switch(SlipStream, on); }

// Taking the shield away also plays the breaking effect. The size is set last and covers both
// objects, so neither is visible on a special car.
void PlayerFx::ActivateShieldFx(bool on) {
    Switch(Shield, on);
    if (!on) {
        Burst(BrokenShield);
    }
    SetupShieldSize();
}

void PlayerFx::SetupShieldSize() {
    const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    const bool special = gameplay != nullptr && gameplay->CurrentSpecialCar() != gamedata::CarId::None;
    // A scale of zero hides the shield without switching it off, so its on or off state is still
    // tracked for a special car.
    const float scale = special ? 0.0f : 1.0f;
    for (Effect effect : {Shield, BrokenShield}) {
        if (engine::Object* object = effects[effect].Get()) {
            object->GetTransform().SetLocalScale({scale, scale, scale});
        }
    }
}

void PlayerFx::ActivateMagnetFx(bool on) {
    if (engine::Object* magnet = effects[MagnetFx].Get()) {
        magnet->GetTransform().SetLocalPosition({0.0f, 0.1f, 0.0f});
    }
    Switch(MagnetFx, on);
}

void PlayerFx::ActivateDirtDust(bool on) {
    engine::Object* dust = effects[DirtDust].Get();
    if (dust == nullptr) {
        return;
    }
    if (auto* sound = dust->GetComponent<engine::AudioSource>()) {
        KorvaneSoundsManager* manager = KorvaneSoundsManager::Instance();
        if (on && manager != nullptr) {
            manager->PlaySource(*sound, false);
        } else if (manager != nullptr) {
            manager->StopSource(*sound);
        }
    }
    // Switching off only stops the particles and leaves the object active, unlike Switch; Update
    // needs it active to restart the dust.
    if (on) {
        dust->SetActive(true);
        Burst(DirtDust);
    } else {
        PlayParticles(DirtDust, false);
    }
}

// Each call flips the renderers: blinkingActive holds what the next call will show. If it is
// false, a plain call hides the parts and sets it to true, and the next call shows them again.
// Passing forceVisible shows them whatever the phase, which is how a blink can be ended with the
// car visible; a plain call after that hides them.
void PlayerFx::ActivateBlink(bool forceVisible) {
    const bool show = blinkingActive || forceVisible;
    if (!blinkingRenderersFound) {
        CollectBlinkingRenderers();
    }
    for (const auto& handle : blinkingRenderers) {
        if (engine::Renderer* renderer = handle.Get()) {
            renderer->SetEnabled(show);
        }
    }
    blinkingActive = !show;
}

void PlayerFx::OnPlayerLand() {
    // The pooled asphalt crack under the car comes with the object pools.
    Burst(LandExplosion);
}

// Only the opening explosion belongs here; the lasting turbo effects are switched by
// ActivateTurboFx.
void PlayerFx::OnTurboActive(bool on) {
    if (on) {
        Burst(TurboExplosion);
    }
}

void PlayerFx::OnSlipstreamActive(bool on) {
    if (on) {
        // Burst leaves the effect active, so it takes ActivateSlipstreamFx(false) to hide it
        // again.
        Burst(SlipStream);
    }
}

void PlayerFx::OnChangePlayerEffect() { Burst(TurboExplosion); }

void PlayerFx::OnStartGame() {
    if (engine::Object* object = shadow.Get()) {
        object->SetActive(true);
    }
}

void PlayerFx::OnActivateLights(bool on) {
    for (const auto& handle : tunnelLights) {
        if (engine::Object* light = handle.Get()) {
            light->SetActive(on);
        }
    }
    // Remembers the wanted state, which Update compares with the first light on every frame.
    lightsActive = on;
}
