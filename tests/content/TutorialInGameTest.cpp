#include <gtest/gtest.h>

#include "content/GameScenes.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/spawning/KorvaneSpawnManager.h"
#include "race/tutorial/KorvaneTutorialManager.h"
#include "tests/support/content/GameScenesFixture.h"
#include "ui/framework/UITextField.h"
#include "vehicles/PlayerAutopilot.h"

#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneDataLoader.h"
#include "data/PlayerPersistentData.h"
#include "faces/IPlayerKinematics.h"

#include "engine/scene/Object.h"
#include "engine/math/Random.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The first run's tutorial in the game's own scenes, headless, played by the autoplay driver as a player
// would: it goes through every step into the real race, is saved as done, and the next start races at once.
namespace {

using Type = KorvaneTutorialManager::TutorialType;

// The screens' fields that are out of sight but whose text (an object of its own) is shown: none may be, or a
// number shows without its panel (the mission's progress while the tutorial hides the mission's panel).
std::vector<std::string> HiddenFieldsShowingText(const engine::World& world) {
    std::vector<std::string> found;
    world.ForEachObject(
        [&found](engine::Object& object) {
            if (object.ActiveInHierarchy()) {
                return;
            }
            for (const UITextField* field : object.GetComponents<UITextField>()) {
                if (const engine::Object* text = field->TextObject(); text != nullptr && text->ActiveSelf()) {
                    std::string path = object.Name();
                    for (const engine::Object* up = object.Parent(); up != nullptr; up = up->Parent()) {
                        path = up->Name() + "/" + path;
                    }
                    found.push_back(path);
                }
            }
        },
        true);
    return found;
}

// Whether each input chevron's arrow faces the way its shadow does, the two chevrons opposite ways, and each
// arrow stands at least as large as built and at most a tenth larger: as the tutorial pulses them, too.
bool ChevronsFaceTheirSides(const engine::World& world) {
    const engine::Object* page = world.Find("UIManager/IngamePage");
    if (page == nullptr) {
        return true;  // not racing yet
    }
    const auto facing = [page](const char* path) {
        const engine::Object* sprite = page->Find(path);
        return sprite != nullptr ? sprite->GetTransform().LossyScale().x : 0.0f;
    };
    const float leftUp = facing("ArrowLeftButton/corner/arrow_big_up_left");
    const float leftDown = facing("ArrowLeftButton/corner/arrow_big_dn_left");
    const float rightUp = facing("ArrowRightButton/corner/arrow_big_up_right");
    const float rightDown = facing("ArrowRightButton/corner/arrow_big_dn_right");
    // The arrows are built 110 px wide over shadows of 118.
    const auto sized = [](float up, float down) {
        const float ratio = std::abs(up / down);
        return ratio > 110.0f / 118.0f - 1e-3f && ratio < 1.1f * 110.0f / 118.0f + 1e-3f;
    };
    return leftUp * leftDown > 0.0f && rightUp * rightDown > 0.0f && leftUp * rightUp < 0.0f &&
           sized(leftUp, leftDown) && sized(rightUp, rightDown);
}

class TutorialInGameTest : public GameScenesFixture {
protected:
    TutorialInGameTest() : GameScenesFixture("korvane-tutorial-game-", std::nullopt, Boot::Later) {}
    /// A start of the game on the test's save, the first run's tutorial as the save has it, driven by the
    /// autopilot; with a seed, the run's random streams are seeded from it as `--seed` would.
    void Start(float steerSeconds = -1.0f, std::optional<std::uint32_t> seed = std::nullopt) {
        StartGame(seed, false);
        engine::Object& driver = world->CreateObject("Autopilot");
        world->KeepAcrossLoads(driver);
        driver.AddComponent<PlayerAutopilot>().steerSeconds = steerSeconds;
    }
    void Step() { world->Step(1.0 / 60.0); }

    // The next start of the game, on the same save: no tutorial, and the race runs at once.
    void ExpectTheNextStartRacesAtOnce(std::optional<std::uint32_t> seed = std::nullopt) {
        Start(-1.0f, seed);
        for (float t = 0.0f; t < 6.0f; t += 1.0f / 60.0f) {
            Step();
            if (const KorvaneTutorialManager* next = KorvaneTutorialManager::Instance()) {
                ASSERT_FALSE(next->TutorialActive()) << "a second run does not show it";
            }
        }
        ASSERT_NE(KorvaneGameplay::Instance(), nullptr);
        EXPECT_TRUE(KorvaneGameplay::Instance()->Gameplaystarted());
    }
};

TEST_F(TutorialInGameTest, AFreshStartPlaysTheTutorialIntoTheRealRaceAndTheNextStartRacesAtOnce) {
    Start();
    bool sawTutorial = false;
    Type furthest = Type::None;
    float seconds = 0.0f;
    const KorvaneGameplay* gameplay = nullptr;
    int frame = 0;
    for (; seconds < 240.0f; seconds += 1.0f / 60.0f, ++frame) {
        Step();
        if (frame % 30 == 0) {
            ASSERT_EQ(HiddenFieldsShowingText(*world), std::vector<std::string>{}) << "at " << seconds << " s";
            ASSERT_TRUE(ChevronsFaceTheirSides(*world)) << "at " << seconds << " s";
        }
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

    ExpectTheNextStartRacesAtOnce();
}

// The autoplayed first run on a fresh save, on a seed whose tutorial's last truck jump leaves a boost running
// into the ready-go after it and on one whose does not: the tutorial reaches its end and is saved as done,
// then the real race starts with the full start time, passes a checkpoint and ends by its time-out; the next
// start on that save shows no tutorial. The checkpoints' grants outrun the countdown for minutes, so once the
// first one is passed the test leaves a second on the clock and the run's own time-out ends it.
struct FirstRunCase {
    std::uint32_t seed;
    bool boostIntoReadyGo;  // a turbo or a truck's boost still runs after the tutorial's end, before the go
};

void PrintTo(const FirstRunCase& c, std::ostream* out) {
    *out << "seed " << c.seed << (c.boostIntoReadyGo ? ", boost into the ready-go" : ", no boost into the ready-go");
}

class TutorialFirstRunInGameTest : public TutorialInGameTest, public ::testing::WithParamInterface<FirstRunCase> {};

TEST_P(TutorialFirstRunInGameTest, TheTutorialHandsOverToAFullRealRaceThatEndsByItsTimeOut) {
    const std::uint32_t seed = GetParam().seed;
    Start(-1.0f, seed);
    bool boostIntoReadyGo = false;
    Type furthest = Type::None;
    bool tutorialDone = false;
    std::optional<float> startTime;  // the time the countdown had when it first ran
    float startGranted = 0.0f;
    bool timeCut = false;
    KorvaneGameplay* gameplay = nullptr;
    for (int frame = 0; frame < 240 * 60; ++frame) {
        Step();
        gameplay = KorvaneGameplay::Instance();
        const KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance();
        if (gameplay == nullptr || tutorial == nullptr) {
            continue;
        }
        if (tutorial->TutorialActive()) {
            furthest = std::max(furthest, tutorial->CurrentTutorial());
        }
        tutorialDone = tutorialDone || (furthest == Type::End && !tutorial->TutorialActive());
        if (tutorialDone && !gameplay->Gameplaystarted() &&
            (gameplay->IsTurboActive() || gameplay->TruckTurboRatio() >= 0.0f)) {
            boostIntoReadyGo = true;
        }
        if (!startTime && gameplay->Gameplaystarted()) {
            startTime = gameplay->GameplayTime();
            startGranted = gameplay->InitGameplayTime();
            ASSERT_TRUE(tutorialDone) << "the countdown ran before the tutorial was over";
        }
        if (!timeCut && gameplay->CheckpointCounter() - 1 >= 1 && gameplay->Gameplaystarted()) {
            timeCut = true;
            gameplay->SetGameplayTime(1.0f);
        }
        if (startTime && gameplay->GameState() == KorvaneGameplay::GameplayStates::Offgame) {
            break;
        }
    }
    ASSERT_NE(gameplay, nullptr);
    EXPECT_EQ(furthest, Type::End);
    ASSERT_TRUE(tutorialDone) << "the tutorial never ended";
    EXPECT_EQ(boostIntoReadyGo, GetParam().boostIntoReadyGo) << "the seed no longer takes the branch it covers";
    PlayerPersistentData::Instance().Save(false);
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt(KorvaneTutorialManager::kSavedKey, -1), 0);
    ASSERT_TRUE(startTime.has_value()) << "no real race after the tutorial";
    const KorvaneDataLoader* data = KorvaneDataLoader::Instance();
    ASSERT_NE(data, nullptr);
    ASSERT_FALSE(data->GetCheckpointTimes().empty());
    const float firstEntry = data->GetCheckpointTimes().front();
    EXPECT_FLOAT_EQ(*startTime, firstEntry) << "the race starts with the first entry of the checkpoint times";
    EXPECT_FLOAT_EQ(startGranted, firstEntry);
    EXPECT_TRUE(timeCut) << "no checkpoint passed";
    EXPECT_EQ(gameplay->GameState(), KorvaneGameplay::GameplayStates::Offgame) << "the run did not end";
    EXPECT_FLOAT_EQ(gameplay->GameplayTime(), 0.0f) << "the run ended before its time was up";

    ExpectTheNextStartRacesAtOnce(seed);
}

INSTANTIATE_TEST_SUITE_P(FreshSave, TutorialFirstRunInGameTest,
                         ::testing::Values(FirstRunCase{2u, false}, FirstRunCase{1u, true}),
                         [](const ::testing::TestParamInfo<FirstRunCase>& info) {
                             return "Seed" + std::to_string(info.param.seed) +
                                    (info.param.boostIntoReadyGo ? "BoostIntoReadyGo" : "NoBoostIntoReadyGo");
                         });

// The first run's free drive left alone for 2,000 s of game time: the run's distance stands at 0 while the car
// rolls on, crashing into traffic and falling behind what drives ahead. Cars leave by their distance from the
// car, so the road holds no more cars than a race does, however long the free drive lasts.
TEST_F(TutorialInGameTest, AFreeDriveLeftAloneFor2000SecondsHoldsNoMoreCarsThanARace) {
#if defined(__SANITIZE_ADDRESS__)
    // 120,000 frames pass the test's time limit under the sanitizers; the optimised build runs the soak.
    GTEST_SKIP() << "the soak is too slow under the address sanitizer";
#endif
    StartGame(std::nullopt, false);
    const KorvaneTutorialManager* tutorial = nullptr;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        Step();
        tutorial = KorvaneTutorialManager::Instance();
        if (tutorial != nullptr && tutorial->TutorialActive() && tutorial->CurrentTutorial() == Type::FreeDrive &&
            KorvaneGameplay::Instance() != nullptr && KorvaneGameplay::Instance()->PlayerObject() != nullptr) {
            break;
        }
    }
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(tutorial->CurrentTutorial(), Type::FreeDrive);
    const KorvaneGameplay& gameplay = *KorvaneGameplay::Instance();
    const KorvaneSpawnManager& spawner = *gameplay.GetComponent<KorvaneSpawnManager>();
    const int placedBefore = spawner.RunCounters().trafficSpawned;
    const float startZ = gameplay.PlayerObject()->GetTransform().Position().z;
    std::size_t mostLive = 0;
    for (int frame = 0; frame < 60 * 2000; ++frame) {
        Step();
        std::size_t live = 0;
        for (const auto& handle : spawner.ActiveOpponents()) {
            const engine::Object* o = handle.Get();
            live += o != nullptr && o->ActiveInHierarchy() ? 1 : 0;
        }
        mostLive = std::max(mostLive, live);
    }
    ASSERT_EQ(tutorial->CurrentTutorial(), Type::FreeDrive) << "nothing ended the free drive";
    EXPECT_GT(gameplay.PlayerObject()->GetTransform().Position().z - startZ, 10000.0f) << "the car rolled on";
    EXPECT_EQ(gameplay.PlayerKinematics().Distance(), 0.0f) << "a free drive counts no run";
    EXPECT_GT(spawner.RunCounters().trafficSpawned - placedBefore, 100) << "traffic kept coming all along";
    EXPECT_LE(mostLive, 40u);
    EXPECT_LE(spawner.RunCounters().maxLiveOpponents, 40);
}

}  // namespace
