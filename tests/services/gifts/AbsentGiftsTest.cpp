/*
 * Checks that the gift manager becomes the registered instance when it is added to a world, that
 * resetting the gift limits and looking for accepted invitations leave the engine log empty, and,
 * through a shared helper, that it registers its face while awake.
 */
#include <gtest/gtest.h>

#include "faces/IKorvaneNotificationManager.h"
#include "services/gifts/KorvaneNotificationManager.h"
#include "tests/support/faces/FaceRegistration.h"

#include "engine/platform/Log.h"
#include "engine/scene/World.h"

namespace {

TEST(AbsentGiftsTest, TheGiftLimitsAndInvitationsDoNothing) {
    engine::World world;
    world.GetTime().UseManualSource();
    EXPECT_EQ(KorvaneNotificationManager::Instance(), nullptr);
    auto& gifts = world.CreateObject("Notifications").AddComponent<KorvaneNotificationManager>();
    EXPECT_EQ(KorvaneNotificationManager::Instance(), &gifts);
    engine::LogCapture log;
    gifts.ResetGiftAndInviteDone(3);
    gifts.CheckForInviteAccepted();
    EXPECT_TRUE(log.Entries().empty());
}

TEST(AbsentGiftsTest, TheManagerHoldsItsFaceWhileAwake) {
    engine::World world;
    ExpectRegistersFaceWhileAwake<faces::IKorvaneNotificationManager, KorvaneNotificationManager>(world);
}

}  // namespace
