#include <gtest/gtest.h>

#include "data/KorvaneDataLoader.h"
#include "services/store/KorvaneInAppManager.h"

#include "engine/World.h"

namespace {

TEST(AbsentStoreTest, TheRemoveAdsReminderSeesAManagerOnlyWhileOneExists) {
    engine::World world;
    world.GetTime().UseManualSource();
    const KorvaneDataLoaderServices& services = KorvaneDataLoader::Services();
    EXPECT_EQ(KorvaneInAppManager::Instance(), nullptr);
    EXPECT_FALSE(services.inAppUserIsPurchaser);  // no manager: the reminder stays away

    auto& manager = world.CreateObject("InApp").AddComponent<KorvaneInAppManager>();
    EXPECT_EQ(KorvaneInAppManager::Instance(), &manager);
    ASSERT_TRUE(services.inAppUserIsPurchaser);
    EXPECT_FALSE(services.inAppUserIsPurchaser());  // nobody has bought anything
    manager.userIsPurchaser = true;
    EXPECT_TRUE(services.inAppUserIsPurchaser());

    world.DestroyImmediate(manager.GetObject());
    EXPECT_EQ(KorvaneInAppManager::Instance(), nullptr);
    EXPECT_FALSE(services.inAppUserIsPurchaser);
}

}  // namespace
