/*
 * Runs the draft as a small state machine inside the physics step: a forward ray picks a collider,
 * a wait timer must run out before it counts, and an end timer closes the draft again. Every way
 * in or out keeps four things in step: the isInDraft flag, the car's SetDraftOn, the OnDraft or
 * OnDraftEnd broadcast to the level, and the particles. The score combo is kept apart from these,
 * since some endings reset it and others leave it. The second half manages the effect behind the
 * car, whose copies are made once, then scaled up per level and put back from remembered start
 * values.
 */
#include "vehicles/PlayerDraft.h"

#include "vehicles/PlayerKinematics.h"

#include "race/gameplay/KorvaneEnvironment.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/sounds/KorvaneSoundsManager.h"
#include "race/level/LevelRoot.h"
#include "race/gameplay/UISharedData.h"

#include "data/KorvaneDataLoader.h"
#include "faces/Face.h"
#include "faces/IUIIngamePage.h"

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

namespace {

// These cars show no draft particles: Start and ActivateDraftParticles both test for them.
bool IsFlyingCar(gamedata::CarId car) { return car == gamedata::CarId::Ufo || car == gamedata::CarId::Plane; }

// Which effect types (1 to 6) a slipstream level shows, with how many copies.
struct LevelEffect {
    // Counted from 1, so its slot in `effects` is type - 1.
    int type;
    // No extra objects are made for this: ShowEffect turns the number into a scale factor on the
    // one copy that exists.
    int copies;
};

// A fixed table: a slipstream grows on every completed draft, so the level's list is read, never built.
struct LevelEffects {
    // Entries past `count` stay zeroed. They must not be read, because type 0 would give index -1
    // in `effects`; View cuts them off.
    std::array<LevelEffect, 3> items;
    std::size_t count;
    [[nodiscard]] std::span<const LevelEffect> View() const { return {items.data(), count}; }
};

// Indexed by slipstream level, starting at 0. Level 2, for instance, shows type 1 at two copies
// together with type 2 at one, and level 3 replaces both with a single type 5. A row may hold at
// most three effects, the size of `items` and of the room Start reserves in currentFxs.
constexpr std::array<LevelEffects, 11> kLevelEffects{{
    {{{{1, 1}}}, 1},
    {{{{1, 2}}}, 1},
    {{{{1, 2}, {2, 1}}}, 2},
    {{{{5, 1}}}, 1},
    {{{{5, 2}}}, 1},
    {{{{3, 1}}}, 1},
    {{{{3, 2}}}, 1},
    {{{{4, 1}}}, 1},
    {{{{6, 1}}}, 1},
    {{{{1, 2}, {2, 1}, {6, 1}}}, 3},
    {{{{3, 2}, {4, 1}}}, 2},
}};

// Levels outside the table are clamped to its ends, so with eleven rows a level of 14 shows row 10
// and a level of -1 shows row 0.
std::span<const LevelEffect> EffectsOfLevel(int level) {
    const auto index = static_cast<std::size_t>(std::clamp(level, 0, static_cast<int>(kLevelEffects.size()) - 1));
    return kLevelEffects[index].View();
}

}  // namespace

// Members not listed here take their defaults from the header: no draft running, both timers at
// -1, no handles and no effects made. A new setting has to be added to this list by hand, or
// copies of a template will silently fall back to its default.
PlayerDraft::PlayerDraft(const PlayerDraft& other)
    : engine::Component(other),
      draftDuration(other.draftDuration),
      forwardDistance(other.forwardDistance),
      draftSound(other.draftSound),
      draftStartSound(other.draftStartSound),
      draftDeltaSpeed(other.draftDeltaSpeed),
      draftAcceleration(other.draftAcceleration),
      waitForDraftDuration(other.waitForDraftDuration),
      slipstreamFXMultipliers(other.slipstreamFXMultipliers),
      horizontalOffsetEU(other.horizontalOffsetEU),
      horizontalOffsetAS(other.horizontalOffsetAS),
      horizontalOffsetNY(other.horizontalOffsetNY),
      horizontalOffsetUS(other.horizontalOffsetUS) {}

PlayerKinematics* PlayerDraft::Kinematics() const { return GetComponent<PlayerKinematics>(); }

// Looks the gameplay object up by tag on first use and remembers it in a mutable handle, so const
// methods can call this too. While the handle gives null the search is repeated on each call, so
// callers must be ready for a null result.
KorvaneGameplay* PlayerDraft::Gameplay() const {
    if (gameplayManager.Get() == nullptr) {
        if (const engine::Object* managers = GetObject().GetWorld().FindWithTag("GameplayManagers")) {
            if (auto* gameplay = managers->GetComponent<KorvaneGameplay>()) {
                gameplayManager = gameplay->HandleAs<KorvaneGameplay>();
            }
        }
    }
    return gameplayManager.Get();
}

void PlayerDraft::Awake() {
    // These are the layers to skip. FixedUpdate passes the inverse of the mask to the ray, which
    // therefore sees everything else; "Player" is in the list so that the ray is not stopped by
    // that layer.
    ignoreLayers = engine::PhysicsLayers::GetMask({"Ignore Raycast", "Blocks", "Bonus", "Player"});
}

void PlayerDraft::Start() {
    if (const KorvaneGameplay* gameplay = Gameplay()) {
        if (auto* environment = gameplay->GetComponent<KorvaneEnvironment>()) {
            environmentManager = environment->HandleAs<KorvaneEnvironment>();
        }
    }
    isInDraft = false;
    isInUSADraft = false;
    if (const KorvaneDataLoader* data = KorvaneDataLoader::Instance()) {
        draftDuration = data->GetSlipstreamData("duration");
        forwardDistance = data->GetSlipstreamData("distance");
        // The wait, the acceleration and the delta speed are optional in the data: when a key is
        // absent, the value copied from the template stays in force.
        if (data->HasSlipstreamData("wait_for_activation")) {
            waitForDraftDuration = data->GetSlipstreamData("wait_for_activation");
        }
        if (data->HasSlipstreamData("acceleration")) {
            draftAcceleration = data->GetSlipstreamData("acceleration");
        }
        if (data->HasSlipstreamData("deltaSpeed")) {
            draftDeltaSpeed = data->GetSlipstreamData("deltaSpeed");
        }
        advancedLists = data->SlipstreamAdvancedDataValid();
        if (advancedLists) {
            draftAccelerationList = data->GetSlipstreamAdvancedData("acceleration_list");
            draftDeltaSpeedList = data->GetSlipstreamAdvancedData("deltaSpeed_list");
        }
    }
    // The start sound gets a source of its own, made here and reached later through a handle. It
    // must not play on awake, since PlayDraftStart decides when it is heard.
    auto& source = GetObject().AddComponent<engine::AudioSource>();
    source.SetVolume(0.9f);
    source.SetSpatial(true);
    source.SetMinDistance(1.0f);
    source.SetMaxDistance(30.0f);
    source.SetPlayOnAwake(false);
    source.SetClip(draftStartSound);
    draftStartSource = source.HandleAs<engine::AudioSource>();
    const KorvaneGameplay* gameplay = Gameplay();
    const PlayerKinematics* car = Kinematics();
    const gamedata::CarId special = gameplay != nullptr ? gameplay->CurrentSpecialCar() : gamedata::CarId::None;
    // A special car that stays on the ground shows the draft particles from the start, unless it
    // is already stopping. For any other car this sends the switch-off, except that
    // ActivateDraftParticles ignores flying cars.
    const bool show = special != gamedata::CarId::None && !IsFlyingCar(special) && car != nullptr &&
                      !car->PlayerIsStopping();
    ActivateDraftParticles(show);
    // Begins with a full wait, so a vehicle already in front of the car does not start a draft at
    // once.
    waitForDraftTimer = waitForDraftDuration;
    // The slipstream effect's copies are made with the car rather than mid-race, when it first shows.
    if (GetObject().Find("RearSlipstream_pos_1") != nullptr) {
        // effectsCreated stays false on purpose: the first GrowSlipstreamEffect then runs
        // BuildEffects again, which finds these copies by name and only has to place them for the
        // environment.
        BuildEffects(false);
    }
    currentFxs.reserve(3);  // the most effects a level shows
}

// The advanced lists give one value per combo level; without them (or empty) the flat value holds.
float PlayerDraft::AdvancedValue(bool deltaSpeed) const {
    const std::vector<float>& list = deltaSpeed ? draftDeltaSpeedList : draftAccelerationList;
    if (!advancedLists || list.empty()) {
        return deltaSpeed ? draftDeltaSpeed : draftAcceleration;
    }
    const UISharedData* shared = UISharedData::Instance();
    const int combo = shared != nullptr ? shared->ScoreDistanceMultiplier() : 0;
    // Combo 1 reads the first entry, and a combo beyond the list keeps the last one: with five
    // values, combo 7 gives clamp(6, 0, 4) = 4. A combo of 0, also used when there is no shared
    // data, reads the first entry as well.
    const auto index = static_cast<std::size_t>(std::clamp(combo - 1, 0, static_cast<int>(list.size()) - 1));
    return list[index];
}

float PlayerDraft::currentDeltaSpeedAdvanced() const { return AdvancedValue(true); }

float PlayerDraft::currentAccelerationAdvanced() const { return AdvancedValue(false); }

// ---- Messages -----------------------------------------------------------------------------------------------

void PlayerDraft::ActivateDraftParticles(bool active) {
    // Sends the switch to the car's object by message, so this class needs no link to whatever
    // draws the particles. Flying cars return before anything changes, the flyer flag included.
    const KorvaneGameplay* gameplay = Gameplay();
    if (gameplay != nullptr && IsFlyingCar(gameplay->CurrentSpecialCar())) {
        return;
    }
    // Cleared when switching on as well as off. A caller that wants the flyer shown must therefore
    // set the flag after this call, as FixedUpdate does.
    readyForPlayerFlyier = false;
    GetObject().SendMessage("ActivateDraftFx", active, engine::SendOptions::DontRequireReceiver);
}

// Turbo hides the draft particles. When it ends they come back only for a special car, because an
// ordinary car gets them again from its next draft.
void PlayerDraft::OnTurboActive(bool on) {
    if (on) {
        ActivateDraftParticles(false);
        return;
    }
    const KorvaneGameplay* gameplay = Gameplay();
    if (gameplay != nullptr && gameplay->CurrentSpecialCar() != gamedata::CarId::None) {
        ActivateDraftParticles(true);
    }
}

void PlayerDraft::OnSlipstreamActive(bool on) {
    if (on) {
        ActivateDraftParticles(false);
    }
}

void PlayerDraft::OnStartRunning() {
    ActivateDraftParticles(false);
    // Forgets the last vehicle caught, so that the same collider can start a draft again in the
    // new run.
    lastHitCollider.Reset();
}

void PlayerDraft::BroadcastDraft(const char* message) const {
    if (const LevelRoot* level = LevelRoot::Instance()) {
        level->Broadcast(message);
    }
}

void PlayerDraft::PlayDraftStart() {
    engine::AudioSource* source = draftStartSource.Get();
    if (source == nullptr) {
        return;
    }
    // With a sounds manager present the source is played through it; playing it directly is the
    // fallback.
    if (KorvaneSoundsManager* manager = KorvaneSoundsManager::Instance()) {
        manager->PlaySource(*source, false);
    } else {
        source->Play();
    }
}

// Ends everything a crash should end, whether or not a draft is running, so OnDraftEnd can be
// broadcast without a matching OnDraft. Unlike EndDraft it also resets the score multiplier and
// stops the end timer. lastHitCollider is kept, so the vehicle caught last does not count as a new
// one straight afterwards.
void PlayerDraft::PalyerHasCollided() {
    endDraftTimer = -1.0f;
    readyForPlayerFlyier = false;
    ActivateDraftParticles(false);
    BroadcastDraft("OnDraftEnd");
    if (UISharedData* shared = UISharedData::Instance()) {
        shared->ResetScoreMultiplier();
    }
    isInDraft = false;
    ClearSlipstreamEffect(true);
    if (PlayerKinematics* car = Kinematics()) {
        car->SetDraftOn(false);
    }
}

// Starts a draft without a vehicle. A draft already running wins, so its timer and combo are left
// alone. No slipstream is counted here, the multiplier does not rise and the effect does not grow.
void PlayerDraft::StartUSADraftAction() {
    if (isInDraft) {
        return;
    }
    ActivateDraftParticles(true);
    BroadcastDraft("OnDraft");
    isInDraft = true;
    isInUSADraft = true;
    if (PlayerKinematics* car = Kinematics()) {
        car->SetDraftOn(true);
    }
    PlayDraftStart();
    // FixedUpdate counts this down like any other draft, only from a value a fifth longer: a
    // draftDuration of 1.2 s gives 1.44 s. As the timer is not negative, the ray's branch there
    // does not overwrite it.
    endDraftTimer = draftDuration * 1.2f;
}

void PlayerDraft::StopUSADraftAction() {
    // While the combo bar is showing, the request is dropped and the draft runs on until its timer
    // or another ending closes it.
    if (faces::Face<faces::IUIIngamePage>::Get().IsComboBarActive()) {
        return;
    }
    endDraftTimer = -1.0f;
    ActivateDraftParticles(false);
    BroadcastDraft("OnDraftEnd");
    isInDraft = false;
    isInUSADraft = false;
    if (PlayerKinematics* car = Kinematics()) {
        car->SetDraftOn(false);
    }
}

// ---- Physics step -------------------------------------------------------------------------------------------

void PlayerDraft::EndDraft(bool destroyFlyer) {
    // FixedUpdate calls this on every step in which drafting is not allowed; the test makes the
    // work and the broadcast happen once per draft.
    if (!isInDraft) {
        return;
    }
    // Only the loud ending takes down the flyer and the draft particles. Neither ending touches
    // the score multiplier.
    if (destroyFlyer) {
        faces::Face<faces::IUIIngamePage>::Get().DestroyPlayerComboFlyier();
        ActivateDraftParticles(false);
    }
    ClearSlipstreamEffect(true);
    BroadcastDraft("OnDraftEnd");
    isInDraft = false;
    isInUSADraft = false;
    if (PlayerKinematics* car = Kinematics()) {
        car->SetDraftOn(false);
    }
    lastHitCollider.Reset();
}

// Each step first rules out the states in which no draft may run, then casts the ray, then counts
// the end timer down. The order matters: a catch sets the timer to -1 before the countdown looks
// at it, so a draft about to expire is carried on by a vehicle caught in that same step.
void PlayerDraft::FixedUpdate() {
    PlayerKinematics* car = Kinematics();
    const KorvaneGameplay* gameplay = Gameplay();
    if (car == nullptr || gameplay == nullptr) {
        return;
    }
    const bool special = gameplay->CurrentSpecialCar() != gamedata::CarId::None;
    // A race that has not started ends the draft, but a car that is stopping is let through so its
    // draft can run out normally. Special cars never draft behind vehicles.
    if ((!gameplay->Gameplaystarted() && !car->PlayerIsStopping()) || special) {
        EndDraft(true);  // the tutorial, which keeps drafts through its pauses, comes with its manager
        return;
    }
    if (car->PlayerIsDead() || car->TurboOn() || car->IsOnCollisionEffect()) {
        EndDraft(false);
        return;
    }
    const float dt = GetObject().GetWorld().GetTime().FixedDeltaTime();
    const engine::Transform& transform = GetTransform();
    const engine::Vector3 forward = transform.Forward();
    // The ray starts this far in front of the car and is kRayLength long, so it covers 3 to 13 m
    // ahead, or 30 to 40 m when driving in the wrong direction. Up() lifts it off the road
    // surface.
    const float ahead = car->WrongDirection() ? 30.0f : 3.0f;
    const engine::Vector3 origin = transform.Position() + forward * ahead + engine::Vector3::Up();
    // The ray scans the stretch of road ahead along the car's forward direction.
    engine::RaycastHit hit;
    const bool found = engine::Physics::Raycast(origin, forward, hit, kRayLength, ~ignoreLayers);
    const engine::Collider* hitCollider = found ? hit.GetCollider() : nullptr;
    // The collider caught last does not count again, so staying behind one vehicle gives one
    // slipstream and not one per step.
    if (hitCollider != nullptr && hitCollider != lastHitCollider.Get()) {
        // The new collider must stay in the ray until the timer falls below zero. With a wait of
        // 0.05 s and steps of 0.02 s it goes 0.03, 0.01, -0.01, and the fourth step makes the
        // catch. Even a wait of 0 costs one step.
        if (waitForDraftTimer >= 0.0f) {
            waitForDraftTimer -= dt;
        } else {
            // Only the first vehicle of a chain switches the particles on; the broadcast, the
            // sound and the combo below are repeated for each one.
            if (!isInDraft) {
                ActivateDraftParticles(true);
            }
            isInDraft = true;
            car->SetDraftOn(true);
            BroadcastDraft("OnDraft");
            // Cancels any countdown left from the previous vehicle. The next step that sees no new
            // collider starts a full one.
            endDraftTimer = -1.0f;
            GrowSlipstreamEffect();
            if (KorvaneGameplay* controller = Gameplay()) {
                controller->UpdateRunParameter(KorvaneGameplay::RunParameters::Slipstream, 1);
            }
            if (UISharedData* shared = UISharedData::Instance()) {
                shared->IncreaseScoreMultiplier();
            }
            // Has to come after ActivateDraftParticles, which clears this flag.
            readyForPlayerFlyier = true;
            lastHitCollider = hitCollider->HandleAs<engine::Collider>();
            PlayDraftStart();
        }
    } else {
        // Starts the countdown once. Later steps find the timer running and leave it, so following
        // the same vehicle for longer does not lengthen the draft.
        if (isInDraft && endDraftTimer < 0.0f) {
            endDraftTimer = draftDuration;
        }
        // A step without a new collider restores the full wait, so separate short glimpses of
        // vehicles do not add up.
        waitForDraftTimer = waitForDraftDuration;
    }
    if (endDraftTimer >= 0.0f) {
        endDraftTimer -= dt;
        if (endDraftTimer < 0.0f) {
            endDraftTimer = -1.0f;
            // The draft may have been ended elsewhere while the timer was still set; then there is
            // nothing to announce, but the combo is still reset below.
            if (isInDraft) {
                readyForPlayerFlyier = false;
                waitForDraftTimer = waitForDraftDuration;
                ActivateDraftParticles(false);
                BroadcastDraft("OnDraftEnd");
            }
            if (UISharedData* shared = UISharedData::Instance()) {
                shared->ResetScoreMultiplier();
            }
            isInDraft = false;
            isInUSADraft = false;
            ClearSlipstreamEffect(true);
            car->SetDraftOn(false);
            // Lets the same vehicle be caught again once the draft is over, after a fresh wait.
            lastHitCollider.Reset();
        }
    }
}

// ---- The slipstream effect ------------------------------------------------------------------------------------

void PlayerDraft::CreateEffects() {
    effectsCreated = true;
    BuildEffects(true);
}

// Safe to repeat: a second run reuses the copies and refills the slots. It must not run while an
// effect is scaled up, because the start values it reads become the bases that later scaling and
// restoring rely on. GrowSlipstreamEffect keeps to this by creating before it shows anything.
void PlayerDraft::BuildEffects(bool placeForEnvironment) {
    engine::Object* rear1 = GetObject().Find("RearSlipstream_pos_1");
    engine::Object* rear2 = GetObject().Find("RearSlipstream_pos_2");
    const KorvaneGameplay* gameplay = Gameplay();
    if (rear1 == nullptr || gameplay == nullptr) {
        return;
    }
    const KorvaneEnvironment* environment = environmentManager.Get();
    // The EU offset also serves when there is no environment or it has no case below. Only the
    // first entry of each offset array is read.
    float offset = horizontalOffsetEU[0];
    if (environment != nullptr) {
        switch (environment->currentEnvironment) {
            case KorvaneEnvironment::Environments::Asia: offset = horizontalOffsetAS[0]; break;
            case KorvaneEnvironment::Environments::NY: offset = horizontalOffsetNY[0]; break;
            case KorvaneEnvironment::Environments::USA: offset = horizontalOffsetUS[0]; break;
            default: break;
        }
    }
    engine::World& world = GetObject().GetWorld();
    for (int type = 1; type <= 6; ++type) {
        const engine::Object* original = gameplay->slipstreamFX[static_cast<std::size_t>(type - 1)].Get();
        // Types 4 and 6 hang from the second place when the car has one; the others, and these two
        // without it, use the first.
        engine::Object* parent = (type == 4 || type == 6) && rear2 != nullptr ? rear2 : rear1;
        if (original == nullptr) {
            continue;
        }
        engine::Object* effect = nullptr;
        // A child whose name starts with the original's is taken as the copy made earlier, which
        // is why a new copy is given exactly that name.
        for (std::size_t i = 0; i < parent->ChildCount() && effect == nullptr; ++i) {
            if (parent->Child(i).Name().starts_with(original->Name())) {
                effect = &parent->Child(i);
            }
        }
        if (effect == nullptr) {
            effect = &world.Instantiate(*original, parent);
            effect->SetName(original->Name());
        }
        effect->GetTransform().SetLocalPosition({});
        effect->GetTransform().SetLocalRotation(original->GetTransform().LocalRotation());
        effect->GetComponentsInChildren(systemsFound, true);
        for (engine::ParticleSystem* system : systemsFound) {
            // The copies wait silently; ShowEffect is what plays them.
            system->Stop();
        }
        if (placeForEnvironment && effect->Name().starts_with("Fx_Slipstream1")) {
            if (engine::Object* fx1 = effect->Find("fx_1")) {
                // The two halves sit on either side of the centre: an offset of 0.65 puts them at
                // 0.65 and -0.65, 1.3 apart.
                fx1->GetTransform().SetLocalPosition({offset, 0.0f, 0.0f});
            }
            if (engine::Object* fx2 = effect->Find("fx_2")) {
                fx2->GetTransform().SetLocalPosition({-offset, 0.0f, 0.0f});
            }
        }
        Effect& slot = effects[static_cast<std::size_t>(type - 1)];
        slot.object = effect->GetHandle();
        slot.type = type;
        slot.bases.clear();
        slot.systems.clear();
        for (engine::ParticleSystem* system : systemsFound) {
            // Pushed in pairs: bases[i] belongs to systems[i], and both ShowEffect and
            // ClearSlipstreamEffect depend on the two lists having the same order and length.
            slot.bases.push_back({system->Main().startSpeed, system->Main().startSize});
            slot.systems.push_back(system->HandleAs<engine::ParticleSystem>());
        }
    }
}

void PlayerDraft::GrowSlipstreamEffect() {
    if (GetObject().Find("RearSlipstream_pos_1") == nullptr) {
        return;  // a car without the effect's place shows none
    }
    if (!effectsCreated) {
        CreateEffects();
    }
    const UISharedData* shared = UISharedData::Instance();
    const int cap = shared != nullptr ? shared->maxSlipstreamMultiplier : 1;
    // Each catch moves up one level until the cap. From -1 the first catch gives level 0; with a
    // cap of 4 the fourth gives level 3, and further ones stay there. A cap of 0 still allows
    // level 0.
    const int level = std::clamp(currentSlipsteamFXLevel + 1, 0, std::max(0, cap - 1));
    // The old level's effects are put back to their start values first, since the next level may
    // use other types. The level itself must survive this, hence false.
    ClearSlipstreamEffect(false);
    currentSlipsteamFXLevel = level;
    for (const LevelEffect& effect : EffectsOfLevel(level)) {
        ShowEffect(effect.type, effect.copies);
    }
}

void PlayerDraft::ShowEffect(int type, int copies) {
    Effect& slot = effects[static_cast<std::size_t>(type - 1)];
    engine::Object* object = slot.object.Get();
    if (object == nullptr) {
        return;
    }
    float factor = 1.0f;
    bool sizeOnly = false;
    // Turns copies into a factor: type 1 at two copies gives 2.6, the same as type 2 at one. Types
    // 3 and 5 grow only to 1.3 for two copies, type 3 in size but not in speed. Types 4 and 6 keep
    // a factor of 1.
    switch (type) {
        case 1: factor = 1.3f * static_cast<float>(copies); break;
        case 2: factor = 2.6f * static_cast<float>(copies); break;
        case 3:
            factor = copies == 2 ? 1.3f : 1.0f;
            sizeOnly = true;
            break;
        case 5: factor = copies == 2 ? 1.3f : 1.0f; break;
        default: break;
    }
    slipstreamFXMultipliers[static_cast<std::size_t>(type - 1)] = factor;
    // Scaled from the remembered start values, so showing it again never compounds the factor.
    for (std::size_t i = 0; i < slot.systems.size(); ++i) {
        engine::ParticleSystem* system = slot.systems[i].Get();
        if (system == nullptr) {
            continue;
        }
        system->Main().startSpeed = sizeOnly ? slot.bases[i].speed : slot.bases[i].speed * factor;
        system->Main().startSize = slot.bases[i].size * factor;
        system->Play();
    }
    // Registers the effect for ClearSlipstreamEffect, which stops and restores only what is listed
    // here.
    currentFxs.push_back(static_cast<std::size_t>(type - 1));
}

// Undoes ShowEffect for each listed effect. With switchOff the level also returns to -1, so the
// next draft starts from the smallest effect; without it the level is kept for
// GrowSlipstreamEffect to build on.
void PlayerDraft::ClearSlipstreamEffect(bool switchOff) {
    for (std::size_t index : currentFxs) {
        Effect& slot = effects[index];
        engine::Object* object = slot.object.Get();
        if (object == nullptr) {
            continue;
        }
        for (std::size_t i = 0; i < slot.systems.size(); ++i) {
            engine::ParticleSystem* system = slot.systems[i].Get();
            if (system == nullptr) {
                continue;
            }
            // Clear removes the particles already in the air, where Stop alone would let them live
            // out their time.
            system->Clear();
            system->Stop();
            system->Main().startSpeed = slot.bases[i].speed;
            system->Main().startSize = slot.bases[i].size;
        }
    }
    currentFxs.clear();
    if (switchOff) {
        currentSlipsteamFXLevel = -1;
    }
}
