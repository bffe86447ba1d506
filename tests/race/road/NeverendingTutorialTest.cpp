/*
 * Lays an endless road for a car that carries a two-lesson tutorial, and checks which blocks get
 * placed and how far the lessons have come. The fixture wires car, tutorial and track together but
 * leaves starting the game to the tests. Two of them then move the car in 2 m steps, each followed
 * by world.Step(), and read the block ids, the tutorial's indices and the log. The tutorial's
 * on/off flag lives in the default Preferences, outside the test's world, so the fixture writes it
 * anew each time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/math/Random.h"
#include "engine/scene/World.h"
#include "race/road/NeverendingBlock.h"
#include "race/road/NeverendingBlockLink.h"
#include "race/road/NeverendingPlayer.h"
#include "race/road/NeverendingTrack.h"
#include "race/road/NeverendingTutorial.h"
#include "race/road/Token.h"

namespace {

// The lambda takes length by value because the world keeps it and may run it after this call has
// returned. A block is as long as its token: Link0 stays at the root and Link1 sits at z = length,
// so the 40 m block has its links at 0 and 40.
NeverendingBlock& Template(engine::World& world, const std::string& name, float length) {
    world.RegisterTemplate(name, [length](engine::World& w, engine::Object& root) {
        auto& block = root.AddComponent<NeverendingBlock>();
        block.frequency = NeverendingBlock::Frequency::Lowest;
        block.cacheSize = NeverendingBlock::CacheSize::Big;
        block.layers = {{"Easy", 0.0f, 0, 100}};
        Token& t = w.CreateObject("Token", &root).AddComponent<Token>();
        t.lengthOrRadius = length;
        t.width = 17.5f;
        block.firstToken = t.HandleAs<Token>();
        block.links.push_back(w.CreateObject("Link0", &root).AddComponent<NeverendingBlockLink>().HandleAs<NeverendingBlockLink>());
        engine::Object& exit = w.CreateObject("Link1", &root);
        exit.GetTransform().SetLocalPosition({0, 0, length});
        block.links.push_back(exit.AddComponent<NeverendingBlockLink>().HandleAs<NeverendingBlockLink>());
    });
    return *world.Template(name)->GetComponent<NeverendingBlock>();
}

// The earlier builder with a tutorial on the car: two lessons of tutorial blocks, then random road.
class TutorialTest : public ::testing::Test {
protected:
    TutorialTest() {
        engine::Random::Seed(4);
        engine::Preferences::Default().SetInt(NeverendingTutorial::kActiveKey, 1);
        world.GetTime().UseManualSource();
        NeverendingBlock& plain = Template(world, "plain", 40.0f);
        NeverendingBlock& lesson = Template(world, "lesson", 50.0f);
        car = &world.CreateObject("Car");
        car->SetTag("Player");
        // Car and track object both stay inactive until their fields are filled in, so activation
        // finds the sequences and templates already set.
        car->SetActive(false);
        tutorial = &car->AddComponent<NeverendingTutorial>();
        // The first number in each entry is the block id the road must show: 1 and 1 for the first
        // lesson, 0 for the second, matching the places of lesson and plain in blockTemplates.
        tutorial->sequences = {{{{1, 0, {}}, {1, 0, {}}}}, {{{0, 0, {}}}}};
        runner = &car->AddComponent<NeverendingPlayer>();
        car->SetActive(true);
        engine::Object& trackObject = world.CreateObject("Track");
        trackObject.SetActive(false);
        track = &trackObject.AddComponent<NeverendingTrack>();
        track->blockTemplates = {plain.HandleAs<NeverendingBlock>(), lesson.HandleAs<NeverendingBlock>()};
        track->ctrlTutorial = tutorial->HandleAs<NeverendingTutorial>();
        track->minDistance = 60.0f;
        trackObject.SetActive(true);
    }
    std::vector<int> Road() const {
        std::vector<int> ids;
        for (auto* n = track->FirstBranch()->head; n != nullptr; n = n->next) {
            ids.push_back(n->component.Get()->id);
        }
        return ids;
    }
    engine::World world;
    engine::Object* car = nullptr;
    NeverendingTutorial* tutorial = nullptr;
    NeverendingPlayer* runner = nullptr;
    NeverendingTrack* track = nullptr;
};

TEST_F(TutorialTest, TheLessonsBlocksComeFirstThenTheRoadIsRandom) {
    ASSERT_TRUE(tutorial->IsActive());
    engine::LogCapture log;
    track->OnStartGame();
    for (float z = 0.0f; z < 60.0f; z += 2.0f) {
        car->GetTransform().SetPosition({0, 0, z});
        world.Step();
    }
    const std::vector<int> road = Road();
    ASSERT_GE(road.size(), 3u);
    EXPECT_EQ((std::vector<int>{road[0], road[1], road[2]}), (std::vector<int>{1, 1, 0}));
    EXPECT_TRUE(tutorial->AllSequencesPlaced());
    // Sessions do not count while the lessons run.
    EXPECT_EQ(runner->SessionMeters(), 0.0f);

    // The tutorial blocks add up to 50 + 50 + 40 = 140 m, so driving on to 258 leaves them behind.
    for (float z = 60.0f; z < 260.0f; z += 2.0f) {
        car->GetTransform().SetPosition({0, 0, z});
        world.Step();
    }
    // One notice is pending at a time: the road is placed ahead, so the last lesson placed owns it.
    EXPECT_TRUE(log.Has("OnSequenceStart(1)"));
    EXPECT_TRUE(log.Has("OnSequenceEnd(1)"));
    EXPECT_TRUE(log.Has("OnTutorialSequenceDone"));
    EXPECT_TRUE(log.Has("OnTutorialEnd"));
    // The sequences are numbered 0 and 1, so 2 means that both have been driven.
    EXPECT_EQ(tutorial->CtrlSequenceIndex(), 2);
}

TEST_F(TutorialTest, AGameOverPlacesTheLessonBeingDrivenAgain) {
    track->OnStartGame();
    for (float z = 0.0f; z < 60.0f; z += 2.0f) {
        car->GetTransform().SetPosition({0, 0, z});
        world.Step();
    }
    tutorial->OnGameover();
    EXPECT_EQ(tutorial->TrackSequenceIndex(), tutorial->CtrlSequenceIndex());
    EXPECT_EQ(tutorial->TrackBlockIndex(), 0);
}

TEST_F(TutorialTest, SwitchingItOnStoresItAndStartsOver) {
    tutorial->SetIsActive(false);
    // Both reads pass the opposite of the expected value as their default, so a key that was not
    // stored fails the check.
    EXPECT_EQ(engine::Preferences::Default().GetInt(NeverendingTutorial::kActiveKey, 1), 0);
    tutorial->SetIsActive(true);
    EXPECT_EQ(engine::Preferences::Default().GetInt(NeverendingTutorial::kActiveKey, 0), 1);
    EXPECT_EQ(tutorial->TrackSequenceIndex(), 0);
    EXPECT_EQ(tutorial->CtrlBlockIndex(), 0);
}

}  // namespace
