/*
 * Plans entrances as run distances and works the plans off frame by frame. OnStartGame draws a
 * range from each list and a number of entrances; the two ComputeNext methods turn a range into
 * the next due distance and use up one count. Update compares the driven distance with it and goes
 * through SpawnEnemy to the broadcasts. A due distance of zero or below means nothing is planned.
 * Road blocks run apart from this, on the car's world z. The configuration has to be read before
 * OnStartGame, whose draws use it.
 */
#include "race/spawning/KorvaneEnemiesManager.h"

#include "race/gameplay/KorvaneGameplay.h"
#include "race/sounds/KorvaneSounds.h"
#include "race/spawning/KorvaneSpawnManager.h"
#include "race/level/LevelRoot.h"
#include "race/tutorial/KorvaneTutorialManager.h"

#include "data/KorvaneDataLoader.h"
#include "faces/Face.h"
#include "faces/IPlayerKinematics.h"
#include "faces/IUIManager.h"

#include "engine/platform/Log.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace {

constexpr const char* kLog = "KorvaneEnemiesManager";
constexpr float kHelicopterClearOfPolice = 500.0f;  // run metres a helicopter keeps from the next police wave
constexpr float kHelicopterEntranceDelay = 2.5f;
constexpr int kRoadBlocksInSequence = 3;

using CarId = KorvaneGameplay::CarId;

}  // namespace

// These entries serve when there is no data loader, and their number limits how many
// ReadConfiguration fills. The fourth value is the percentage, which PoliceStep reads from the
// second police entry.
KorvaneEnemiesManager::KorvaneEnemiesManager() {
    policeSpawnData = {{"one", 2000.0f, 3500.0f, 100.0f}, {"three", 3000.0f, 4500.0f, 40.0f}};
    helicopterSpawnData = {{"one", 2500.0f, 4000.0f, 0.0f}, {"two", 3000.0f, 4500.0f, 0.0f}, {"three", 3500.0f, 5000.0f, 0.0f}};
}

KorvaneEnemiesManager* KorvaneEnemiesManager::Instance() { return instance.Get(); }

// ---- Lifecycle ------------------------------------------------------------------------------------------------

void KorvaneEnemiesManager::Awake() {
    instance = HandleAs<KorvaneEnemiesManager>();
    ReadConfiguration();
}

void KorvaneEnemiesManager::Start() {
    FindReferences();
    spawningActive = true;
}

void KorvaneEnemiesManager::OnDestroy() {
    if (instance.Get() == this) {
        instance.Reset();
    }
}

void KorvaneEnemiesManager::ReadConfiguration() {
    const KorvaneDataLoader* data = KorvaneDataLoader::Instance();
    if (data == nullptr) {
        return;
    }
    if (data->GetEnemiesMinDistanceFromCheckpoint() >= 0) {
        minDistanceFromCheckpoint = data->GetEnemiesMinDistanceFromCheckpoint();
    }
    spawnPolicePercentage = data->GetPoliceSpawnPercentage();
    // Only the entries the scene's lists hold are filled: the lists' sizes stay the scene's.
    const std::array<const char*, 2> policeTags{"one", "three"};
    for (std::size_t i = 0; i < policeSpawnData.size() && i < policeTags.size(); ++i) {
        const auto values = data->GetPoliceData(policeTags[i]);
        policeSpawnData[i] = {policeTags[i], values[0], values[1], values[2]};
    }
    const std::array<const char*, 3> helicopterTags{"one", "two", "three"};
    for (std::size_t i = 0; i < helicopterSpawnData.size() && i < helicopterTags.size(); ++i) {
        const auto values = data->GetHelicopterData(helicopterTags[i]);
        helicopterSpawnData[i].id = helicopterTags[i];
        helicopterSpawnData[i].minSpawnDistance = values[0];
        helicopterSpawnData[i].maxSpawnDistance = values[1];
    }
    missionHelicopterMultiplier = data->GetMissionsModificationsData("helicopter_distance_multiplier", 0.8f);
    missionPoliceMultiplier = data->GetMissionsModificationsData("police_distance_multiplier", 0.8f);
}

void KorvaneEnemiesManager::FindReferences() {
    if (gameplayManager.Get() == nullptr) {
        if (auto* gameplay = GetComponent<KorvaneGameplay>()) {
            gameplayManager = gameplay->HandleAs<KorvaneGameplay>();
        }
    }
    if (spawnManager.Get() == nullptr) {
        if (auto* spawner = GetComponent<KorvaneSpawnManager>()) {
            spawnManager = spawner->HandleAs<KorvaneSpawnManager>();
        }
    }
}

// ---- Planning ----------------------------------------------------------------------------------------------------

int KorvaneEnemiesManager::DrawConfigurationIndex(const std::vector<PoliceSpawnData>& list, const char* name) {
    const int draw = random.Range(0, 100000);
    if (list.empty()) {
        // A modulo of zero has no result: the schedule stays empty.
        engine::Log::Warning(kLog, std::string("the ") + name + " list is empty; nothing of it is scheduled");
        return 0;
    }
    // The result is 1-based so that 0 can mean an empty list: a draw of 7 with three entries gives
    // 7 % 3 + 1 = 2, the second entry.
    return draw % static_cast<int>(list.size()) + 1;
}

void KorvaneEnemiesManager::OnStartGame() {
    FindReferences();
    spawningActive = false;
    nextPoliceDistance = -1.0f;
    nextHelicopterDistance = -1.0f;
    const int r = random.Range(0, 100000);
    // With a percentage of 60, a draw of 12345 leaves 45 and plans police, while 12375 leaves 75
    // and plans none; 100 lets every draw pass.
    if (static_cast<float>(r % 100) < spawnPolicePercentage) {
        policeConfigurationIndex = DrawConfigurationIndex(policeSpawnData, "police");
        if (policeConfigurationIndex > 0) {
            policeCount = random.Range(0, 100000) % 2 + 1;
            spawningActive = true;
            ComputeNextPoliceDistance(true);
        }
    }
    helicopterConfigurationIndex = DrawConfigurationIndex(helicopterSpawnData, "helicopter");
    if (helicopterConfigurationIndex > 0) {
        // The extra one is used up by planning the first distance: index 2 gives 3, the first
        // planning leaves 2, so two helicopters enter and the third due distance only ends the
        // schedule.
        helicopterCount = helicopterConfigurationIndex + 1;
        ComputeNextHelicopterDistance(true);
    }
    policeAlreadyActive = 0;
}

// Places the next wave at a random point of the chosen range beyond the car, or beyond 0 for a new
// run. With the car at 3000, a range of 2000 to 3500 and a multiplier of 0.8, the wave is due
// between 4600 and 5800. Each planning takes one from policeCount; an index outside the list
// cancels the schedule and leaves the count alone.
void KorvaneEnemiesManager::ComputeNextPoliceDistance(bool resetGame) {
    if (policeConfigurationIndex < 1 || policeConfigurationIndex > static_cast<int>(policeSpawnData.size())) {
        nextPoliceDistance = -1.0f;
        return;
    }
    const PoliceSpawnData& range = policeSpawnData[static_cast<std::size_t>(policeConfigurationIndex - 1)];
    minPoliceSpawnDistance = range.minSpawnDistance * policeMultiplier;
    maxPoliceSpawnDistance = range.maxSpawnDistance * policeMultiplier;
    --policeCount;
    const KorvaneGameplay* gameplay = gameplayManager.Get();
    const float base = resetGame || gameplay == nullptr ? 0.0f : gameplay->PlayerKinematics().Distance();
    nextPoliceDistance = base + random.Range(minPoliceSpawnDistance, maxPoliceSpawnDistance);
}

void KorvaneEnemiesManager::ComputeNextHelicopterDistance(bool resetGame) {
    if (helicopterConfigurationIndex < 1 || helicopterConfigurationIndex > static_cast<int>(helicopterSpawnData.size())) {
        nextHelicopterDistance = -1.0f;
        return;
    }
    const PoliceSpawnData& range = helicopterSpawnData[static_cast<std::size_t>(helicopterConfigurationIndex - 1)];
    // Kept in fields because HelicopterStep takes half of this range when it puts the helicopter
    // off.
    minHelicopterSpawnDistance = range.minSpawnDistance * helicopterMultiplier;
    maxHelicopterSpawnDistance = range.maxSpawnDistance * helicopterMultiplier;
    --helicopterCount;
    const KorvaneGameplay* gameplay = gameplayManager.Get();
    const float base = resetGame || gameplay == nullptr ? 0.0f : gameplay->PlayerKinematics().Distance();
    nextHelicopterDistance = base + random.Range(minHelicopterSpawnDistance, maxHelicopterSpawnDistance);
}

void KorvaneEnemiesManager::RestartEnemiesManager(bool /*restart*/) {
    if (Enabled()) {
        spawningActive = true;
    }
}

// Each finished car takes one off, so a wave of three stays active until the third report; the
// floor of 0 absorbs a report that comes after OnStartGame has cleared the count.
void KorvaneEnemiesManager::OnEndPoliceCar() { policeAlreadyActive = std::max(0, policeAlreadyActive - 1); }

// Stops an entrance still in its delay, which would otherwise broadcast the helicopter after the
// reset. The name must match the one SpawnEnemy starts it under.
void KorvaneEnemiesManager::OnReset() { StopSequence("HelicopterEntrance"); }

// ---- Each frame --------------------------------------------------------------------------------------------------

bool KorvaneEnemiesManager::Allowed() const {
    const KorvaneGameplay* gameplay = gameplayManager.Get();
    if (gameplay == nullptr) {
        return false;
    }
    const faces::IPlayerKinematics& car = gameplay->PlayerKinematics();
    const CarId special = gameplay->CurrentSpecialCar();
    const bool blocking = special == CarId::Tank || special == CarId::Firetruck || special == CarId::Ufo || special == CarId::Plane;
    // A refusal leaves the due distances untouched, so an entrance that falls due meanwhile can
    // come once this turns true again.
    return !car.PlayerIsStopping() && !car.PlayerIsDead() && !blocking;
}

void KorvaneEnemiesManager::Update() {
    FindReferences();
    const KorvaneGameplay* gameplay = gameplayManager.Get();
    // Nothing is scheduled while the first run's tutorial plays its own road.
    const KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance();
    // PoliceStep dereferences the gameplay handle on the strength of this check, and RoadBlockStep
    // relies on a player object, without which PlayerZ would read 0.
    if (gameplay == nullptr || !gameplay->Gameplaystarted() || (tutorial != nullptr && tutorial->TutorialActive()) ||
        gameplay->PlayerObject() == nullptr) {
        return;
    }
    const float distance = gameplay->PlayerKinematics().Distance();
    HelicopterStep(distance);
    PoliceStep(distance);
    RoadBlockStep();
}

void KorvaneEnemiesManager::HelicopterStep(float distance) {
    const KorvaneGameplay* gameplay = gameplayManager.Get();
    if (!Allowed() || nextHelicopterDistance <= 0.0f || distance < nextHelicopterDistance) {
        return;
    }
    // No police car may be active and the next wave must be at least 500 ahead: at 3000 with
    // police due at 3400, a helicopter with the range 2500 to 4000 is put off by 1250 to 2000. A
    // multiplier below 1 skips this condition. If only another helicopter is in the way, the due
    // distance stays and is tried again next frame.
    const bool policeClear = !IsPoliceActive() && nextPoliceDistance - distance >= kHelicopterClearOfPolice;
    if ((policeClear || helicopterMultiplier < 1.0f) && !gameplay->IsHelicopterActive()) {
        if (helicopterCount <= 0) {
            nextHelicopterDistance = -1.0f;
        } else {
            ComputeNextHelicopterDistance(false);
            SpawnEnemy(EnemyType::Helicopter);
        }
    } else if (IsPoliceActive() || nextPoliceDistance - distance < kHelicopterClearOfPolice) {
        // Also when no wave is planned (-1): the helicopter waits by half a range, again and again.
        nextHelicopterDistance += random.Range(minHelicopterSpawnDistance * 0.5f, maxHelicopterSpawnDistance * 0.5f);
    }
}

void KorvaneEnemiesManager::PoliceStep(float distance) {
    const KorvaneGameplay* gameplay = gameplayManager.Get();
    if (!spawningActive || nextPoliceDistance <= 0.0f || gameplay->IsHelicopterActive() || !Allowed() ||
        distance < nextPoliceDistance) {
        return;
    }
    if (policeCount <= 0) {
        nextPoliceDistance = -1.0f;
        return;
    }
    // Planned before spawning, so the count is spent even when SpawnEnemy turns the wave down
    // because cars of the last one are still active.
    ComputeNextPoliceDistance(false);
    const int r = random.Range(0, 10000000);
    // The chance comes from the second list entry whichever range is in use: 40 makes remainders 0
    // to 39 a triple wave.
    const bool triple = (policeSpawnData.size() > 1 && policeSpawnData[1].percentage > static_cast<float>(r % 100)) ||
                        forcePoliceSpawn;
    SpawnEnemy(triple ? EnemyType::PoliceTriple : EnemyType::PoliceSingle);
}

void KorvaneEnemiesManager::RoadBlockStep() {
    // roadBlockLaneDistance is the car's world z when the last block was sent; a negative value
    // means no sequence runs. Sent at 1000 with a gap of 150, the next follows once z passes 1150.
    if (roadBlockLaneDistance < 0.0f || PlayerZ() - roadBlockLaneDistance <= nextRoadWorkCarDistance) {
        return;
    }
    ++roadBlockLaneIndex;
    // SpawnEnemy has sent index 0, so indices 1 and 2 go out here and 3 ends the sequence.
    if (roadBlockLaneIndex >= kRoadBlocksInSequence) {
        roadBlockLaneDistance = -1.0f;
        return;
    }
    nextRoadWorkCarDistance = random.Range(minRoadBlockCarDistance, maxRoadBlockCarDistance);
    roadBlockLaneDistance = PlayerZ();
    BroadcastBlockRoad(roadBlockLanes[static_cast<std::size_t>(roadBlockLaneIndex)]);
}

float KorvaneEnemiesManager::PlayerZ() const {
    const KorvaneGameplay* gameplay = gameplayManager.Get();
    const engine::Object* car = gameplay != nullptr ? gameplay->PlayerObject() : nullptr;
    return car != nullptr ? car->GetTransform().Position().z : 0.0f;
}

bool KorvaneEnemiesManager::CheckpointCheck() const {
    const KorvaneSpawnManager* spawner = spawnManager.Get();
    // Both positions are world z, not run distance. With the minimum at 150, a checkpoint at 1200
    // passes for a car at 1000 and fails for one at 1050, as the gap must be greater.
    return spawner != nullptr && spawner->NextCheckpointPosition() - PlayerZ() > static_cast<float>(minDistanceFromCheckpoint);
}

// ---- Spawning ----------------------------------------------------------------------------------------------------

void KorvaneEnemiesManager::Broadcast(const EnemyData& data) const {
    if (const LevelRoot* level = LevelRoot::Instance()) {
        level->GetObject().BroadcastMessage("ActivateBadGuy", data, engine::SendOptions::DontRequireReceiver);
    }
}

void KorvaneEnemiesManager::BroadcastBlockRoad(int lane) const {
    if (const LevelRoot* level = LevelRoot::Instance()) {
        level->GetObject().BroadcastMessage("ActivateBlockRoad", lane, engine::SendOptions::DontRequireReceiver);
    }
}

engine::Sequence KorvaneEnemiesManager::HelicopterEntrance() {
    if (engine::Object* page = faces::Face<faces::IUIManager>::Get().ActivePageObject()) {
        page->SendMessage("OnLiveNews", 99999, engine::SendOptions::DontRequireReceiver);
    }
    co_await engine::WaitSeconds{kHelicopterEntranceDelay};
    Broadcast({ObjectType::Helicopter, EnterStyle::FromBehind, 0});
}

void KorvaneEnemiesManager::SpawnEnemy(EnemyType type) {
    KorvaneSounds* sounds = KorvaneSounds::Instance();
    // Handled ahead of the police check, so active cars do not hold a helicopter back here.
    if (type == EnemyType::Helicopter) {
        if (sounds != nullptr) {
            sounds->StartReduceMusicVolume();
            sounds->PlayGeneralGameSound(KorvaneSounds::GeneralGameSounds::JingleTv);
            sounds->PlaySpeech(KorvaneSounds::Speech::HelicopterEnter);
        }
        StartSequence(HelicopterEntrance(), "HelicopterEntrance");
        return;
    }
    if (IsPoliceActive()) {
        return;
    }
    switch (type) {
        case EnemyType::PoliceTriple:
            if (sounds != nullptr) {
                sounds->PlaySpeech(KorvaneSounds::Speech::PoliceEnter);
            }
            // Has to equal the quantity broadcast, since OnEndPoliceCar counts it down car by car.
            policeAlreadyActive = 3;
            Broadcast({ObjectType::Police, EnterStyle::FromBehind, 3});
            break;
        case EnemyType::PoliceSingle:
            policeAlreadyActive = 1;
            Broadcast({ObjectType::Police, EnterStyle::FromFront, 1});
            break;
        case EnemyType::RoadBlock: {
            if (sounds != nullptr) {
                sounds->PlaySpeech(KorvaneSounds::Speech::PoliceEnter);
            }
            // The forward shuffle: each place takes one of the places from it to the end.
            for (int i = 0; i < kLanes - 1; ++i) {
                const int j = roadBlocksRandom.Range(i, kLanes);
                // Swapping keeps every lane in the array exactly once, so the three blocks of a
                // sequence stand in different lanes.
                std::swap(roadBlockLanes[static_cast<std::size_t>(i)], roadBlockLanes[static_cast<std::size_t>(j)]);
            }
            roadBlockLaneIndex = 0;
            nextRoadWorkCarDistance = random.Range(minRoadBlockCarDistance, maxRoadBlockCarDistance);
            roadBlockLaneDistance = PlayerZ();
            BroadcastBlockRoad(roadBlockLanes[0]);
            break;
        }
        case EnemyType::Helicopter:
            break;
    }
}

// ---- Forcing --------------------------------------------------------------------------------------------------------

void KorvaneEnemiesManager::ForceHelicopterSpawn() {
    // Set before the planning below, which scales the range with it: 3000 to 4500 at 0.8 becomes
    // 2400 to 3600 ahead of the car. That planning also takes one of the six, leaving five
    // entrances.
    helicopterMultiplier = missionHelicopterMultiplier;
    helicopterConfigurationIndex = 2;
    helicopterCount = 6;
    ComputeNextHelicopterDistance(false);
}

// Leaves two waves to send, both triple, since planning uses one of the three, and drops the
// planned helicopter. Called after ForceHelicopterSpawn it therefore cancels that schedule; called
// before, both remain.
void KorvaneEnemiesManager::ForcePoliceSpawn() {
    policeMultiplier = missionPoliceMultiplier;
    forcePoliceSpawn = true;
    policeConfigurationIndex = 2;
    policeCount = 3;
    spawningActive = true;
    ComputeNextPoliceDistance(false);
    nextHelicopterDistance = -1.0f;
}

// Distances already planned and the remaining counts stay; the unscaled ranges apply from the next
// planning on.
void KorvaneEnemiesManager::ResetAllForceParameters() {
    forcePoliceSpawn = false;
    helicopterMultiplier = 1.0f;
    policeMultiplier = 1.0f;
}

// Moves both schedules on by the distance covered since SaveDistancesForSpecialCar: saved at 1000
// and restored at 1800, police due at 1500 move to 2300 and are again 500 ahead. Unplanned
// schedules keep -1, which a shift could otherwise turn into a valid distance.
void KorvaneEnemiesManager::RestoreDistancesForSpecialCar(float distance) {
    const float shift = distance - initialPlayerDistance;
    if (nextPoliceDistance > 0.0f) {
        nextPoliceDistance += shift;
    }
    if (nextHelicopterDistance > 0.0f) {
        nextHelicopterDistance += shift;
    }
}
