#include <gtest/gtest.h>

#include "content/GameScenes.h"
#include "race/KorvaneEnvironment.h"
#include "race/KorvaneGameplay.h"
#include "tests/support/data/SimulatedProcessFixture.h"
#include "ui/framework/UIManager.h"

#include "data/PlayerPersistentData.h"
#include "faces/IPlayerKinematics.h"

#include "engine/World.h"

#include <cstdlib>
#include <string>

// The race in the game's own scenes, headless: the first run starts by itself after start-up, and the four
// locations can be loaded one after the other in one process.
namespace {

using States = KorvaneGameplay::GameplayStates;
using Environments = KorvaneEnvironment::Environments;

class RaceInGameTest : public SimulatedProcessFixture {
protected:
    RaceInGameTest() : SimulatedProcessFixture("korvane-race-game-") {
        PlayerPersistentData::ResetInstance();
        world = std::make_unique<engine::World>();
        world->GetTime().UseManualSource();
        content::GameScenes::Register(*world);
        world->LoadScene(content::GameScenes::kFirstScene);
    }
    ~RaceInGameTest() override {
        world.reset();
        PlayerPersistentData::ResetInstance();
    }
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            world->Step(1.0 / 60.0);
        }
    }
    [[nodiscard]] std::size_t ObjectCount() const {
        std::size_t n = 0;
        world->ForEachObject([&n](engine::Object&) { ++n; }, true);
        return n;
    }

    std::unique_ptr<engine::World> world;
};

TEST_F(RaceInGameTest, TheFirstRunStartsByItselfInEurope) {
    Run(6.0f);
    KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    ASSERT_NE(gameplay, nullptr);
    const std::vector<States> expected = {States::Offgame, States::Racing, States::Start, States::ReadyToRace,
                                          States::Racing};
    EXPECT_EQ(gameplay->StateHistory(), expected);
    EXPECT_TRUE(gameplay->Gameplaystarted());
    EXPECT_EQ(UIManager::Get()->ActivePageName(), "IngamePage");
    ASSERT_NE(gameplay->PlayerObject(), nullptr);
    EXPECT_EQ(gameplay->PlayerObject()->Name(), "Player");
    EXPECT_GT(gameplay->PlayerKinematics().Distance(), 50.0f);
    EXPECT_EQ(gameplay->EnvPostfixLoaded(), "eu");
}

TEST_F(RaceInGameTest, FourLocationsInARowKeepTheCarAndComeBackToTheSameScene) {
    Run(6.0f);
    KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    ASSERT_NE(gameplay, nullptr);
    const std::size_t europe = ObjectCount();
    for (const auto& [where, suffix] : std::vector<std::pair<Environments, std::string>>{
             {Environments::Asia, "as"}, {Environments::USA, "us"}, {Environments::NY, "ny"}, {Environments::Europe, "eu"}}) {
        gameplay->ChangeState(States::Offgame);
        UIManager::Get()->GoToPage("StartPage");
        gameplay->EnvironmentManager()->currentEnvironment = where;
        gameplay->GetObject().SendMessage("LoadNewLevel", false);
        Run(6.0f);
        ASSERT_NE(gameplay->EnvironmentSceneGo(), nullptr) << suffix;
        EXPECT_EQ(gameplay->EnvironmentSceneGo()->Name(), "Root_" + suffix);
        EXPECT_EQ(world->FindWithTag("Player"), gameplay->PlayerObject());
        ASSERT_NE(gameplay->PlayerObject(), nullptr) << suffix;
        EXPECT_TRUE(gameplay->PlayerObject()->ActiveInHierarchy()) << "the run in " << suffix << " drives on";
        EXPECT_GT(gameplay->PlayerKinematics().Distance(), 50.0f) << suffix;
    }
    // Back in Europe, nothing of the other locations is left over.
    const std::size_t count = ObjectCount();
    EXPECT_LE(count > europe ? count - europe : europe - count, 3u) << europe << " then " << count;
}

}  // namespace
