#include "faces/KorvaneGameplayTypes.h"

KorvaneEnvironmentTypes::Environments KorvaneGameplayTypes::EnvironmentFromIdx(std::int32_t index) {
    using Environments = KorvaneEnvironmentTypes::Environments;
    switch (index) {
        case 1: return Environments::Asia;
        case 2: return Environments::NY;
        case 3: return Environments::USA;
        default: return Environments::Europe;
    }
}

std::int32_t KorvaneGameplayTypes::EnvironmentIdx(KorvaneEnvironmentTypes::Environments environment) {
    using Environments = KorvaneEnvironmentTypes::Environments;
    switch (environment) {
        case Environments::Europe: return 0;
        case Environments::Asia: return 1;
        case Environments::NY: return 2;
        case Environments::USA: return 3;
        default: return -1;
    }
}
