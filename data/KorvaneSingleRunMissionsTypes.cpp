/*
 * Turns mission event numbers into text and tells whether a kind belongs to the combo range. Both
 * functions rest on the enumeration's numbering: the name table is indexed directly by it, and the
 * combo test compares against the two ends of one unbroken run of values. A new kind therefore
 * needs its name at the matching place in the table. Neither function changes any state.
 */
#include "data/KorvaneSingleRunMissionsTypes.h"

#include <array>
#include <cstddef>

namespace {

using MissionType = KorvaneSingleRunMissionsTypes::MissionType;

// By number, 0 to NumTypes - 1.
constexpr std::array<std::string_view, static_cast<std::size_t>(MissionType::NumTypes)> kTypeNames{
    "DriveForMeters",
    "ChangeLane",
    "Jump",
    "OverRedTruck",
    "OverBlueTruck",
    "OverYellowTruck",
    "CheckpointPassed",
    "CollectCoins",
    "CollectShield",
    "CollectBolt",
    "CollectMagnet",
    "CarSlipstream",
    "BumpOnTraffic",
    "MoveAwayTraffic",
    "DestroyTraffic",
    "DestroyCar1",
    "DestroyCar2",
    "DestroyCar3",
    "DestroyCar4",
    "DestroyCar5",
    "DestroyCar6",
    "DestroyCar7",
    "DestroyBlackCar",
    "DestroyBlackHelicopter",
    "DestroyBlackVan",
    "DestroyBlackPickup",
    "DestroyBadGuyWithSuperpower",
    "DestroyCarsWithSuperpower",
    "DestroyCarsInTurbo",
    "CollectBigCoins",
    "UseTank",
    "UseBigfoot",
    "DestroyCarsWithTank",
    "DestroyCarsWithBigfoot",
    "CentralLaneMeters",
    "LeftLaneMeters",
    "RightLaneMeters",
    "NeverSlipstream",
    "OnAirFor",
    "DestroyPolice",
    "WrongDirection",
    "ReachCombo",
    "ReachCombo2",
    "ReachCombo3",
    "ReachCombo4",
    "ReachCombo5",
    "ReachCombo6",
    "ReachCombo7",
    "ReachCombo8",
    "ReachCombo9",
    "ReachCombo10",
    "ReachCombo11",
    "ReachCombo12",
    "ReachCombo13",
    "ReachCombo14",
    "ReachCombo15",
    "UseUFo",
    "UseFiretruck",
    "UsePlane",
    "DestroyCarsWithFiretruck",
    "DestroyCarsWithPlane",
    "DestroyCarsWithUfo",
    "CheckpointPassedInTurbo",
    "DontChangeLane",
    "StartTheGame",
    "DriveForMetersMedium",
    "DriveForMetersHard",
    "AvoidBarriers",
    "DestroyCarsInTurboWrongLane",
    "DestroyCarsInWrongLaneWithFiretruck",
    "DestroyCarsInWrongLaneWithPlane",
    "DestroyCarsInWrongLaneWithUfo",
    "DestroyCarsInWrongLaneWithBigfoot",
    "DestroyCarsInWrongLaneWithTank",
    "CentralLaneUSAFor",
    "UseBigfootFor",
    "UseTankFor",
    "UseUFoFor",
    "UseFiretruckFor",
    "UsePlaneFor",
};

}  // namespace

// The view points at a string literal, so it stays valid for the whole program.
std::string_view KorvaneSingleRunMissionsTypes::NameOf(MissionType type) {
    // None is -1 and has no slot in the table, so it is answered before the number serves as an
    // index.
    if (type == MissionType::None) {
        return "None";
    }
    const auto index = static_cast<std::int32_t>(type);
    // A cast can put any 32-bit number in the enumeration, so both ends are checked. NumTypes is
    // 80, the table's size, and gives an empty view, while 79 gives "UsePlaneFor".
    if (index < 0 || index >= static_cast<std::int32_t>(kTypeNames.size())) {
        return {};
    }
    return kTypeNames[static_cast<std::size_t>(index)];
}

// Holds only while the combo kinds stay consecutive, now 41 to 55.
bool KorvaneSingleRunMissionsTypes::IsComboType(MissionType type) {
    return type >= MissionType::ReachCombo && type <= MissionType::ReachCombo15;
}
