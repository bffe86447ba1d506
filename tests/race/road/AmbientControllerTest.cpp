/*
 * Checks when the ambient controller moves from one stage of the road to the next, and when it
 * switches ambients inside a stage. Most tests reset the stages and feed driven distances straight
 * into Step; the last two let the world's frames do it, where the active page and the car's
 * distance decide. Each change is sent as a message to the object named "Track", whose listener
 * appends it to one shared list that the tests compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "faces/Face.h"
#include "faces/IPlayerKinematics.h"
#include "faces/IUIManager.h"
#include "engine/scene/World.h"
#include "race/road/AmbientController.h"
#include "race/road/NeverendingTrackModified.h"

namespace {

using Ambient = NeverendingTrackModified::AmbientName;
using Stage = AmbientController::StageConfiguration;

// Lives outside the fixture because the world creates the listener itself. The fixture's
// constructor empties it, so no test sees the changes of the one before.
std::vector<Ambient> heard;

// Stands in for the road builder on "Track".
class TrackListener final : public engine::Component {
public:
    void ChangeAmbient(Ambient a) { heard.push_back(a); }
    // Ties the message name to the method, so the controller can reach the listener without
    // knowing its type.
    static constexpr auto kMessages = engine::Answers<engine::Answer<"ChangeAmbient", &TrackListener::ChangeAmbient>>{};
};

class AmbientControllerTest : public ::testing::Test {
protected:
    AmbientControllerTest() {
        heard.clear();
        // A fixed seed makes the random draws repeat from run to run.
        engine::Random::Seed(9);
        world.CreateObject("Track").AddComponent<TrackListener>();
    }
    // The list is set while the object is inactive, so the controller already has its stages when
    // activation runs.
    AmbientController& Make(std::vector<Stage> stages) {
        engine::Object& o = world.CreateObject("Ambients");
        o.SetActive(false);
        auto& c = o.AddComponent<AmbientController>();
        c.ambientConfigurationList = std::move(stages);
        o.SetActive(true);
        return c;
    }
    engine::World world;
};

TEST_F(AmbientControllerTest, StagesFollowEachOtherCyclicallyAtTheirDrawnDistances) {
    // Equal minimum and maximum leave the random draw only one result, which makes the change
    // points exact.
    AmbientController& c = Make({{{Ambient::EU_CITY}, 100.0f, 100.0f}, {{Ambient::EU_TUNNEL}, 50.0f, 50.0f}});
    c.ResetStages();
    EXPECT_EQ(c.CurrentAmbient(), Ambient::EU_CITY);
    for (float d = 0.0f; d <= 320.0f; d += 1.0f) {
        c.Step(d);
    }
    // Changes at 100 (to the tunnel, 50 long), 150 (back to the city, 100 long), 250 (tunnel) and 300.
    EXPECT_EQ(heard, (std::vector<Ambient>{Ambient::EU_TUNNEL, Ambient::EU_CITY, Ambient::EU_TUNNEL, Ambient::EU_CITY}));
}

TEST_F(AmbientControllerTest, OneStageWithOneAmbientStillAnnouncesEachStageEnd) {
    AmbientController& c = Make({{{Ambient::BEACH}, 80.0f, 80.0f}});
    c.ResetStages();
    for (float d = 0.0f; d <= 250.0f; d += 1.0f) {
        c.Step(d);
    }
    // The single stage follows itself at 80, 160 and 240, and each end is announced although the
    // ambient stays the same. The next end, at 320, lies beyond the 250 driven.
    EXPECT_EQ(heard, (std::vector<Ambient>{Ambient::BEACH, Ambient::BEACH, Ambient::BEACH}));
}

TEST_F(AmbientControllerTest, ADurationOfZeroEndsTheStageChanges) {
    AmbientController& c = Make({{{Ambient::BEACH}, 50.0f, 50.0f}, {{Ambient::EU_CITY}, 0.0f, 0.0f}});
    c.ResetStages();
    for (float d = 0.0f; d <= 500.0f; d += 1.0f) {
        c.Step(d);
    }
    EXPECT_EQ(heard, (std::vector<Ambient>{Ambient::EU_CITY}));
    // A length of -1 marks that no further change is due, so the remaining 450 units bring no
    // message.
    EXPECT_EQ(c.CurrentAmbientLength(), -1.0f);
}

TEST_F(AmbientControllerTest, SwitchesInsideAStageCatchUpOneAFrame) {
    AmbientController& c = Make({{{Ambient::BEACH}, 100.0f, 100.0f},
                                 {{Ambient::EU_CITY, Ambient::EU_UPTOWN}, 1000.0f, 1000.0f, 30.0f, 30.0f}});
    c.ResetStages();
    c.Step(101.0f);  // the next stage: its switch threshold starts from -1 and lies behind the car
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_FLOAT_EQ(c.NextSingleAmbientLength(), 29.0f);
    // Three frames are enough to catch up; the other seven show that switching rests once the
    // threshold of 119 lies ahead of the car at 101.
    for (int frame = 0; frame < 10; ++frame) {
        c.Step(101.0f);
    }
    EXPECT_EQ(heard.size(), 1u + 3u);  // 29 -> 59 -> 89 -> 119, one switch a frame
    EXPECT_FLOAT_EQ(c.NextSingleAmbientLength(), 119.0f);
}

// A switch distance that does not move forward would leave its threshold behind the car and change the
// ambient every frame: switching inside the stage is off instead.
TEST_F(AmbientControllerTest, ASwitchDistanceOfZeroOrLessTurnsSwitchingOff) {
    for (const float single : {0.0f, -5.0f}) {
        heard.clear();
        // Each round adds another controller to the same world. The world is not stepped here, so
        // only the one called directly can add to the list.
        AmbientController& c = Make({{{Ambient::BEACH}, 100.0f, 100.0f},
                                     {{Ambient::EU_CITY, Ambient::EU_UPTOWN}, 1000.0f, 1000.0f, single, single}});
        c.ResetStages();
        for (int frame = 0; frame < 20; ++frame) {
            // Past the first stage's 100 but well inside the second's 1000, so exactly one stage
            // change is due however many frames follow.
            c.Step(150.0f);
        }
        EXPECT_EQ(heard.size(), 1u) << "single distance " << single;
        EXPECT_EQ(c.NextSingleAmbientLength(), -1.0f);
    }
}

// The screens' manager as the race sees it, showing a chosen page.
class FakeUIManager final : public faces::IUIManager {
public:
    [[nodiscard]] std::string ActivePageName() const override { return page; }
    std::string page;
};

// A car whose driven distance the test sets.
class FakeCar final : public engine::Component, public faces::IPlayerKinematics {
public:
    [[nodiscard]] float Distance() const override { return distance; }
    float distance = 0.0f;
};

TEST_F(AmbientControllerTest, OnTheRacePageTheCarsDistanceDrivesTheStages) {
    FakeUIManager ui;
    // The registry is given the address of a local object, so it has to be unregistered before the
    // test returns. The checks in between are EXPECTs, which do not leave early and skip that.
    faces::Face<faces::IUIManager>::Register(&ui);
    engine::Object& car = world.CreateObject("Car");
    car.SetTag("Player");
    FakeCar& kinematics = car.AddComponent<FakeCar>();
    AmbientController& c = Make({{{Ambient::BEACH}, 50.0f, 50.0f}, {{Ambient::EU_CITY}, 50.0f, 50.0f}});
    // Already past the first stage's end at 50 while the garage page is showing, so the empty list
    // proves that the page holds the stages back. On the race page 80 lies between 50 and 100,
    // which gives one change.
    kinematics.distance = 80.0f;
    ui.page = "GaragePage";
    world.Step();
    EXPECT_TRUE(heard.empty());
    ui.page = "IngamePage";
    world.Step();
    EXPECT_EQ(heard, (std::vector<Ambient>{Ambient::EU_CITY}));
    EXPECT_EQ(c.CurrentAmbient(), Ambient::EU_CITY);
    faces::Face<faces::IUIManager>::Unregister(&ui);
}

TEST_F(AmbientControllerTest, OutsideTheRacePageNothingChanges) {
    // No screens' manager and no car are set up here, and the stage is only 1 long, so even slight
    // progress would show in the list.
    AmbientController& c = Make({{{Ambient::BEACH}, 1.0f, 1.0f}});
    for (int frame = 0; frame < 5; ++frame) {
        world.Step();
    }
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(c.CurrentAmbient(), Ambient::BEACH);
}

}  // namespace
