/*
 * Moves objects past a check line and a checkpoint and compares the reports they receive with an
 * expected list. A test adds its movers, calls Start to initialise the level, then moves a mover
 * and steps the world so that the gate managers can compare its old and new places. The managers
 * send messages to the moving object, whose Mover component writes them, in order, to one list
 * shared by all movers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"
#include "race/laps/Checkline.h"
#include "race/laps/ChecklinesManager.h"
#include "race/laps/Checkpoint.h"
#include "race/laps/CheckpointsManager.h"
#include "race/level/LevelObject.h"
#include "race/level/LevelRoot.h"
#include "race/level/MovableLevelObject.h"

namespace {

// Kept outside the movers so that a report outlives a mover that destroys itself. It is shared by
// all tests, so the fixture clears it.
std::vector<std::string> heard;

// What a moving object is told.
class Mover : public engine::Component {
public:
    void OnCheckline(const ChecklinesManager::Message& m) {
        heard.push_back(std::string(m.front ? "front " : "back ") + m.checkline->GetObject().Name());
        if (destroyOnReport) {
            // This destroys the component whose handler is running, so the report is stored first
            // and no member may be touched after this call.
            GetObject().GetWorld().DestroyImmediate(GetObject());
        }
    }
    void OnCheckpointEnter(Checkpoint* c) { heard.push_back("enter " + c->GetObject().Name()); }
    void OnCheckpointExit(Checkpoint* c) { heard.push_back("exit " + c->GetObject().Name()); }
    // Ties each message name to its handler; the names must match those the gate managers send.
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnCheckline", &Mover::OnCheckline>,
                        engine::Answer<"OnCheckpointEnter", &Mover::OnCheckpointEnter>,
                        engine::Answer<"OnCheckpointExit", &Mover::OnCheckpointExit>>{};
    bool destroyOnReport = false;
};

// A level with a check line 10 m wide across the road at z 50 and a checkpoint of radius 5 at z 100, each on
// its own manager; movers are level objects moved by the tests between frames.
class GatesTest : public ::testing::Test {
protected:
    GatesTest() {
        heard.clear();
        world.GetTime().UseManualSource();
        level = &world.CreateObject("Level");
        root = &level->AddComponent<LevelRoot>();
        root->worldBoundsMin = {-500, -50, -500};
        root->worldBoundsMax = {500, 50, 500};

        engine::Object& lines = world.CreateObject("Lines", level);
        engine::Object& gate = world.CreateObject("Finish", &lines);
        gate.GetTransform().SetPosition({0, 0, 50});
        gate.AddComponent<LevelObject>();
        line = &gate.AddComponent<Checkline>();
        line->width = 10.0f;
        lines.AddComponent<ChecklinesManager>();

        engine::Object& points = world.CreateObject("Points", level);
        engine::Object& ring = world.CreateObject("Ring", &points);
        ring.GetTransform().SetPosition({0, 0, 100});
        ring.AddComponent<LevelObject>();
        point = &ring.AddComponent<Checkpoint>();
        point->radius = 5.0f;
        points.AddComponent<CheckpointsManager>();
    }
    // With movable false the object gets a plain LevelObject, which the gates must ignore even
    // when it crosses them.
    engine::Object& AddMover(const std::string& name, engine::Vector3 at, bool movable = true) {
        engine::Object& o = world.CreateObject(name, level);
        o.GetTransform().SetPosition(at);
        o.AddComponent<engine::BoxCollider>(engine::Vector3{2, 2, 2});  // a small car's box
        if (movable) {
            o.AddComponent<MovableLevelObject>();
        } else {
            o.AddComponent<LevelObject>();
        }
        o.AddComponent<Mover>();
        return o;
    }
    void Start() {
        root->Initialize();
        world.Step();
    }
    // One frame's movement: the gate managers see it on the next frame.
    void MoveAndStep(engine::Object& o, engine::Vector3 to) {
        o.GetTransform().SetPosition(to);
        world.Step();
        world.Step();
    }
    engine::World world;
    engine::Object* level = nullptr;
    LevelRoot* root = nullptr;
    Checkline* line = nullptr;
    Checkpoint* point = nullptr;
};

TEST_F(GatesTest, CheckLineCrossingsAndTheirDirection) {
    struct Case {
        std::string name;
        engine::Vector3 from, to;
        std::vector<std::string> expected;
    };
    // A mover exactly on the plane counts as in front: arriving at z 50 is a forward crossing,
    // leaving it backwards a back one. In the fifth case the plane is reached after 0.3 of 0.5 m,
    // at x = 4.9 + 0.6 * 0.3 = 5.08, just past the line's end at 5.
    const std::vector<Case> cases = {
        {"forwards", {0, 0, 49.7f}, {0, 0, 50.2f}, {"front Finish"}},
        {"onto the plane from behind", {0, 0, 49.7f}, {0, 0, 50.0f}, {"front Finish"}},
        {"from the plane backwards", {0, 0, 50.0f}, {0, 0, 49.7f}, {"back Finish"}},
        {"backwards", {2, 0, 50.3f}, {2, 0, 49.8f}, {"back Finish"}},
        {"beyond the segment's end", {4.9f, 0, 49.7f}, {5.2f, 0, 50.2f}, {}},
        {"along without crossing", {0, 0, 49.0f}, {0, 0, 49.5f}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        engine::Object& mover = AddMover("car", c.from);
        Start();
        // Drops anything reported while starting, so that only the move is judged.
        heard.clear();
        MoveAndStep(mover, c.to);
        EXPECT_EQ(heard, c.expected);
        // Removed so that the next case hears one car only.
        world.DestroyImmediate(mover);
    }
}

TEST_F(GatesTest, NonMovableObjectsAndFarMoversAreNeverReported) {
    engine::Object& still = AddMover("still", {0, 0, 49.9f}, false);
    // Its path crosses the line, but its box never overlaps the gate's 10 m cube in a frame: not tested.
    engine::Object& far = AddMover("far", {0, 0, 30});
    Start();
    still.GetTransform().SetPosition({0, 0, 50.1f});
    // The steps in here serve both movers, so the still one has to be placed before this call.
    MoveAndStep(far, {0, 0, 70});
    EXPECT_TRUE(heard.empty());
}

TEST_F(GatesTest, CheckpointEnterAndExit) {
    // With radius 5 around z 100, the places 94, 96, 104 and 106 lie 6, 4, 4 and 6 m from the
    // centre: outside, inside, inside, outside. The middle move stays inside and must add no
    // report.
    engine::Object& car = AddMover("car", {0, 0, 94});
    Start();
    MoveAndStep(car, {0, 0, 96});
    MoveAndStep(car, {0, 0, 104});
    MoveAndStep(car, {0, 0, 106});
    EXPECT_EQ(heard, (std::vector<std::string>{"enter Ring", "exit Ring"}));
}

// A slow mover is tested from the sphere's edge on, so its entry is reported, not missed.
TEST_F(GatesTest, SlowMoverEnteringTheOuterHalfIsReported) {
    // From 5.2 m to 4.8 m from the centre, so a move of only 0.4 m crosses the edge.
    engine::Object& car = AddMover("car", {0, 0, 94.8f});
    Start();
    MoveAndStep(car, {0, 0, 95.2f});
    EXPECT_EQ(heard, (std::vector<std::string>{"enter Ring"}));
}

TEST_F(GatesTest, ThroughACheckpointWithinOneFrameIsNotReported) {
    point->radius = 2.0f;
    engine::Object& car = AddMover("car", {0, 0, 97.5f});
    Start();
    // The sphere spans z 98 to 102 and both ends of the move are 2.5 m from its centre, so the
    // mover is outside at each frame.
    MoveAndStep(car, {0, 0, 102.5f});
    EXPECT_TRUE(heard.empty());
}

TEST_F(GatesTest, CylindricalCheckpointIgnoresHeight) {
    point->type = Checkpoint::Type::Cylindrical;
    engine::Object& car = AddMover("car", {0, 2, 94});
    Start();
    MoveAndStep(car, {0, 2, 96});
    EXPECT_EQ(heard, (std::vector<std::string>{"enter Ring"}));
}

// A mover destroyed by its own report, and a gate destroyed meanwhile, leave nothing behind to crash on.
TEST_F(GatesTest, DestroyedMoversAndGatesAreSkipped) {
    engine::Object& a = AddMover("a", {0, 0, 49.7f});
    a.GetComponent<Mover>()->destroyOnReport = true;
    // Added after the one that destroys itself, so the manager must go on to this mover although
    // another vanished during the same frame's reports.
    engine::Object& b = AddMover("b", {1, 0, 49.7f});
    Start();
    a.GetTransform().SetPosition({0, 0, 50.3f});
    MoveAndStep(b, {1, 0, 50.3f});
    EXPECT_EQ(heard, (std::vector<std::string>{"front Finish", "front Finish"}));
    EXPECT_EQ(world.Find("a"), nullptr);

    // The manager outlives its gate. The move back over z 50 would have given a "back" report, and
    // the pointer to the line is no longer valid.
    world.DestroyImmediate(line->GetObject());
    heard.clear();
    MoveAndStep(b, {1, 0, 49.7f});
    EXPECT_TRUE(heard.empty());
}

}  // namespace
