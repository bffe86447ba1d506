/*
 * Answers questions about the current location, such as lane positions, asphalt and scene suffix,
 * and keeps a handle to the spawner found on the same object at start.
 */
#include "race/gameplay/KorvaneEnvironment.h"

#include "race/spawning/KorvaneSpawnManager.h"

#include <algorithm>

float KorvaneEnvironment::LaneX(int lane) {
    // The clamp keeps the index inside the array: lane 7 is read as lane 4 and gives 0.74 × 8.75 =
    // 6.475.
    const auto index = static_cast<std::size_t>(std::clamp(lane, 0, static_cast<int>(lanes.size()) - 1));
    return lanes[index] * kHalfRoadWidth;
}

std::shared_ptr<engine::Material> KorvaneEnvironment::CurrentAsphalt() const {
    const auto index = static_cast<std::int32_t>(currentEnvironment);
    // The scene's list may be shorter than the enumeration, so the index is tested against its
    // real size.
    if (index < 0 || index >= static_cast<std::int32_t>(asphaltMaterials.size())) {
        return nullptr;
    }
    return asphaltMaterials[static_cast<std::size_t>(index)];
}

const char* KorvaneEnvironment::Suffix(Environments environment) {
    switch (environment) {
        case Environments::Europe: return "eu";
        case Environments::NY: return "ny";
        case Environments::USA: return "us";
        case Environments::Asia: return "as";
        default: return nullptr;
    }
}

void KorvaneEnvironment::Start() {
    if (auto* spawner = GetComponent<KorvaneSpawnManager>()) {
        spawnManager = spawner->HandleAs<KorvaneSpawnManager>();
    }
}

KorvaneSpawnManager* KorvaneEnvironment::SpawnManager() const { return spawnManager.Get(); }
