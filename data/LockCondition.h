#pragma once

#include "data/KorvaneSingleRunMissionsTypes.h"

#include "faces/GameDataTypes.h"
#include "faces/KorvaneEnvironmentTypes.h"
#include "faces/TruckBehaviourTypes.h"

#include <cstdint>
#include <span>
#include <vector>

class DriverMission;

// What keeps a single-run mission out of the slots: the locations it belongs to, the special vehicle it
// needs, and the combo mission that must come before it. A plain value owned by its mission
// (KorvaneSingleRunMissions::LockCondition); the location and vehicle locks are read from the player's
// record and the special vehicles at each test.
class LockCondition {
public:
    using Environments = KorvaneEnvironmentTypes::Environments;
    using CarId = gamedata::CarId;
    using MissionType = KorvaneSingleRunMissionsTypes::MissionType;
    using TrasformType = TruckBehaviourTypes::TrasformType;

    std::vector<Environments> lockByTiers;          // empty: any location
    CarId lockByVehicle = CarId::None;              // None: no vehicle needed
    MissionType lockByMission = MissionType::None;  // the previous mission of a combo chain

    /// True while the location is one of the mission's and is still locked, or the vehicle is still locked.
    [[nodiscard]] bool IsLocked(Environments location) const;
    [[nodiscard]] bool MatchTier(Environments location) const;
    [[nodiscard]] bool MatchVehicle(CarId carId) const;
    /// Traffic's side of the road: lanes 0 and 1 in the USA, 3 and 4 in Asia; nowhere else.
    [[nodiscard]] static bool MatchWrongLane(std::int32_t lane, Environments location);
    /// True without a previous mission; otherwise once every combo mission up to that type is done.
    [[nodiscard]] bool CheckForReachComboAvailable(std::span<const DriverMission* const> comboMissions) const;
    /// The truck's transform type of the needed vehicle; None without one.
    [[nodiscard]] TrasformType GetSpecialVehicleNeeded() const;
};
