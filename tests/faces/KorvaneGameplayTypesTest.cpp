/*
 * Pins the mapping between the location indexes 0 to 3 and the environments in both directions,
 * and what each direction answers for a value outside it.
 */
#include <gtest/gtest.h>

#include "faces/KorvaneGameplayTypes.h"

namespace {

using Environments = KorvaneEnvironmentTypes::Environments;

TEST(KorvaneGameplayTypesTest, LocationIndexesOrderTheEnvironmentsDifferently) {
    const std::pair<std::int32_t, Environments> locations[] = {
        {0, Environments::Europe}, {1, Environments::Asia}, {2, Environments::NY}, {3, Environments::USA}};
    for (const auto& [index, environment] : locations) {
        EXPECT_EQ(KorvaneGameplayTypes::EnvironmentFromIdx(index), environment) << index;
        EXPECT_EQ(KorvaneGameplayTypes::EnvironmentIdx(environment), index) << index;
    }
}

// The two directions fall back differently, so a bad value does not survive a round trip: index 7
// gives Europe, and Europe maps back to 0, not to -1.
TEST(KorvaneGameplayTypesTest, ValuesOutsideTheLocationsHaveFallbacks) {
    for (const std::int32_t index : {-1, 4, 7}) {
        EXPECT_EQ(KorvaneGameplayTypes::EnvironmentFromIdx(index), Environments::Europe) << index;
    }
    for (const Environments environment : {Environments::None, Environments::Count, static_cast<Environments>(9)}) {
        EXPECT_EQ(KorvaneGameplayTypes::EnvironmentIdx(environment), -1);
    }
}

}  // namespace
