#include "tests/ui/race/RewardTestWorld.h"

#include "ui/race/UIExpAnimation.h"

#include "data/EncryptedPlayerPrefs.h"
#include "data/PlayerPersistentData.h"

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace {

using Kind = UIExpAnimation::Kind;

class UIExpAnimationTest : public racetest::RewardTestWorld {
protected:
    UIExpAnimationTest() {
        start = &world.CreateObject("Start", rootObject);
        start->GetTransform().SetLocalPosition({-2.0f, -1.5f, 0.0f});
    }

    /// Frames until the kind has collected everything, counting the copies that were seen to land.
    int RunUntilCollected(Kind kind, int limit = 3000) {
        int landed = 0;
        for (int i = 0; i < limit && FlyIns().Collected(kind) < FlyIns().ToCollect(kind); ++i) {
            const int before = FlyIns().Collected(kind);
            Frames(1);
            if (FlyIns().Collected(kind) != before) {
                ++landed;
            }
        }
        return landed;
    }

    engine::Object* start = nullptr;
};

// The fly-in only shows coins: its caller has credited them (as the race does when the run ends), and the
// counter counts up from what was held before to what is held now.
TEST_F(UIExpAnimationTest, CoinsCountUpAsTheyLandToWhatTheCallerCredited) {
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    const float before = record.Coins();
    record.IncrementCurrency(gamedata::CurrencyType::FirstCurrency, 100.0f);
    FlyIns().StartCoinsAnimation(100, start, 0.02f, 0.4f);
    EXPECT_FLOAT_EQ(record.Coins(), before + 100.0f) << "the fly-in credits nothing";

    // Nothing moves during the delay.
    Frames(20);
    EXPECT_EQ(FlyIns().InFlight(Kind::Coins), 0);
    // Each arriving coin adds 2 of the 100: fifty land, and at most ten fly at once.
    int landed = 0;
    int mostInFlight = 0;
    for (int i = 0; i < 3000 && FlyIns().Collected(Kind::Coins) < 100; ++i) {
        const int collected = FlyIns().Collected(Kind::Coins);
        Frames(1);
        const int now = FlyIns().Collected(Kind::Coins);
        EXPECT_EQ((now - collected) % 2, 0) << "coins land two at a time";
        landed += (now - collected) / 2;
        mostInFlight = std::max(mostInFlight, FlyIns().InFlight(Kind::Coins));
    }
    EXPECT_EQ(FlyIns().Collected(Kind::Coins), 100);
    EXPECT_EQ(landed, 50);
    EXPECT_LE(mostInFlight, UIExpAnimation::POOL_SIZE);
    EXPECT_EQ(TextAt(*rootObject, "CurrencyBar/CoinsItem/ValueTextField"),
              std::to_string(static_cast<int>(before) + 100));
}

TEST_F(UIExpAnimationTest, ASingleDiamondCountsAtOnceAndFliesWhileTheOthersAreHeld) {
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    const int diamonds = record.Diamonds();
    FlyIns().PauseAnimations();
    FlyIns().StartDiamondsAnimation(1, start, 5.0f, 0.0f);
    FlyIns().StartCoinsAnimation(10, start, 0.1f, 0.0f);
    Frames(8);
    EXPECT_EQ(FlyIns().Collected(Kind::Diamonds), 1);  // counted when it left
    EXPECT_EQ(FlyIns().InFlight(Kind::Diamonds), 1);   // and only one flies
    EXPECT_EQ(FlyIns().InFlight(Kind::Coins), 0);      // the coins wait for the animations to go on
    EXPECT_TRUE(FramesUntil([&] { return FlyIns().InFlight(Kind::Diamonds) == 0; }, 600));
    EXPECT_EQ(TextAt(*rootObject, "CurrencyBar/DiamondsItem/ValueTextField"), std::to_string(diamonds + 1));
    EXPECT_EQ(record.Diamonds(), diamonds);  // the fly-in only shows them: the caller credits diamonds
}

TEST_F(UIExpAnimationTest, StarsWithASmallCoefficientAddOneEachAndDriveTheLevelBar) {
    ShowLevelBar();
    Frames(1);
    const int landed = [&] {
        FlyIns().StartExpAnimation(400, 30, start, 0.01f, 0.0f, true, false);
        return RunUntilCollected(Kind::Stars);
    }();
    EXPECT_EQ(FlyIns().Collected(Kind::Stars), 30);
    EXPECT_EQ(landed, 30);  // dt x 0.01 x 30 is far below 1: each star adds exactly one
    EXPECT_TRUE(LevelBar().StartedAnimation());  // the bar takes the experience at the stars' pace
    EXPECT_EQ(LevelBar().CurrentExperienceGained(), 400);
}

TEST_F(UIExpAnimationTest, CancellingLeavesDiamondsFlyingAndDoesNothingWhenOnlyDiamondsFly) {
    FlyIns().StartDiamondsAnimation(4, start, 5.0f, 0.0f);
    Frames(10);
    const int flying = FlyIns().InFlight(Kind::Diamonds);
    ASSERT_GT(flying, 0);
    FlyIns().DisableFloatingStuff();
    EXPECT_EQ(FlyIns().InFlight(Kind::Diamonds), flying);
    EXPECT_EQ(FlyIns().ToCollect(Kind::Diamonds), 4);

    FlyIns().StartCoinsAnimation(50, start, 0.1f, 0.0f);
    Frames(10);
    ASSERT_GT(FlyIns().InFlight(Kind::Coins), 0);
    FlyIns().DisableFloatingStuff();
    EXPECT_EQ(FlyIns().InFlight(Kind::Coins), 0);
    EXPECT_EQ(FlyIns().ToCollect(Kind::Coins), 0);
    EXPECT_GT(FlyIns().InFlight(Kind::Diamonds) + FlyIns().Collected(Kind::Diamonds), 0);
    EXPECT_EQ(FlyIns().ToCollect(Kind::Diamonds), 4);
}

// Every way of moving brings the icons to their counter; a far start with LERP covers a fixed share of the
// remaining way each frame, so its steps shrink as it nears the counter.
TEST_F(UIExpAnimationTest, EveryWayOfMovingLandsTheIcons) {
    using Type = UIExpAnimation::FloatingObjectsUpdateTypes;
    for (Type type : {Type::LERP, Type::SLERP, Type::MOVE_TOWARDS}) {
        SCOPED_TRACE(static_cast<int>(type));
        FlyIns().FloatingObjectsUpdateType = type;
        FlyIns().StartFuelsAnimation(3, start, 1.0f, 0.0f);
        EXPECT_TRUE(FramesUntil([&] { return FlyIns().Collected(Kind::Fuels) == 3; }, 1200));
        Frames(120);
    }
    FlyIns().FloatingObjectsUpdateType = Type::LERP;
    FlyIns().StartFuelsAnimation(1, start, 1.0f, 0.0f);
    ASSERT_TRUE(FramesUntil([&] { return FlyIns().InFlight(Kind::Fuels) == 1; }, 60));
    engine::Object* copy = nullptr;
    for (std::size_t i = 0; i < rootObject->ChildCount(); ++i) {
        engine::Object& child = rootObject->Child(i);
        if (child.Name() == "fuel_flying" && child.ActiveSelf()) {
            copy = &child;
        }
    }
    ASSERT_NE(copy, nullptr);
    const engine::Vector3 goal = Chrome("CurrencyBar/FuelItem/FuelNormal/fuel").GetTransform().Position();
    std::vector<float> distances;
    for (int i = 0; i < 6 && copy->ActiveSelf(); ++i) {
        distances.push_back(engine::Vector3::Distance(copy->GetTransform().Position(), goal));
        Frames(1);
    }
    ASSERT_GE(distances.size(), 4u);
    for (std::size_t i = 2; i < distances.size(); ++i) {
        EXPECT_LT(distances[i - 1] - distances[i], distances[i - 2] - distances[i - 1]);
    }
}

}  // namespace
