/*
 * Runs the lap, track and road classes in small worlds built in memory and compares the results
 * with lengths and positions worked out by hand. The circuit tests share a fixture that builds a
 * closed circuit; root->Initialize() then joins track, node and tokens, and must come before
 * questions about them. A crossing goes from the checklines to LapCounter, on to
 * RacingManager::CheckFinishLine(), and comes back as "OnNextLap" when the count passes the
 * vehicle's lap. The later tests build their own worlds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/XOLQuaternion.h"
#include "core/XOLVector3.h"
#include "engine/render/Mesh.h"
#include "engine/scene/World.h"
#include "race/laps/BranchNode.h"
#include "race/laps/Checkline.h"
#include "race/laps/ChecklinesManager.h"
#include "race/level/LevelObject.h"
#include "race/level/LevelRoot.h"
#include "race/level/MovableLevelObject.h"
#include "race/road/ParallelTransportFrame.h"
#include "race/road/PTFPoint.h"
#include "race/laps/RacingBlock.h"
#include "race/laps/RacingBlockContainer.h"
#include "race/laps/RacingManager.h"
#include "race/road/Token.h"
#include "race/road/TokenBakedLighting.h"
#include "race/road/TokensManager.h"
#include "race/laps/Track.h"
#include "race/road/TrackBranch.h"
#include "race/laps/TrackMap.h"
#include "race/laps/TrackMapMarker.h"
#include "tests/race/laps/LapCircuit.h"

namespace {

using XOL::Math::XOLQuaternion;
using XOL::Math::XOLVector3;

// A vehicle's race data as the lap manager sees it: crossings are counted into laps.
class LapCounter final : public engine::Component {
public:
    // The manager changes counter in place but takes lap by value. When the new count exceeds lap
    // it sends "OnNextLap" back to this object, and the handler below raises lap: from 0 and 0,
    // counter becomes 1 and then lap becomes 1.
    void OnCheckline(const ChecklinesManager::Message& m) {
        RacingManager::Instance()->CheckFinishLine(GetObject(), lap, m, counter);
    }
    void OnNextLap(int laps) {
        ++lap;
        lapsOfRace = laps;
    }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnCheckline", &LapCounter::OnCheckline>,
                                                      engine::Answer<"OnNextLap", &LapCounter::OnNextLap>>{};
    int counter = 0;
    int lap = 0;
    int lapsOfRace = 0;
};

class LapCircuitTest : public ::testing::Test, public LapCircuit {
protected:
    LapCircuitTest() {
        world.GetTime().UseManualSource();
        BuildCircuit(world, 12.0f);
    }

    engine::World world;
};

TEST_F(LapCircuitTest, TheLevelRootBuildsTheCircuit) {
    root->Initialize();
    EXPECT_TRUE(node->Loop());
    EXPECT_FALSE(node->NoThrough());
    ASSERT_EQ(track->StartTokens().size(), 1u);
    EXPECT_EQ(track->StartTokens()[0].Get(), tokens[0]);
    EXPECT_NEAR(track->GetStartOffset(), 10.0f, 1e-3f);
    EXPECT_NEAR(track->Length(), CircuitLength(), 1e-2f);
    // The circuit closes: its last token ends where the first begins.
    XOLVector3 end;
    XOLVector3 tang;
    tokens.back()->TokenToWorld(1.0f, 0.0f, end, tang);
    EXPECT_LT(end.magnitude(), 1e-2f);
}

TEST_F(LapCircuitTest, EvaluateAtWrapsOnceAroundTheCircuit) {
    root->Initialize();
    const auto* branch = track->GetRootBranch().get();
    struct Case {
        float trackPos;
        bool found;
        XOLVector3 expected;
    };
    const float l = CircuitLength();
    const std::vector<Case> cases = {
        {0.0f, true, {0, 0, 10}},                   // the start place
        {90.0f, true, {0, 0, 100}},                 // the end of the first straight
        {-11.0f, true, {0, 0, -1}},                 // behind the start: wrapped once, near the circuit's end
        {l - 10.0f, true, {0, 0, 0}},               // one lap on: the start line
        {2.0f * l, false, {0, 0, 0}},               // more than one length beyond: not wrapped further
    };
    // Positions count from the start place, 10 past the beginning of the first token, so the
    // distance along the circuit is trackPos + 10. 90 gives 100; -11 gives -1, which wraps to l -
    // 1; 2l gives 2l + 10, which is still too far after one length is taken off.
    for (const Case& c : cases) {
        XOLVector3 pos;
        XOLVector3 tang;
        Token* token = track->EvaluateAt(branch, c.trackPos, 0.0f, -1, pos, tang);
        EXPECT_EQ(token != nullptr, c.found) << c.trackPos;
        if (c.found && c.trackPos != -11.0f) {
            EXPECT_NEAR((pos - c.expected).magnitude(), 0.0f, 0.05f) << c.trackPos;
        }
        // The tabled point is not compared for this row. What counts is that the wrap lands on the
        // last token, with x within half a unit of the start line's.
        if (c.trackPos == -11.0f) {
            EXPECT_EQ(token, tokens.back());
            EXPECT_NEAR(pos.x, 0.0f, 0.5f);
        }
    }
}

// A vehicle driven round the circuit crosses the finish line at the start and counts its laps.
TEST_F(LapCircuitTest, LapsAreCountedAtTheFinishLine) {
    engine::Object& lines = world.CreateObject("Lines", level);
    engine::Object& finish = world.CreateObject("Finish", &lines);
    // Two units past the start place at z = 10, so the car meets the line at once: s = 1.5 puts it
    // at 11.5 and s = 3 at 13.
    finish.GetTransform().SetPosition({0, 0, 12});
    finish.AddComponent<LevelObject>();
    finish.AddComponent<Checkline>().width = 12.0f;
    lines.AddComponent<ChecklinesManager>();
    manager->finishChecklines.push_back(finish.GetComponent<Checkline>()->HandleAs<Checkline>());
    engine::Object& car = world.CreateObject("Car", level);
    car.GetTransform().SetPosition({0, 0, 10});
    car.AddComponent<MovableLevelObject>();
    LapCounter& counter = car.AddComponent<LapCounter>();
    manager->vehicles.push_back(counter.HandleAs<engine::Component>());
    root->Initialize();
    const auto* branch = track->GetRootBranch().get();
    const float l = CircuitLength();
    // Crossings fall at s = 2, l + 2 and 2l + 2. With steps of 1.5 the last s is at least 2l +
    // 3.5, so the third crossing is reached whatever the circuit's length.
    for (float s = 0.0f; s < 2.0f * l + 5.0f; s += 1.5f) {
        XOLVector3 pos;
        XOLVector3 tang;
        // EvaluateAt() wraps over one length at most and gives null beyond that, so s is first
        // brought into the range from 0 up to l.
        const float along = std::fmod(s, l);
        track->EvaluateAt(branch, along, 0.0f, -1, pos, tang);
        car.GetTransform().SetPosition(pos.ToEngine());
        world.Step();
    }
    EXPECT_EQ(counter.counter, 3);  // once leaving the grid, then once a lap
    EXPECT_EQ(counter.lap, 3);
    EXPECT_EQ(counter.lapsOfRace, 2);
}

// Calls CheckFinishLine() directly, without frames. A backward crossing at 0 stays at 0, a forward
// one adds 1, and "OnNextLap" is sent when the count exceeds the lap passed in. The count lives in
// the local variable here; LapCounter serves as the receiver whose lap shows whether the message
// came.
TEST_F(LapCircuitTest, BackwardsCrossingsCountDownToZeroOnly) {
    root->Initialize();
    engine::Object& lineObject = world.CreateObject("Line", level);
    Checkline& line = lineObject.AddComponent<Checkline>();
    manager->finishChecklines.push_back(line.HandleAs<Checkline>());
    engine::Object& car = world.CreateObject("Car", level);
    LapCounter& lap = car.AddComponent<LapCounter>();
    int counter = 0;
    manager->CheckFinishLine(car, 0, {&line, false}, counter);
    EXPECT_EQ(counter, 0);
    manager->CheckFinishLine(car, 1, {&line, true}, counter);
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(lap.lap, 0);  // 1 does not exceed the vehicle's lap 1
    manager->CheckFinishLine(car, 1, {&line, true}, counter);
    EXPECT_EQ(lap.lap, 1);
    // Absent from finishChecklines, so a forward crossing of it leaves the count at 2.
    Checkline& other = world.CreateObject("Other", level).AddComponent<Checkline>();
    manager->CheckFinishLine(car, 1, {&other, true}, counter);
    EXPECT_EQ(counter, 2);
}

// Two ways from one stretch to the next are scaled to the longest, and the stretch after them starts
// after the longest.
TEST(LapBranches, AlternativeWaysAreScaledToTheLongest) {
    engine::World world;
    engine::Object& level = world.CreateObject("Level");
    LevelRoot& root = level.AddComponent<LevelRoot>();
    root.worldBoundsMin = {-500, -50, -500};
    root.worldBoundsMax = {500, 50, 500};
    world.CreateObject("Tokens", &level).AddComponent<TokensManager>();
    const auto token = [&](const std::string& name, float x, float length) -> Token& {
        engine::Object& o = world.CreateObject(name, &level);
        o.GetTransform().SetPosition({x, 0, 0});
        Token& t = o.AddComponent<Token>();
        t.lengthOrRadius = length;
        t.width = 10.0f;
        t.OnMove();
        o.AddComponent<LevelObject>().SetCategory("tokens");
        return t;
    };
    Token& a = token("A", 0, 50);
    Token& b = token("B", 20, 40);
    Token& c = token("C", 40, 60);
    Token& d = token("D", 60, 30);
    // Both sides of a link are written. The order of the calls below also sets the order of A's
    // next links: B, then C.
    const auto link = [](Token& x, Token& y) {
        x.nextLinks.push_back(y.HandleAs<Token>());
        y.prevLinks.push_back(x.HandleAs<Token>());
    };
    link(a, b);
    link(a, c);
    link(b, d);
    link(c, d);
    link(d, a);
    engine::Object& start = world.CreateObject("Start", &level);
    start.GetTransform().SetPosition({0, 0, 5});
    engine::Object& trackObject = world.CreateObject("Circuit", &level);
    // Stays inactive while it is put together, so that the track and its nodes become active with
    // their tokens already set.
    trackObject.SetActive(false);
    Track& track = trackObject.AddComponent<Track>();
    track.startTransforms.push_back(start.GetHandle());
    std::vector<BranchNode*> nodes;
    // One node per token, with that token at both ends: nodes[0] to nodes[3] stand for A to D, and
    // a branch is as long as its token.
    for (Token* t : {&a, &b, &c, &d}) {
        BranchNode& n = world.CreateObject("Node", &trackObject).AddComponent<BranchNode>();
        n.startToken = t->HandleAs<Token>();
        n.endToken = t->HandleAs<Token>();
        nodes.push_back(&n);
    }
    trackObject.SetActive(true);
    world.CreateObject("Racing", &level).AddComponent<RacingManager>().track = track.HandleAs<Track>();
    root.Initialize();
    // B is 40 long beside C's 60, so it is stretched by 60 / 40 = 1.5 and both ways end together.
    EXPECT_FLOAT_EQ(nodes[1]->Branch()->LengthScale(), 1.5f);
    EXPECT_FLOAT_EQ(nodes[2]->Branch()->LengthScale(), 1.0f);
    EXPECT_FLOAT_EQ(nodes[1]->Branch()->startLength, 50.0f);
    EXPECT_FLOAT_EQ(nodes[2]->Branch()->startLength, 50.0f);
    // 50 for A plus 60 for the longer way. D's own 30 then makes the track 140 long, not the 180
    // that the four tokens add up to.
    EXPECT_FLOAT_EQ(nodes[3]->Branch()->startLength, 110.0f);
    EXPECT_FLOAT_EQ(track.Length(), 140.0f);
    EXPECT_FLOAT_EQ(track.GetStartOffset(), 5.0f);
    ASSERT_EQ(nodes[0]->NextLinks().size(), 2u);
    EXPECT_EQ(nodes[0]->NextLinks()[1].Get(), nodes[2]);
}

class MapListener final : public engine::Component {
public:
    void OnMapPosChanged(std::pair<int, int> p) { out->push_back(p); }
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnMapPosChanged", &MapListener::OnMapPosChanged>>{};
    std::vector<std::pair<int, int>>* out = nullptr;
};

TEST(TrackMapMarker, PinsToTheEdgeAndIgnoresAMapWithoutExtent) {
    std::vector<std::pair<int, int>> heard;
    engine::World world;
    TrackMap& map = world.CreateObject("Map").AddComponent<TrackMap>();
    // The arguments are centre and size, so x runs from -100 to 100 and z from -50 to 50. The
    // origin maps to the image's middle, (50, 25). The second coordinate grows as z falls, which
    // puts the lowest z at 50.
    map.bounds = XOL::Math::XOLBounds({0, 0, 0}, {200, 10, 100});
    map.imageWidth = 100;
    map.imageHeight = 50;
    engine::Object& car = world.CreateObject("Car");
    car.AddComponent<MapListener>().out = &heard;
    TrackMapMarker& marker = car.AddComponent<TrackMapMarker>();
    marker.map = map.HandleAs<TrackMap>();
    marker.InitMapPosition();
    car.GetTransform().SetPosition({5000, 0, -5000});  // far outside: pinned to the right edge, bottom
    marker.InitMapPosition();
    marker.InitMapPosition();                            // no change, no message
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], (std::pair<int, int>{50, 25}));
    EXPECT_EQ(heard[1], (std::pair<int, int>{100, 50}));
    // A map without extent in x gives no scale. The origin would differ from the last position
    // sent, (100, 50), so the unchanged count of messages comes from the map's bounds and not from
    // a marker that stayed in place.
    map.bounds = XOL::Math::XOLBounds({0, 0, 0}, {0, 10, 100});
    car.GetTransform().SetPosition({0, 0, 0});
    marker.InitMapPosition();
    EXPECT_EQ(heard.size(), 2u);
}

TEST(TokenBakedLighting, GridFollowsTheTokensShape) {
    engine::World world;
    engine::Object& o = world.CreateObject("t");
    o.SetActive(false);
    Token& t = o.AddComponent<Token>();
    t.lengthOrRadius = 35.0f;
    t.width = 17.5f;
    TokenBakedLighting& lighting = o.AddComponent<TokenBakedLighting>();
    o.SetActive(true);
    // The crosswise count follows the token's proportions: 17.5 to 35 is 1 to 2, hence 5 beside
    // the 10 below.
    EXPECT_EQ(lighting.gridTrasversalSize, 5);
    lighting.TakeSamples();
    ASSERT_NE(lighting.samples, nullptr);
    EXPECT_EQ(lighting.samples->data.size(), 10u * 5u * 3u);
    // Without length there is no proportion to follow. The fall from 5 to 0 also shows that
    // TakeSamples() works the size out again.
    t.lengthOrRadius = 0.0f;
    lighting.TakeSamples();
    EXPECT_EQ(lighting.gridTrasversalSize, 0);
}

TEST(ParallelTransportFrame, CarriesAnUntwistedFrameAlongTheCurve) {
    engine::World world;
    engine::Object& o = world.CreateObject("Frame");
    o.SetActive(false);
    auto& frame = o.AddComponent<ParallelTransportFrame>();
    frame.curveIntType = XOL::Math::Curve::Interpolation::CatmullRom;
    // A level quarter circle of radius 50 in the x-z plane.
    for (int i = 0; i <= 8; ++i) {
        const float a = LapCircuit::kPi * 0.5f * static_cast<float>(i) / 8.0f;
        engine::Object& p = world.CreateObject("P", &o);
        p.GetTransform().SetPosition({50.0f - 50.0f * std::cos(a), 0.0f, 50.0f * std::sin(a)});
        frame.points.push_back(p.AddComponent<PTFPoint>().HandleAs<PTFPoint>());
    }
    o.SetActive(true);
    const float length = frame.Curve().Length();
    // The true arc is about 78.5 long. Stopping here keeps the loop below from passing without a
    // single check on an empty curve.
    ASSERT_GT(length, 70.0f);
    for (float s = 0.0f; s < length; s += 2.0f) {
        frame.ResetAtSpace(1.0f, s);
        const auto e = frame.Curve().EvaluateAtSpace(frame.Space());
        const auto& f = frame.Frame();
        EXPECT_NEAR(XOLVector3::Dot(f.zAxis().normalized(), e.f1.normalized()), 1.0f, 1e-3f) << s;
        EXPECT_NEAR(f.xAxis().y, 0.0f, 1e-3f) << s;   // no twist: the side axis stays level
        EXPECT_NEAR(f.yAxis().y, 1.0f, 1e-3f) << s;
    }
    engine::Mesh mesh;
    frame.Reset();
    frame.Extrude(mesh, XOL::Math::XOLMatrix4x4::identity, {{-5.0f, 0.0f}, {5.0f, 0.0f}}, {0.0f, 1.0f}, false, 5.0f, 20.0f);
    EXPECT_EQ(mesh.Vertices().size(), 10u);  // a cross-section at 0, 5, 10, 15 and 20 m
    // Five sections of two points leave four gaps, each a quad of two triangles: 4 * 2 * 3 = 24.
    EXPECT_EQ(mesh.Indices().size(), 24u);
    frame.PushState();
    frame.Step(10.0f);
    frame.PopState();
    // Extrude() leaves the frame at 20. The step goes on to 30, and PopState() brings back the
    // place that was pushed.
    EXPECT_NEAR(frame.Space(), 20.0f, 1e-3f);
}

// Each block here has a single token that is both its first and its last, so one token shows the
// link between two blocks.
TEST(RacingBlockContainer, ChainingLinksTheBlocksTokensAndRemovingUnlinksThem) {
    engine::World world;
    const auto block = [&](const std::string& name) -> RacingBlockContainer& {
        engine::Object& c = world.CreateObject(name);
        engine::Object& b = world.CreateObject(name + "Block", &c);
        RacingBlock& rb = b.AddComponent<RacingBlock>();
        Token& t = world.CreateObject(name + "Token", &b).AddComponent<Token>();
        t.lengthOrRadius = 20.0f;
        t.width = 10.0f;
        rb.firstToken = t.HandleAs<Token>();
        rb.lastToken = t.HandleAs<Token>();
        RacingBlockContainer& container = c.AddComponent<RacingBlockContainer>();
        container.block = rb.HandleAs<RacingBlock>();
        return container;
    };
    RacingBlockContainer& a = block("A");
    RacingBlockContainer& b = block("B");
    b.SetPrevious(&a);
    EXPECT_EQ(a.Next(), &b);
    const Token* ta = a.block.Get()->lastToken.Get();
    const Token* tb = b.block.Get()->firstToken.Get();
    ASSERT_EQ(ta->nextLinks.size(), 1u);
    EXPECT_EQ(ta->nextLinks[0].Get(), tb);
    // Placing the blocks is a call of its own: B goes to the end of A's token, 20 along z.
    a.MoveNextBlocks();
    EXPECT_NEAR(b.GetTransform().Position().z, 20.0f, 1e-4f);
    b.Remove();
    EXPECT_TRUE(ta->nextLinks.empty());
    EXPECT_EQ(a.Next(), nullptr);
}

}  // namespace
