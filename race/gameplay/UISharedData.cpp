#include "race/gameplay/UISharedData.h"

#include "race/gameplay/KorvaneGameplay.h"
#include "race/spawning/KorvaneSpawnManager.h"
#include "race/gameplay/KorvaneUtils.h"
#include "race/level/LevelRoot.h"

#include "core/TimeManager.h"
#include "core/Truncation.h"
#include "faces/Face.h"
#include "faces/IPlayerKinematics.h"
#include "faces/IUIIngamePage.h"
#include "faces/IUIManager.h"

#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>

namespace {

using XOL::Core::Truncation;

bool MasterPaused() {
    const TimeManager* manager = TimeManager::Instance();
    return manager != nullptr && manager->MasterSource() != nullptr && manager->MasterSource()->IsPaused();
}

void TellIngamePage(engine::World& world) {
    if (engine::Object* page = world.Find("IngamePage")) {
        page->SendMessage("OnScoreMultiplierChange", engine::SendOptions::DontRequireReceiver);
    }
}

}  // namespace

void UISharedData::Awake() { FindReferences(); }

void UISharedData::FindReferences() {
    engine::World& world = GetObject().GetWorld();
    const engine::Object* car = playerKinematics.Get();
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
    interfaceDistance = 0;
    interfaceDistanceScore = 0;
    comboCoinsPaid = 0;
    scoreDenominator = 1;
    oldScoreDenominator = 1;
    std::int32_t spacing = 0;
    if (const KorvaneGameplay* gameplay = Gameplay()) {
        if (const auto* spawner = gameplay->GetComponent<KorvaneSpawnManager>()) {
            spacing = std::max(0, spawner->checkpointDistance);  // -1: no checkpoints in this run
        }
    }
    baseCheckpointDistance = spacing;
    maxCheckpointDistance = spacing;
    checkpointDistance = spacing;
}

void UISharedData::UpdateSharedData() {
    FindReferences();
    const KorvaneGameplay* gameplay = gameplayManager.Get();
    const engine::Object* carObject = playerKinematics.Get();
    const auto* car = carObject != nullptr ? carObject->GetComponent<faces::IPlayerKinematics>() : nullptr;
    if (gameplay == nullptr || car == nullptr || MasterPaused()) {
        return;
    }
    if ((!gameplay->Gameplaystarted() && !car->PlayerIsStopping()) || car->Distance() == 0.0f) {
        return;
    }
    const float d = car->Distance();
    checkpointDistance = std::max(0, maxCheckpointDistance - Truncation::ToInt32(d));
    interfaceDistance = Truncation::ToInt32(d * KorvaneUtils::ToKorvaneMeters);
    if (d - static_cast<float>(scoreDenominator) > 0.0f) {
        const std::int32_t n = Truncation::ToInt32(d - static_cast<float>(scoreDenominator)) + 1;
        interfaceDistanceScore += scoreDistanceMultiplier * n * scoreForMeter * wrongDirectionMultiplier;
        scoreDenominator += n;
        oldScoreDenominator += n;
    }
}

std::int32_t UISharedData::ComboCoins(float base, float step, float exponent, std::int32_t combo) {
    const float value = std::pow(base + step * static_cast<float>(combo - 1), exponent);
    return Truncation::ToInt32(std::nearbyint(value));
}

void UISharedData::IncreaseScoreMultiplier() {
    KorvaneGameplay* gameplay = Gameplay();
    if (gameplay == nullptr || gameplay->CurrentSpecialCar() != KorvaneGameplay::CarId::None) {
        return;
    }
    scoreDistanceMultiplier = std::min(scoreDistanceMultiplier + 1, maxSlipstreamMultiplier);
    gameplay->UpdateRunParameter(KorvaneGameplay::RunParameters::MaxCombo, scoreDistanceMultiplier);
    engine::World& world = GetObject().GetWorld();
    TellIngamePage(world);
    const std::int32_t coins =
        ComboCoins(gameplay->coinsBase, gameplay->coinsStep, gameplay->coinsExponent, scoreDistanceMultiplier);
    if (const LevelRoot* level = LevelRoot::Instance()) {
        level->Broadcast("OnReachCombo", scoreDistanceMultiplier);
    }
    if (coins >= 1) {
        const engine::Object* car = playerKinematics.Get();
        const engine::Vector3 at = car != nullptr ? car->GetTransform().Position() : engine::Vector3{};
        faces::Face<faces::IUIIngamePage>::Get().OnCoinsForCollision(at, coins, false);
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
