#include <gtest/gtest.h>

#include "content/GameScenes.h"
#include "race/KorvaneGameplay.h"
#include "tests/support/data/SimulatedProcessFixture.h"
#include "ui/race/KorvaneTutorialManager.h"
#include "vehicles/PlayerAutopilot.h"

#include "data/EncryptedPlayerPrefs.h"
#include "data/PlayerPersistentData.h"
#include "faces/IPlayerKinematics.h"

#include "engine/World.h"

#include <memory>

// The first run's tutorial in the game's own scenes, headless, played by the autoplay driver as a player
// would: it goes through every step into the real race, is saved as done, and the next start races at once.
namespace {

using Type = KorvaneTutorialManager::TutorialType;

class TutorialInGameTest : public SimulatedProcessFixture {
protected:
    TutorialInGameTest() : SimulatedProcessFixture("korvane-tutorial-game-") {}
    ~TutorialInGameTest() override {
        world.reset();
        PlayerPersistentData::ResetInstance();
    }
    void Start(float steerSeconds = -1.0f) {
        world.reset();
        PlayerPersistentData::ResetInstance();
        world = std::make_unique<engine::World>();
        world->GetTime().UseManualSource();
        content::GameScenes::Register(*world);
        world->LoadScene(content::GameScenes::kFirstScene);
        engine::Object& driver = world->CreateObject("Autopilot");
        world->KeepAcrossLoads(driver);
        driver.AddComponent<PlayerAutopilot>().steerSeconds = steerSeconds;
    }
    void Step() { world->Step(1.0 / 60.0); }

    std::unique_ptr<engine::World> world;
};

TEST_F(TutorialInGameTest, AFreshStartPlaysTheTutorialIntoTheRealRaceAndTheNextStartRacesAtOnce) {
    Start();
    bool sawTutorial = false;
    Type furthest = Type::None;
    float seconds = 0.0f;
    const KorvaneGameplay* gameplay = nullptr;
    for (; seconds < 240.0f; seconds += 1.0f / 60.0f) {
        Step();
        gameplay = KorvaneGameplay::Instance();
        if (const KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance(); tutorial != nullptr) {
            sawTutorial = sawTutorial || tutorial->TutorialActive();
            if (tutorial->TutorialActive() && static_cast<int>(tutorial->CurrentTutorial()) > static_cast<int>(furthest)) {
                furthest = tutorial->CurrentTutorial();
            }
        }
        if (sawTutorial && gameplay != nullptr && gameplay->Gameplaystarted()) {
            break;
        }
    }
    ASSERT_TRUE(sawTutorial) << "a fresh save starts with the tutorial";
    ASSERT_NE(gameplay, nullptr);
    ASSERT_TRUE(gameplay->Gameplaystarted()) << "still in the tutorial after " << seconds << " s, at step "
                                             << static_cast<int>(furthest);
    EXPECT_EQ(furthest, Type::End);
    const KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_FALSE(tutorial->TutorialActive());
    EXPECT_FALSE(tutorial->DeactivatePlayerInputs());
    PlayerPersistentData::Instance().Save(false);
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt(KorvaneTutorialManager::kSavedKey, -1), 0);

    Start();  // the next start of the game, on the same save
    for (float t = 0.0f; t < 6.0f; t += 1.0f / 60.0f) {
        Step();
        if (const KorvaneTutorialManager* next = KorvaneTutorialManager::Instance()) {
            ASSERT_FALSE(next->TutorialActive()) << "a second run does not show it";
        }
    }
    ASSERT_NE(KorvaneGameplay::Instance(), nullptr);
    EXPECT_TRUE(KorvaneGameplay::Instance()->Gameplaystarted());
}

TEST_F(TutorialInGameTest, AnAutoplayedFirstRunGoesThroughTheTutorialAndEndsByItsTimeOut) {
    Start(10.0f);  // the driver lets go ten seconds into the real race
    bool sawTutorial = false;
    bool raced = false;
    const KorvaneGameplay* gameplay = nullptr;
    for (float seconds = 0.0f; seconds < 300.0f; seconds += 1.0f / 60.0f) {
        Step();
        gameplay = KorvaneGameplay::Instance();
        const KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance();
        sawTutorial = sawTutorial || (tutorial != nullptr && tutorial->TutorialActive());
        raced = raced || (sawTutorial && gameplay != nullptr && gameplay->Gameplaystarted());
        if (raced && gameplay->GameState() == KorvaneGameplay::GameplayStates::Offgame) {
            break;
        }
    }
    ASSERT_TRUE(sawTutorial);
    ASSERT_TRUE(raced) << "the tutorial led into the real race";
    ASSERT_NE(gameplay, nullptr);
    EXPECT_EQ(gameplay->GameState(), KorvaneGameplay::GameplayStates::Offgame)
        << "time " << gameplay->GameplayTime() << ", stopping " << gameplay->PlayerKinematics().PlayerIsStopping()
        << ", dead " << gameplay->PlayerKinematics().PlayerIsDead() << ", speed "
        << gameplay->PlayerKinematics().Velocity().z << ", special " << gameplay->IsSpecialCarActive();
}

}  // namespace
