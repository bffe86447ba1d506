/*
 * Maps location indexes to environments and back, and classifies cars and names states, all
 * through fixed tables without shared state.
 */
#include "faces/KorvaneGameplayTypes.h"

KorvaneEnvironmentTypes::Environments KorvaneGameplayTypes::EnvironmentFromIdx(std::int32_t index) {
    using Environments = KorvaneEnvironmentTypes::Environments;
    switch (index) {
        case 1: return Environments::Asia;
        case 2: return Environments::NY;
        case 3: return Environments::USA;
        // Takes index 0 as well as strays such as -1, so None passed through EnvironmentIdx and
        // back becomes Europe.
        default: return Environments::Europe;
    }
}

std::int32_t KorvaneGameplayTypes::EnvironmentIdx(KorvaneEnvironmentTypes::Environments environment) {
    using Environments = KorvaneEnvironmentTypes::Environments;
    // Must stay the inverse of EnvironmentFromIdx for 0 to 3. A plain cast would not do: NY has
    // the value 1 but index 2.
    switch (environment) {
        case Environments::Europe: return 0;
        case Environments::Asia: return 1;
        case Environments::NY: return 2;
        case Environments::USA: return 3;
        default: return -1;
    }
}

bool KorvaneGameplayTypes::IsSpecialCar(CarId id) {
    return id == CarId::Bigfoot || id == CarId::Tank || id == CarId::Firetruck || id == CarId::Ufo ||
           id == CarId::Plane;
}

const char* KorvaneGameplayTypes::StateName(GameplayStates state) {
    switch (state) {
        case GameplayStates::Start: return "Start";
        case GameplayStates::Paused: return "Paused";
        case GameplayStates::Racing: return "Racing";
        case GameplayStates::GameOver: return "GameOver";
        case GameplayStates::ReadyToRace: return "ReadyToRace";
        case GameplayStates::Offgame: return "Offgame";
    }
    // Reached only by a value outside the enumeration, since each named state returns above.
    return "";
}
