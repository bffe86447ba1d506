#include <gtest/gtest.h>

#include "content/GameScenes.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/spawning/KorvaneSpawnManager.h"
#include "race/level/LevelRoot.h"
#include "race/gameplay/UISharedData.h"
#include "tests/support/content/GameScenesFixture.h"
#include "tests/support/TestNames.h"
#include "ui/framework/UIManager.h"
#include "ui/race/UIRewardPage.h"
#include "vehicles/PlayerAutopilot.h"
#include "vehicles/PlayerKinematics.h"
#include "vehicles/PlayerSounds.h"

#include "core/TimeManager.h"
#include "core/Truncation.h"
#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneDataLoader.h"
#include "data/PlayerPersistentData.h"
#include "faces/Face.h"
#include "faces/IOpponentKinematics.h"
#include "faces/IUIRoot.h"

#include "engine/physics/Collision.h"
#include "engine/scene/Messages.h"
#include "engine/platform/Preferences.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A run in the game's own scenes, headless at 60 frames a second, checked from the outside: the countdown
// the start and each checkpoint grant, the distance the display shows, a crash into a car ahead, and the
// time-out that stops the car, stores the best distance and ends the run on the results.
namespace {

using States = KorvaneGameplay::GameplayStates;
using Kind = KorvaneObjectsPool::ObjectType;
constexpr double kFrame = 1.0 / 60.0;
// The embedded game data's checkpoint times: the start grants the first entry, checkpoint k entry k; past
// the list 20 s, one less a checkpoint, at least 12 s.
constexpr float kTimeList[] = {40, 32, 28, 26, 24, 22, 20};
constexpr int kListLength = 7;

float Granted(int checkpoint) {
    return checkpoint < kListLength ? kTimeList[checkpoint]
                                    : std::max(12.0f, 20.0f - static_cast<float>(checkpoint - kListLength));
}

float MasterNow() {
    const TimeManager* manager = TimeManager::Instance();
    return manager != nullptr && manager->MasterSource() != nullptr ? manager->MasterSource()->TotalTime() : 0.0f;
}

// What the level root's broadcasts and the car's own messages told, with the master-clock time.
class RunWitness final : public engine::Component {
public:
    std::vector<std::pair<std::string, float>>* heard = nullptr;
    void OnTimeEnded() { heard->emplace_back("OnTimeEnded", MasterNow()); }
    void PlayerIsDead() { heard->emplace_back("PlayerIsDead", MasterNow()); }
    void PlayPlayerSound(PlayerSounds::PlayerSoundsType) { heard->emplace_back("PlayPlayerSound", MasterNow()); }
    [[nodiscard]] int Count(const std::string& name) const {
        return static_cast<int>(std::count_if(heard->begin(), heard->end(), [&](const auto& e) { return e.first == name; }));
    }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnTimeEnded", &RunWitness::OnTimeEnded>,
                                                      engine::Answer<"PlayerIsDead", &RunWitness::PlayerIsDead>,
                                                      engine::Answer<"PlayPlayerSound", &RunWitness::PlayPlayerSound>>{};
};

// Tells whether the player's car touched this car.
class ContactWitness final : public engine::Component {
public:
    bool* touched = nullptr;
    void OnCollisionEnter(const engine::Collision& collision) override {
        const engine::Object* other = collision.GetObject();
        const engine::Rigidbody* body = collision.GetRigidbody();
        if ((other != nullptr && other->CompareTag("Player")) || (body != nullptr && body->GetObject().CompareTag("Player"))) {
            *touched = true;
        }
    }
};

KorvaneGameplay& Gameplay() { return *KorvaneGameplay::Instance(); }
KorvaneSpawnManager& Spawner() { return *Gameplay().GetComponent<KorvaneSpawnManager>(); }
engine::Object& Car() { return *Gameplay().PlayerObject(); }
PlayerKinematics& Kinematics() { return *Car().GetComponent<PlayerKinematics>(); }
engine::Rigidbody& CarBody() { return *Car().GetComponent<engine::Rigidbody>(); }
UISharedData& Shared() {
    return *faces::Face<faces::IUIRoot>::Get().RootObject()->GetComponent<UISharedData>();
}

/// A traffic car from the game's pools, `ahead` metres in front of the car in `lane`.
engine::Object* TrafficAhead(int lane, float ahead) {
    KorvaneSpawnManager& spawner = Spawner();
    const auto rule = std::find_if(spawner.objectsToSpawn.begin(), spawner.objectsToSpawn.end(),
                                   [](const SpawnableObjectClass& r) { return r.type == Kind::TrafficVehicle; });
    if (rule == spawner.objectsToSpawn.end()) {
        return nullptr;
    }
    faces::IOpponentKinematics* car =
        spawner.SpawnObject(*rule, 1, 0.0f, lane, {0.0f, 0.0f, ahead - KorvaneSpawnManager::kPlacementAhead});
    return car != nullptr ? &car->GetObject() : nullptr;
}

bool StepUntil(engine::World& world, const std::function<bool()>& done, float seconds) {
    for (float t = 0.0f; t < seconds && !done(); t += static_cast<float>(kFrame)) {
        world.Step(kFrame);
    }
    return done();
}

bool UntilCarRaces(engine::World& world) {
    return StepUntil(world, [] {
        const KorvaneGameplay* g = KorvaneGameplay::Instance();
        return g != nullptr && g->Gameplaystarted() && g->PlayerObject() != nullptr;
    }, 60.0f);
}

class RaceRunInGameTest : public GameScenesFixture {
protected:
    RaceRunInGameTest() : GameScenesFixture("korvane-race-run-") {}
};

TEST_F(RaceRunInGameTest, TheCountdownStandsStillAfterEachGrantAndTheShownDistanceIsTwoThirdsAndNeverFalls) {
    engine::Object& pilot = world->CreateObject("AutoplayedRun");
    world->KeepAcrossLoads(pilot);
    pilot.AddComponent<PlayerAutopilot>().steerSeconds = 600.0f;
    ASSERT_TRUE(UntilCarRaces(*world));
    KorvaneGameplay& gameplay = Gameplay();
    EXPECT_FLOAT_EQ(gameplay.GameplayTime(), kTimeList[0]) << "the start grants the list's first entry";

    int counter = gameplay.CheckpointCounter();
    int checkpoints = 0;
    float set = gameplay.GameplayTime();  // the time the start or the last checkpoint set
    int sinceGrant = 0;                   // frames since then
    int lastShown = Shared().InterfaceDistance();
    int falls = 0;
    int wrongShown = 0;
    for (int frame = 0; frame < 60 * 150 && checkpoints < 2 && gameplay.Gameplaystarted(); ++frame) {
        const float before = gameplay.GameplayTime();
        world->Step(kFrame);
        ++sinceGrant;
        const int shown = Shared().InterfaceDistance();
        falls += shown < lastShown ? 1 : 0;
        lastShown = shown;
        const int twoThirds = static_cast<int>(std::floor(gameplay.PlayerKinematics().Distance() * (2.0f / 3.0f)));
        if (std::abs(shown - twoThirds) > 0 && wrongShown++ == 0) {
            ADD_FAILURE() << "shown " << shown << " for a run of " << gameplay.PlayerKinematics().Distance() << " m";
        }
        if (gameplay.CheckpointCounter() != counter) {
            // Crossed in this frame: the whole seconds left then, one bonus second and the next entry.
            counter = gameplay.CheckpointCounter();
            ++checkpoints;
            set = gameplay.GameplayTime();
            const float whole = set - 1.0f - Granted(checkpoints);
            EXPECT_TRUE(whole == std::floor(before) || whole == std::floor(std::max(0.0f, before - static_cast<float>(kFrame))))
                << "checkpoint " << checkpoints << " set " << set << " with " << before << " s left";
            ASSERT_FALSE(gameplay.CheckpointGrants().empty());
            EXPECT_FLOAT_EQ(gameplay.CheckpointGrants().back().timeSet, set);
            sinceGrant = 0;
            continue;
        }
        if (sinceGrant <= 88) {  // just under 1.5 s
            EXPECT_FLOAT_EQ(gameplay.GameplayTime(), set) << "frame " << sinceGrant << " after grant " << checkpoints;
        } else if (sinceGrant == 96) {
            EXPECT_LT(gameplay.GameplayTime(), set) << "the countdown runs again after grant " << checkpoints;
            EXPECT_GT(gameplay.GameplayTime(), set - 0.2f);
        }
    }
    EXPECT_EQ(checkpoints, 2) << "the autoplayed car reaches two checkpoints in time";
    EXPECT_EQ(falls, 0);
    EXPECT_EQ(wrongShown, 0);
}

TEST_F(RaceRunInGameTest, AFrontCrashCostsItsShareOfSpeedKnocksTheCarALaneAsideAndASecondHitAtOnceChangesNothing) {
    ASSERT_TRUE(UntilCarRaces(*world));
    ASSERT_TRUE(StepUntil(*world, [] { return Gameplay().PlayerKinematics().Distance() > 30.0f; }, 5.0f));
    std::vector<std::pair<std::string, float>> heard;
    auto& witness = Car().AddComponent<RunWitness>();
    witness.heard = &heard;
    Spawner().DestroyAllObjects();  // only the cars this test places
    Shared().IncreaseScoreMultiplier();
    Shared().IncreaseScoreMultiplier();
    ASSERT_GT(Shared().ScoreDistanceMultiplier(), 0);
    const int lane = Kinematics().CurrentLane();
    ASSERT_NE(TrafficAhead(lane, 14.0f), nullptr);

    float before = CarBody().Velocity().z;
    for (int frame = 0; frame < 300 && Gameplay().HitsRunCount() == 0; ++frame) {
        before = CarBody().Velocity().z;
        world->Step(kFrame);
    }
    ASSERT_EQ(Gameplay().HitsRunCount(), 1) << "the car ran into the car ahead";
    const float hitAt = MasterNow();
    const float kept = KorvaneDataLoader::Instance()->GetPlayerSpeedReductionPerHit();
    EXPECT_FLOAT_EQ(kept, 0.6f) << "the game data takes 0.4 of the speed per hit";
    EXPECT_NEAR(CarBody().Velocity().z, kept * before, 1e-3f * before);
    EXPECT_EQ(Shared().ScoreDistanceMultiplier(), 0) << "the crash ends the combo";
    EXPECT_EQ(witness.Count("PlayPlayerSound"), 1);
    for (int frame = 0; frame < 12; ++frame) {  // 0.2 s
        world->Step(kFrame);
    }
    const int knockedTo = Kinematics().CurrentLane();
    EXPECT_EQ(std::abs(knockedTo - lane), 1) << "one lane aside, from lane " << lane;

    // Another car right in front of the car, standing: the car hits it well within half a second of the
    // first crash, which changes nothing.
    const float weak = Kinematics().TimeLostForHit();
    ASSERT_GT(weak, 0.0f);
    engine::Object* second = TrafficAhead(knockedTo, 20.0f);
    ASSERT_NE(second, nullptr);
    world->Step(kFrame);  // its first frame (a pooled car resets itself when it first starts)
    bool touched = false;
    second->AddComponent<ContactWitness>().touched = &touched;
    auto& body = *second->GetComponent<engine::Rigidbody>();
    const engine::Vector3 at{CarBody().Position().x, body.Position().y, CarBody().Position().z + 5.0f};
    body.SetPosition(at);
    second->GetTransform().SetPosition(at);
    body.SetVelocity({});
    for (int frame = 0; frame < 15 && !touched; ++frame) {
        world->Step(kFrame);
    }
    ASSERT_TRUE(touched) << "the car reached the standing car";
    EXPECT_LT(MasterNow() - hitAt, 0.5f);
    world->Step(kFrame);
    EXPECT_EQ(Gameplay().HitsRunCount(), 1);
    EXPECT_EQ(witness.Count("PlayPlayerSound"), 1) << "no hit sound either";
    EXPECT_LT(Kinematics().TimeLostForHit(), weak) << "the weak drive of the first crash runs on";
    EXPECT_EQ(Kinematics().CurrentLane(), knockedTo);
}

// The time running out with a best distance already saved below or above this run's.
struct BestCase {
    const char* name;
    std::int32_t savedBefore;
};

class RaceTimeOutInGameTest : public GameScenesFixture, public ::testing::WithParamInterface<BestCase> {
protected:
    RaceTimeOutInGameTest() : GameScenesFixture("korvane-race-timeout-", std::nullopt, Boot::Later) {
        engine::Preferences::Default().Open(file);  // the game's saved state, in this test's folder
        UIRewardPage::runResults = nullptr;
        UIRewardPage::alreadyEntered = false;
        UIRewardPage::firstStep = true;
        StartGame();
    }
    ~RaceTimeOutInGameTest() override {
        world.reset();
        UIRewardPage::alreadyEntered = false;
        UIRewardPage::firstStep = true;
    }
};

TEST_P(RaceTimeOutInGameTest, TheCarCoastsToAStopAndTheBestDistanceIsStoredForTheNextRun) {
    ASSERT_TRUE(UntilCarRaces(*world));
    ASSERT_TRUE(StepUntil(*world, [] { return Gameplay().PlayerKinematics().Distance() > 100.0f; }, 20.0f));
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    record.SetBestMeters(GetParam().savedBefore);
    ASSERT_EQ(record.GetBestMeters(0), GetParam().savedBefore);
    std::vector<std::pair<std::string, float>> heard;
    auto& witness = LevelRoot::Instance()->GetObject().AddComponent<RunWitness>();
    witness.heard = &heard;

    Gameplay().SetGameplayTime(0.05f);
    std::vector<float> coasting;  // the car's forward speed, frame by frame, from the time-out to its stop
    for (int frame = 0; frame < 60 * 30 && witness.Count("PlayerIsDead") == 0; ++frame) {
        world->Step(kFrame);
        if (witness.Count("OnTimeEnded") > 0 && witness.Count("PlayerIsDead") == 0) {
            coasting.push_back(CarBody().Velocity().z);
        }
    }
    ASSERT_EQ(witness.Count("OnTimeEnded"), 1);
    ASSERT_EQ(witness.Count("PlayerIsDead"), 1);
    EXPECT_EQ(heard.front().first, "OnTimeEnded");
    EXPECT_GT(heard.back().second - heard.front().second, 1.0f) << "the car coasts rather than stopping at once";
    ASSERT_GT(coasting.size(), 2u);
    EXPECT_GT(coasting.front(), 20.0f);
    for (std::size_t i = 1; i < coasting.size(); ++i) {
        EXPECT_LE(coasting[i], coasting[i - 1] + 1e-3f) << "coasting only slows the car, frame " << i;
    }
    // It stops once it falls below 1 m/s: at most the next physics step after.
    EXPECT_LT(coasting.back(), 1.0f + 0.7f);
    EXPECT_LE(std::count_if(coasting.begin(), coasting.end(), [](float v) { return v < 1.0f; }), 2);
    const float distance = Gameplay().PlayerKinematics().Distance();
    EXPECT_EQ(Gameplay().CurrentRunScore(), static_cast<std::int32_t>(std::floor(distance)));
    const std::int32_t best =
        std::max(GetParam().savedBefore, XOL::Core::Truncation::ToInt32(distance * 0.6666667f));
    EXPECT_EQ(record.GetBestMeters(0), best);

    // The continue offer goes by, and the run ends on the results page in the menus' state.
    ASSERT_TRUE(StepUntil(*world, [] { return UIManager::Get()->ActivePageName() == "RewardPage"; }, 60.0f))
        << UIManager::Get()->ActivePageName();
    EXPECT_EQ(Gameplay().StateHistory(), (std::vector<States>{States::Offgame, States::Racing, States::Start,
                                                               States::ReadyToRace, States::Racing, States::Offgame}));

    // The next start of the game reads the best from the saved state, and its run starts from it.
    world.reset();
    PlayerPersistentData::ResetInstance();
    engine::Preferences reread(file);
    EncryptedPlayerPrefs::UseStore(&reread);
    StartGame();
    ASSERT_TRUE(UntilCarRaces(*world));
    EXPECT_EQ(PlayerPersistentData::Instance().GetBestMeters(0), best);
    world.reset();
}

INSTANTIATE_TEST_SUITE_P(SavedBests, RaceTimeOutInGameTest,
                         ::testing::Values(BestCase{"NoneBefore", 0}, BestCase{"AFartherOneBefore", 1000000}), CaseName{});

}  // namespace
