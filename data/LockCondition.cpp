/*
 * Decides whether a single-run mission fits a location, car or lane by testing its three lock
 * fields against the player's record, the special vehicles and the combo missions passed in. An
 * unset field restricts nothing. No answer is cached, so it changes as soon as a lock does.
 */
#include "data/LockCondition.h"

#include "data/DriverMission.h"
#include "data/PlayerPersistentData.h"
#include "data/UnlockingManager.h"

#include "faces/KorvaneGameplayTypes.h"

#include <algorithm>

bool LockCondition::IsLocked(Environments location) const {
    // A location outside the list is not reported as locked here; MatchTier is the test that
    // rejects it.
    if (std::find(lockByTiers.begin(), lockByTiers.end(), location) != lockByTiers.end()) {
        // Locks are kept by location index, which orders the environments differently.
        if (PlayerPersistentData::Instance().IsParkingLotLocked(KorvaneGameplayTypes::EnvironmentIdx(location))) {
            return true;
        }
    }
    return lockByVehicle != CarId::None && UnlockingManager::Instance().IsCarLocked(lockByVehicle);
}

bool LockCondition::MatchTier(Environments location) const {
    return lockByTiers.empty() || std::find(lockByTiers.begin(), lockByTiers.end(), location) != lockByTiers.end();
}

bool LockCondition::MatchVehicle(CarId carId) const { return lockByVehicle == CarId::None || lockByVehicle == carId; }

bool LockCondition::MatchWrongLane(std::int32_t lane, Environments location) {
    switch (location) {
        case Environments::USA: return lane == 0 || lane == 1;
        case Environments::Asia: return lane == 3 || lane == 4;
        default: return false;
    }
}

bool LockCondition::CheckForReachComboAvailable(std::span<const DriverMission* const> comboMissions) const {
    if (lockByMission == MissionType::None) {
        return true;
    }
    // Relies on the order of MissionType: with a lock on value 3, missions of value 4 and up are
    // ignored. Null entries and an empty span pass.
    return std::all_of(comboMissions.begin(), comboMissions.end(), [this](const DriverMission* combo) {
        return combo == nullptr || combo->Type() > lockByMission || combo->Done();
    });
}

LockCondition::TrasformType LockCondition::GetSpecialVehicleNeeded() const {
    return UnlockingManager::FromCarIdToTrasformType(lockByVehicle);
}
