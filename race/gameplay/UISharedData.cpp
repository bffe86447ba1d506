/*
 * Feeds the car's travelled distance into the run's scoring each frame, and turns completed
 * slipstreams into a higher combo and coins. The car and the gameplay manager are looked up by tag
 * and kept as handles, which are looked up again when they no longer serve. OnRestartRace sets the
 * checkpoint distances that later frame steps pass to GameplayScoring, so it has to run before the
 * first step of a run.
 */
#include "race/gameplay/UISharedData.h"

#include "race/gameplay/KorvaneGameplay.h"
#include "race/spawning/KorvaneSpawnManager.h"
#include "race/level/LevelRoot.h"

#include "core/TimeManager.h"
#include "faces/Face.h"
#include "faces/IPlayerKinematics.h"
#include "faces/IUIManager.h"

#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace {

void TellIngamePage(engine::World& world) {
    if (engine::Object* page = world.Find("IngamePage")) {
        page->SendMessage("OnScoreMultiplierChange", engine::SendOptions::DontRequireReceiver);
    }
}

}  // namespace

void UISharedData::Awake() {
    instance = HandleAs<UISharedData>();
    FindReferences();
}

void UISharedData::OnDestroy() {
    // A newer instance may have replaced this one in Awake; clearing the handle then would hide it
    // from Instance().
    if (instance.Get() == this) {
        instance.Reset();
    }
}

void UISharedData::FindReferences() {
    engine::World& world = GetObject().GetWorld();
    const engine::Object* car = playerKinematics.Get();
    // An inactive car counts as missing, so a replacement car is picked up on the next call. When
    // the search finds nothing, the old handle stays.
    if (car == nullptr || !car->ActiveInHierarchy()) {
        if (engine::Object* found = world.FindWithTag("Player")) {
            playerKinematics = found->GetHandle();
        }
    }
    if (gameplayManager.Get() == nullptr) {
        if (const engine::Object* managers = world.FindWithTag("GameplayManagers")) {
            if (auto* gameplay = managers->GetComponent<KorvaneGameplay>()) {
                gameplayManager = gameplay->HandleAs<KorvaneGameplay>();
            }
        }
    }
}

KorvaneGameplay* UISharedData::Gameplay() {
    if (gameplayManager.Get() == nullptr) {
        FindReferences();
    }
    return gameplayManager.Get();
}

void UISharedData::OnRestartRace() {
    FindReferences();
    // The combo and the wrong-direction multiplier lie outside `run` and keep their values here;
    // each has its own reset.
    run = {};
    comboCoinsPaid = 0;
    std::int32_t spacing = 0;
    if (const KorvaneGameplay* gameplay = Gameplay()) {
        if (const auto* spawner = gameplay->GetComponent<KorvaneSpawnManager>()) {
            // Clamped to 0, the spacing makes IncCheckpointDistance add nothing. A spacing of 500
            // gives limits of 500, 1000, 1500.
            spacing = std::max(0, spawner->checkpointDistance);  // -1: no checkpoints in this run
        }
    }
    baseCheckpointDistance = spacing;
    maxCheckpointDistance = spacing;
    run.checkpointDistance = spacing;
}

void UISharedData::UpdateSharedData() {
    FindReferences();
    const KorvaneGameplay* gameplay = gameplayManager.Get();
    const engine::Object* carObject = playerKinematics.Get();
    const auto* car = carObject != nullptr ? carObject->GetComponent<faces::IPlayerKinematics>() : nullptr;
    if (gameplay == nullptr || car == nullptr || TimeManager::Master().IsPaused()) {
        return;
    }
    // A car still coming to a stop goes on counting even when gameplay is not marked as started.
    if ((!gameplay->Gameplaystarted() && !car->PlayerIsStopping()) || car->Distance() == 0.0f) {
        return;
    }
    race::detail::GameplayScoring::StepDistance(
        run, car->Distance(),
        {.combo = scoreDistanceMultiplier, .scoreForMeter = scoreForMeter, .wrongDirection = wrongDirectionMultiplier,
         .maxCheckpointDistance = maxCheckpointDistance});
}

void UISharedData::IncreaseScoreMultiplier() {
    KorvaneGameplay* gameplay = Gameplay();
    if (gameplay == nullptr || gameplay->CurrentSpecialCar() != KorvaneGameplay::CarId::None) {
        return;
    }
    // At a cap of 10, combo 9 becomes 10 and stays there, but each further slipstream still sends
    // the messages and pays the coins for combo 10.
    scoreDistanceMultiplier = std::min(scoreDistanceMultiplier + 1, maxSlipstreamMultiplier);
    gameplay->UpdateRunParameter(KorvaneGameplay::RunParameters::MaxCombo, scoreDistanceMultiplier);
    engine::World& world = GetObject().GetWorld();
    // The message carries no value, so it goes out only after the combo has changed.
    TellIngamePage(world);
    const std::int32_t coins = race::detail::GameplayScoring::ComboCoins(gameplay->coinsBase, gameplay->coinsStep,
                                                                         gameplay->coinsExponent, scoreDistanceMultiplier);
    if (const LevelRoot* level = LevelRoot::Instance()) {
        level->Broadcast("OnReachCombo", scoreDistanceMultiplier);
    }
    // Amounts below 1 are neither credited nor counted. With no car object, the credit is placed
    // at the default position.
    if (coins >= 1) {
        const engine::Object* car = playerKinematics.Get();
        const engine::Vector3 at = car != nullptr ? car->GetTransform().Position() : engine::Vector3{};
        gameplay->CreditCoinsForCollision(at, coins, false);
        comboCoinsPaid += coins;
    }
}

void UISharedData::ResetScoreMultiplier() {
    scoreDistanceMultiplier = 0;
    TellIngamePage(GetObject().GetWorld());
}

void UISharedData::OnNewGarageLocationChosen(std::int32_t index) {
    // The rankings page takes the index too once it exists.
    if (faces::Face<faces::IUIManager>::Get().ActivePageName() == "GaragePage") {
        lastGarageLocationIndex = index;
    }
}
