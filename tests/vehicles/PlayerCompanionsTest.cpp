/*
 * Checks the helpers around the player's car: keys turned into messages, engine pitch, garage
 * models, turning wheels and the autopilot. Most tests add a component to the fixture's car or
 * world, step it and read the result from the component or from the car's own state. InputRecorder
 * sits on the same object as PlayerInputs and notes the messages sent there. The pitch and garage
 * checks call their functions directly, without stepping.
 */
#include "tests/vehicles/VehicleTestWorld.h"

#include "vehicles/CarModelBuilder.h"
#include "vehicles/PlayerAutopilot.h"
#include "vehicles/PlayerInputs.h"
#include "vehicles/PlayerSounds.h"
#include "vehicles/PlayerWheelsRotation.h"

#include "engine/input/Input.h"
#include "engine/render/MeshRenderer.h"

#include <set>
#include <tuple>

namespace {

class InputRecorder final : public engine::Component {
public:
    // Kept in order of arrival, since the test compares the sequence as well as the contents.
    std::vector<std::string> heard;
    void LeftDown() { heard.push_back("LD"); }
    void LeftUp() { heard.push_back("LU"); }
    void RightDown() { heard.push_back("RD"); }
    void RightUp() { heard.push_back("RU"); }
    // Binds each message name to its handler. The names must match the sent ones letter for
    // letter, or the record stays empty.
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnLeftInputDown", &InputRecorder::LeftDown>, engine::Answer<"OnLeftInputUp", &InputRecorder::LeftUp>,
        engine::Answer<"OnRightInputDown", &InputRecorder::RightDown>,
        engine::Answer<"OnRightInputUp", &InputRecorder::RightUp>>{};
};

class PlayerCompanionsTest : public VehicleTestWorld {};

TEST_F(PlayerCompanionsTest, KeysReachTheCarOnlyOnceItRuns) {
    auto& inputs = car->AddComponent<PlayerInputs>();
    auto& recorder = car->AddComponent<InputRecorder>();
    engine::Input& input = world.GetInput();
    input.SetKey(engine::KeyCode::Left, true);
    world.Step(kStep);
    EXPECT_TRUE(recorder.heard.empty()) << "silent until the car runs";
    input.SetKey(engine::KeyCode::Left, false);
    world.Step(kStep);
    // The early key is already released and stepped through, so neither its press nor its release
    // may turn up in the record later.
    car->SendMessage("OnStartRunning");
    input.SetKey(engine::KeyCode::D, true);
    input.SetKey(engine::KeyCode::D, false);  // pressed and released within one frame
    world.Step(kStep);
    // A second step without new key events: a press or release sent twice would show up in the
    // list.
    world.Step(kStep);
    input.SetKey(engine::KeyCode::A, true);
    world.Step(kStep);
    car->SendMessage("OnDead");
    input.SetKey(engine::KeyCode::A, false);
    world.Step(kStep);
    // There is no LU at the end, because A was released only after OnDead.
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"RD", "RU", "LD"}));
    EXPECT_TRUE(inputs.StopInputs());
}

TEST_F(PlayerCompanionsTest, EnginePitchFollowsTheSpeedWithinItsRange) {
    PlayerSounds sounds;
    // -10 and 200 try the ends of the range. A straight line through 0.5 at 0 and 2.0 at 100 would
    // give 3.5 at 200, but the pitch stops at 2.4.
    const std::vector<std::pair<float, float>> cases = {{0.0f, 0.5f}, {-10.0f, 0.5f}, {100.0f, 2.0f}, {200.0f, 2.4f}};
    for (const auto& [speed, pitch] : cases) {
        EXPECT_FLOAT_EQ(sounds.EnginePitch(speed), pitch) << speed;
    }
}

TEST_F(PlayerCompanionsTest, ACarWithoutCrashSoundsStaysSilent) {
    auto& sounds = car->AddComponent<PlayerSounds>();
    world.Step(kStep);
    sounds.PlayPlayerSound(PlayerSounds::PlayerSoundsType::Hit);  // no clips: nothing, and no crash
    // Getting this far is the whole check.
    SUCCEED();
}

TEST(CarModelBuilder, TheTwentyGarageCarsAreToldApartByShapeAndColour) {
    std::set<std::tuple<int, int, int>> colours;
    std::set<int> familyLengths;
    // Walks the enum by number, so the garage cars' ids have to follow one another without gaps.
    for (int id = static_cast<int>(gamedata::CarId::Car_1_europe); id <= static_cast<int>(gamedata::CarId::Car_5_muscle);
         ++id) {
        const auto look = CarModelBuilder::GarageLook(static_cast<gamedata::CarId>(id));
        // Channels are cut to whole steps of 0..255, so paints that differ by less than a step may
        // fall together and lower the count.
        colours.insert({static_cast<int>(look.paint.r * 255), static_cast<int>(look.paint.g * 255),
                        static_cast<int>(look.paint.b * 255)});
        // One id in five passes, such as 3, 8, 13 and 18, so the lengths compared come from one
        // car per family.
        if ((id - 3) % 5 == 0) {
            familyLengths.insert(static_cast<int>(look.length * 100));
        }
    }
    EXPECT_EQ(colours.size(), 20u);
    EXPECT_EQ(familyLengths.size(), 4u) << "each family has its own proportions";
}

TEST_F(PlayerCompanionsTest, ABuiltCarHasItsPartsAndItsWheelsTurnWithTheSpeed) {
    engine::Object& root = world.CreateObject("Model", level);
    const auto look = CarModelBuilder::GarageLook(gamedata::CarId::Car_3_muscle);
    engine::Object& visual = CarModelBuilder::Build(world, root, look);
    for (const char* part : {"Body", "Cabin", "Wheel_FL", "Wheel_RR", "Headlight_L", "Taillight_R"}) {
        ASSERT_NE(visual.Find(part), nullptr) << part;
        EXPECT_NE(visual.Find(part)->GetComponent<engine::MeshRenderer>(), nullptr) << part;
    }
    // The shadow is looked up from the root, while the parts above are found under the visual.
    EXPECT_NE(root.Find(CarModelBuilder::kShadow), nullptr);
    // A wheel of the player's car turns by speed x step / radius.
    engine::Object* wheel = car->GetComponent<PlayerKinematics>() != nullptr ? &world.CreateObject("Wheel", car) : nullptr;
    ASSERT_NE(wheel, nullptr);
    wheel->AddComponent<PlayerWheelsRotation>().wheelRadius = 0.5f;
    StartRace();
    // Taken after the race has started, so exactly one step lies between the two rotations.
    const engine::Quaternion before = wheel->GetTransform().LocalRotation();
    world.Step(kStep);
    const float speed = body->Velocity().Magnitude();
    // Angle gives the smaller angle between two rotations, at most 180 degrees. With this radius
    // and a step of 0.02 s the comparison holds only below about 78 m/s.
    const float degrees = engine::Quaternion::Angle(before, wheel->GetTransform().LocalRotation());
    EXPECT_NEAR(degrees, static_cast<float>(kStep) * speed / 0.5f * 57.29578f, 0.5f);
}

TEST_F(PlayerCompanionsTest, TheAutopilotMovesAsideForACarAheadAndLetsGoAfterItsTime) {
    engine::Object& pilot = world.CreateObject("Autopilot");
    auto& autopilot = pilot.AddComponent<PlayerAutopilot>();
    // 3 s are 150 steps. When Steering is checked, 60 + 5 + 100 + 150 = 315 steps have passed,
    // more than twice that.
    autopilot.steerSeconds = 3.0f;
    StartRace();
    Steps(60);
    const engine::Vector3 p = car->GetTransform().Position();
    Traffic({0.0f, 0.0f, p.z + 45.0f}, 10.0f);  // in the car's lane, within 60 m
    Traffic({KorvaneEnvironment::LaneX(1), 0.0f, p.z + 40.0f}, 10.0f);  // the left lane is taken too
    Steps(5);
    // The car ahead is still there in all five steps, yet only one change may be asked for.
    EXPECT_EQ(autopilot.LaneChangesAsked(), 1);
    Steps(100);
    EXPECT_EQ(kinematics->CurrentLane(), 3) << "the free neighbour";
    EXPECT_EQ(gameplay->HitsRunCount(), 0);
    Steps(150);
    EXPECT_FALSE(autopilot.Steering());
    const engine::Vector3 q = car->GetTransform().Position();
    // A standing car 30 m ahead in the new lane would call for another change if the autopilot
    // still steered. Five steps are 0.1 s, too short to reach it.
    Traffic({KorvaneEnvironment::LaneX(3), 0.0f, q.z + 30.0f}, 0.0f);
    Steps(5);
    EXPECT_EQ(autopilot.LaneChangesAsked(), 1) << "after its time it no longer steers";
}

}  // namespace
