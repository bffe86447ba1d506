/*
 * Follows the store manager's lifetime from the outside: with no manager alive the in-app face
 * answers UserIsPurchaser with nullopt, and with one alive it reports that manager's current flag.
 */
#include <gtest/gtest.h>

#include "faces/Face.h"
#include "faces/IKorvaneInAppManager.h"
#include "services/store/KorvaneInAppManager.h"
#include "tests/support/faces/FaceRegistration.h"

#include "engine/scene/World.h"

namespace {

using InAppFace = faces::Face<faces::IKorvaneInAppManager>;

TEST(AbsentStoreTest, TheRemoveAdsReminderSeesAManagerOnlyWhileOneExists) {
    engine::World world;
    world.GetTime().UseManualSource();
    EXPECT_EQ(KorvaneInAppManager::Instance(), nullptr);
    EXPECT_EQ(InAppFace::Get().UserIsPurchaser(), std::nullopt);  // no manager: the reminder stays away

    auto& manager = world.CreateObject("InApp").AddComponent<KorvaneInAppManager>();
    EXPECT_EQ(KorvaneInAppManager::Instance(), &manager);
    EXPECT_EQ(InAppFace::Get().UserIsPurchaser(), false);  // nobody has bought anything
    manager.userIsPurchaser = true;
    EXPECT_EQ(InAppFace::Get().UserIsPurchaser(), true);

    // The manager reference dangles after this call, so the checks below go through Instance() and
    // the face alone. Both must have let go of the object by the time DestroyImmediate returns,
    // with no frame run in between.
    world.DestroyImmediate(manager.GetObject());
    EXPECT_EQ(KorvaneInAppManager::Instance(), nullptr);
    EXPECT_EQ(InAppFace::Get().UserIsPurchaser(), std::nullopt);
}

TEST(AbsentStoreTest, TheManagerHoldsItsFaceWhileAwake) {
    engine::World world;
    ExpectRegistersFaceWhileAwake<faces::IKorvaneInAppManager, KorvaneInAppManager>(world);
}

}  // namespace
