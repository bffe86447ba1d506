#pragma once

#include <cstdint>
#include <string_view>

// The single-run missions' enumerations, declared apart from the missions component so the race, the
// vehicles and the screens can report mission events without it. KorvaneSingleRunMissions derives from this
// type, so KorvaneSingleRunMissions::MissionType and KorvaneSingleRunMissionsTypes::MissionType are the same
// enumeration. Missions are saved by id, never by these numbers; the numbers still are the messages' values,
// so do not renumber them.
class KorvaneSingleRunMissionsTypes {
public:
    /// The event kind a mission counts.
    enum class MissionType : std::int32_t {
        None = -1,
        DriveForMeters = 0,
        ChangeLane = 1,
        Jump = 2,
        OverRedTruck = 3,
        OverBlueTruck = 4,
        OverYellowTruck = 5,
        CheckpointPassed = 6,
        CollectCoins = 7,
        CollectShield = 8,
        CollectBolt = 9,
        CollectMagnet = 10,
        CarSlipstream = 11,
        BumpOnTraffic = 12,
        MoveAwayTraffic = 13,
        DestroyTraffic = 14,
        DestroyCar1 = 15,
        DestroyCar2 = 16,
        DestroyCar3 = 17,
        DestroyCar4 = 18,
        DestroyCar5 = 19,
        DestroyCar6 = 20,
        DestroyCar7 = 21,
        DestroyBlackCar = 22,
        DestroyBlackHelicopter = 23,
        DestroyBlackVan = 24,
        DestroyBlackPickup = 25,
        DestroyBadGuyWithSuperpower = 26,
        DestroyCarsWithSuperpower = 27,
        DestroyCarsInTurbo = 28,
        CollectBigCoins = 29,
        UseTank = 30,
        UseBigfoot = 31,
        DestroyCarsWithTank = 32,
        DestroyCarsWithBigfoot = 33,
        CentralLaneMeters = 34,
        LeftLaneMeters = 35,
        RightLaneMeters = 36,
        NeverSlipstream = 37,
        OnAirFor = 38,
        DestroyPolice = 39,
        WrongDirection = 40,
        ReachCombo = 41,
        ReachCombo2 = 42,
        ReachCombo3 = 43,
        ReachCombo4 = 44,
        ReachCombo5 = 45,
        ReachCombo6 = 46,
        ReachCombo7 = 47,
        ReachCombo8 = 48,
        ReachCombo9 = 49,
        ReachCombo10 = 50,
        ReachCombo11 = 51,
        ReachCombo12 = 52,
        ReachCombo13 = 53,
        ReachCombo14 = 54,
        ReachCombo15 = 55,
        UseUFo = 56,
        UseFiretruck = 57,
        UsePlane = 58,
        DestroyCarsWithFiretruck = 59,
        DestroyCarsWithPlane = 60,
        DestroyCarsWithUfo = 61,
        CheckpointPassedInTurbo = 62,
        DontChangeLane = 63,
        StartTheGame = 64,
        DriveForMetersMedium = 65,
        DriveForMetersHard = 66,
        AvoidBarriers = 67,
        DestroyCarsInTurboWrongLane = 68,
        DestroyCarsInWrongLaneWithFiretruck = 69,
        DestroyCarsInWrongLaneWithPlane = 70,
        DestroyCarsInWrongLaneWithUfo = 71,
        DestroyCarsInWrongLaneWithBigfoot = 72,
        DestroyCarsInWrongLaneWithTank = 73,
        CentralLaneUSAFor = 74,
        UseBigfootFor = 75,
        UseTankFor = 76,
        UseUFoFor = 77,
        UseFiretruckFor = 78,
        UsePlaneFor = 79,
        NumTypes = 80,
    };

    /// A family of missions, of which at most one is in the slots.
    enum class MissionCategory : std::int32_t {
        RunFor = 0,
        ChangeLane = 1,
        Jump = 2,
        GetOverRamp = 3,
        OnAir = 4,
        DestroyPolice = 5,
        WrongDirection = 6,
        ReachCombo = 7,
        DestroyTraffic = 8,
        DestroyCarEurope = 9,
        DestroyCarAsia = 10,
        DestroyCarNY = 11,
        DestroyCarUSA = 12,
        Checkpoint = 13,
        CollectCoins = 14,
        CollectBigCoins = 15,
        CollectShield = 16,
        CollectBolt = 17,
        CollectMagnet = 18,
        NeverSlipstream = 19,
        BumpOn = 20,
        MoveAway = 21,
        GetTank = 22,
        GetBigfoot = 23,
        GetUFO = 24,
        GetPlane = 25,
        GetFiretruck = 26,
        DestroyWithTank = 27,
        DestroyWithBigfoot = 28,
        DestroyWithUFO = 29,
        DestroyWithPlane = 30,
        DestroyWithFiretruck = 31,
        CentralLaneFor = 32,
        RightLaneFor = 33,
        LeftLaneFor = 34,
        CheckpointWithTurbo = 35,
        DontChangeLane = 36,
        StartGame = 37,
        Slipstream = 38,
        AvoidBarriers = 39,
        DestroyCarsInTurbo = 40,
        DestroyCarsInTurboWrongLane = 41,
        DestroyCarsWithSpecialInWrongLane = 42,
        CentralLaneUSAFor = 43,
        UseSpecialVehicleFor = 44,
    };

    enum class MissionUnit : std::int32_t { Meters = 0, Seconds = 1, Times = 2, Cars = 3 };

    /// Every catalogue mission rewards experience.
    enum class SingleRunMissionsRewardType : std::int32_t { None = -1, Exp = 0, Coins = 1, Gems = 2, Rank = 3 };

    /// A mission's goal: the first goal, the step added at each replacement, and the cap (-1: none).
    struct GoalTable {
        std::int32_t start = 0;
        std::int32_t step = 0;
        std::int32_t cap = -1;
    };

    /// Goals for a range of player levels, replacing the mission's own start and step. No catalogue mission
    /// has one.
    struct MissionLevelLock {
        std::int32_t minLevel = 0;  // levelBounds, both included
        std::int32_t maxLevel = 0;
        GoalTable data;

        /// The goals when the level lies within the bounds, else null.
        [[nodiscard]] const GoalTable* GetLockData(std::int32_t level) const {
            return minLevel <= level && level <= maxLevel ? &data : nullptr;
        }
    };

    /// The value's name ("DriveForMetersMedium"); empty for a number outside the enumeration.
    [[nodiscard]] static std::string_view NameOf(MissionType type);
    /// ReachCombo to ReachCombo15: the kinds whose goal is a combo number rather than an amount.
    [[nodiscard]] static bool IsComboType(MissionType type);

protected:
    KorvaneSingleRunMissionsTypes() = default;
};
