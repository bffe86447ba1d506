#pragma once

#include <cstdint>

// The environment component's enumeration, declared apart from the component so the saved state and the
// screens can name environments before the race is set up. KorvaneEnvironment derives from this type, so
// KorvaneEnvironment::Environments and KorvaneEnvironmentTypes::Environments are the same enumeration.
// Environment numbers are not location indexes: convert with KorvaneGameplayTypes::EnvironmentIdx.
class KorvaneEnvironmentTypes {
public:
    enum class Environments : std::int32_t { None = -1, Europe = 0, NY = 1, USA = 2, Asia = 3, Count = 4 };

protected:
    KorvaneEnvironmentTypes() = default;
};
