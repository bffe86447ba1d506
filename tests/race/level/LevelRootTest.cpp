/*
 * Tests the level root as the object from which events and pauses spread and as the owner of the
 * index over level objects. Message handlers append to one shared list, so an expected list is
 * also an expected order of calls. In the index tests, objects are added first; root->Initialize()
 * then builds layers and quadtree, files the objects with an "OnInit" each, and sends "OnPostInit"
 * afterwards. Queries walk that tree from the root cell down.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/LevelRootBase.h"
#include "core/ManagersRoot.h"
#include "core/TimeManager.h"
#include "core/XOLBounds.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "race/level/LevelCell.h"
#include "race/level/LevelObject.h"
#include "race/level/LevelRoot.h"

namespace {

using XOL::Math::XOLBounds;
using XOL::Math::XOLVector3;

// Shared by the handlers of this file, some of which sit on objects made inside scene callbacks
// that a test has no reference to. Both fixtures clear it, or entries of an earlier test would
// remain.
std::vector<std::string> heard;

class Listener : public engine::Component {
public:
    void OnPause() { heard.push_back(GetObject().Name() + ":OnPause"); }
    void OnResume() { heard.push_back(GetObject().Name() + ":OnResume"); }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnPause", &Listener::OnPause>,
                                                      engine::Answer<"OnResume", &Listener::OnResume>>{};
};

class LevelRootTest : public ::testing::Test {
protected:
    LevelRootTest() {
        heard.clear();
        world.GetTime().UseManualSource();
        // The start-up scene: the kept time manager and the managers root with one manager.
        world.RegisterScene("loader", [](engine::World& w, engine::Scene&) {
            auto& time = w.CreateObject("TimeManager");
            time.AddComponent<TimeManager>();
            // The time manager comes from the first scene but is still needed after the second one
            // is loaded, when the test pauses its master source.
            w.KeepAcrossLoads(time);
            auto& managers = w.CreateObject("Managers");
            managers.AddComponent<ManagersRoot>();
            w.CreateObject("Fuel", &managers).AddComponent<Listener>();
        });
        world.RegisterScene("scene", [](engine::World& w, engine::Scene&) {
            auto& level = w.CreateObject("Level");
            level.AddComponent<LevelRoot>();
            w.CreateObject("Car", &level).AddComponent<Listener>();
        });
    }
    // The request and one frame belong together, so a test goes on with the scene in place.
    void Load(const std::string& name) {
        world.LoadScene(name);
        world.Step();
    }
    engine::World world;
};

TEST_F(LevelRootTest, PauseReachesTheLevelAndTheManagersKeptUnderIt) {
    Load("loader");
    Load("scene");
    engine::Object* level = world.Find("Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(LevelRootBase::Find(world), level);
    EXPECT_EQ(world.Find("Managers")->Parent(), level);

    auto& master = *TimeManager::Instance()->MasterSource();
    master.Pause();
    master.Resume();
    // One pause of the master source reaches both branches below the level. "Car" comes before
    // "Fuel" because it was created with the level, while the managers were attached under it as a
    // later child.
    EXPECT_EQ(heard, (std::vector<std::string>{"Car:OnPause", "Fuel:OnPause", "Car:OnResume", "Fuel:OnResume"}));
}

TEST_F(LevelRootTest, FirstActiveLevelRootIsTheOneFound) {
    auto& first = world.CreateObject("first");
    first.AddComponent<LevelRoot>();
    auto& second = world.CreateObject("second");
    second.AddComponent<LevelRoot>();
    EXPECT_EQ(LevelRootBase::Find(world), &first);
    first.SetActive(false);
    EXPECT_EQ(LevelRootBase::Find(world), &second);
    world.DestroyImmediate(second);
    // "first" still exists but is inactive, and Find() passes over inactive roots, so nothing is
    // left to find.
    EXPECT_EQ(LevelRootBase::Find(world), nullptr);
}

TEST_F(LevelRootTest, TheRootThatWokeLastIsTheInstanceAndDestroyingAnOlderOneKeepsIt) {
    auto& first = world.CreateObject("first");
    LevelRoot& firstRoot = first.AddComponent<LevelRoot>();
    EXPECT_EQ(LevelRoot::Instance(), &firstRoot);
    EXPECT_EQ(firstRoot.Root(), &first.GetTransform());
    auto& second = world.CreateObject("second");
    LevelRoot& secondRoot = second.AddComponent<LevelRoot>();
    EXPECT_EQ(LevelRoot::Instance(), &secondRoot);

    world.DestroyImmediate(first);
    // The root being destroyed must clear the instance just when it is the instance itself.
    // Clearing it without that test would lose the second root here. Note the contrast with
    // Find(), which prefers the earlier active root.
    EXPECT_EQ(LevelRoot::Instance(), &secondRoot);
    world.DestroyImmediate(second);
    EXPECT_EQ(LevelRoot::Instance(), nullptr);
}

// Race events go from the level root to every object below it; objects without the method are skipped and
// nothing is logged for them.
class RaceEvents : public engine::Component {
public:
    void OnStartGame() { heard.push_back(GetObject().Name() + ":OnStartGame"); }
    void OnLaneChanged(int lanes) { heard.push_back(GetObject().Name() + ":OnLaneChanged " + std::to_string(lanes)); }
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnStartGame", &RaceEvents::OnStartGame>,
                        engine::Answer<"OnLaneChanged", &RaceEvents::OnLaneChanged>>{};
};

TEST_F(LevelRootTest, BroadcastsReachTheRootAndEveryObjectBelowIt) {
    auto& level = world.CreateObject("Level");
    level.AddComponent<RaceEvents>();
    LevelRoot& root = level.AddComponent<LevelRoot>();
    auto& track = world.CreateObject("Track", &level);
    world.CreateObject("Silent", &track);
    world.CreateObject("Car", &track).AddComponent<RaceEvents>();
    // Has the handlers but lies outside the level's tree, so its absence from the expected list
    // shows that a broadcast stays below its root.
    world.CreateObject("Elsewhere").AddComponent<RaceEvents>();

    engine::LogCapture log;
    root.Broadcast("OnStartGame");
    root.Broadcast("OnLaneChanged", 2);
    root.Broadcast("NobodyAnswersThis");
    EXPECT_EQ(heard, (std::vector<std::string>{"Level:OnStartGame", "Car:OnStartGame", "Level:OnLaneChanged 2",
                                               "Car:OnLaneChanged 2"}));
    EXPECT_TRUE(log.Entries().empty());
}

// Records the index's messages and whether the object was filed when "OnInit" came.
class InitProbe : public engine::Component {
public:
    void OnInit() {
        // Needs a LevelObject on the same object, since its cell is read without a null test.
        const auto* level = GetComponent<LevelObject>();
        heard.push_back(GetObject().Name() + (level->Cell() != nullptr ? ":OnInit filed" : ":OnInit unfiled"));
        if (victim != nullptr) {
            GetObject().GetWorld().DestroyImmediate(*victim);
            // Forgotten after the first use, so a second "OnInit" can't destroy an object that no
            // longer exists.
            victim = nullptr;
        }
    }
    void OnPostInit() { heard.push_back(GetObject().Name() + ":OnPostInit"); }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnInit", &InitProbe::OnInit>,
                                                      engine::Answer<"OnPostInit", &InitProbe::OnPostInit>>{};
    engine::Object* victim = nullptr;  // destroyed by the first "OnInit", to show the walk survives it
};

// A level root over x, z in [-100, 100] and y in [-10, 10], with named layers "Road" (1), "Cars" (2) and
// "Props" (4).
class IndexTest : public ::testing::Test {
protected:
    // Sets bounds and layer names but does not build the index. Each test adds its objects and
    // calls Initialize() itself, or leaves the call out to look at the unbuilt state.
    IndexTest() {
        world.GetTime().UseManualSource();
        heard.clear();
        auto& level = world.CreateObject("Level");
        root = &level.AddComponent<LevelRoot>();
        root->worldBoundsMin = {-100, -10, -100};
        root->worldBoundsMax = {100, 10, 100};
        root->layersName = {"Road", "Cars", "Props"};
    }

    /// A level object under the root; size 0 gives a point box at the position.
    LevelObject& Add(const std::string& name, XOLVector3 position, XOLVector3 size, std::optional<std::string> category,
                     int mask) {
        auto& object = world.CreateObject(name, &root->GetObject());
        object.GetTransform().SetPosition(position.ToEngine());
        // Without a collider the level object has nothing to take a size from, and its box shrinks
        // to a point at the position.
        if (size != XOLVector3::zero) {
            object.AddComponent<engine::BoxCollider>(size.ToEngine());
        }
        auto& level = object.AddComponent<LevelObject>();
        level.SetCategory(std::move(category));
        level.SetLayersMask(mask);
        return level;
    }

    static std::vector<std::string> Names(const std::vector<LevelObject*>& objects) {
        std::vector<std::string> names;
        for (const LevelObject* o : objects) {
            names.push_back(o->GetObject().Name());
        }
        return names;
    }

    static XOLBounds Box(XOLVector3 min, XOLVector3 max) {
        XOLBounds b;
        b.min = min;
        b.max = max;
        return b;
    }

    engine::World world;
    LevelRoot* root = nullptr;
};

TEST_F(IndexTest, EveryQueryIsEmptyBeforeTheIndexIsBuiltAndObjectsInitialisedThenStayUnfiled) {
    LevelObject& early = Add("early", {1, 0, 1}, XOLVector3::zero, "tokens", 1);
    early.GetObject().AddComponent<InitProbe>();
    early.Initialize();
    EXPECT_EQ(early.Cell(), nullptr);
    // The probe would have recorded an "OnInit". Silence means that Initialize() gave up quietly
    // for want of a tree; the queries below likewise answer with empty lists.
    EXPECT_TRUE(heard.empty());
    const XOLBounds everything = Box({-1000, -1000, -1000}, {1000, 1000, 1000});
    EXPECT_TRUE(root->Query(everything, "tokens", 1).empty());
    EXPECT_TRUE(root->Query(everything, "tokens").empty());
    EXPECT_TRUE(root->Query(everything, 1).empty());
    EXPECT_TRUE(root->Query(everything).empty());
    EXPECT_TRUE(root->Query("tokens").empty());
    EXPECT_TRUE(root->Query(-1).empty());
    EXPECT_EQ(root->RootCell(), nullptr);
    EXPECT_EQ(root->Layers(), nullptr);
}

TEST_F(IndexTest, AnIndexWithoutObjectsAnswersNothing) {
    root->Initialize();
    ASSERT_NE(root->RootCell(), nullptr);
    EXPECT_TRUE(root->Query(Box({-1000, -1000, -1000}, {1000, 1000, 1000})).empty());
    EXPECT_TRUE(root->Query("tokens").empty());
    EXPECT_TRUE(root->Query(-1).empty());
    EXPECT_EQ(root->Layers()->Count(), 3);
    EXPECT_EQ(root->Layers()->Item(2), "Props");
}

// One row of the query table. A mask of -1 has every bit set and so lets any non-zero layer mask
// through; an empty category leaves that filter out.
struct QueryCase {
    const char* label;
    std::optional<XOLBounds> box;  // none: the forms that take the world box
    std::optional<std::string> category;
    int mask;
    std::vector<std::string> expected;
};

TEST_F(IndexTest, QueriesByBoxCategoryAndLayer) {
    Add("tokenA", {-50, 0, -50}, XOLVector3::zero, "tokens", 1);     // a leaf under the (min x, min z) quarter
    Add("tokenB", {50, 0, 50}, XOLVector3::zero, "tokens", 1);       // a leaf under the (max x, max z) quarter
    Add("car", {10, 0, 10}, {4, 2, 4}, "cars", 2);                   // box (8..12): a leaf, before tokenB
    Add("straddler", {0, 0, 0}, {2, 2, 2}, std::nullopt, 4);         // crosses the centre: the root
    Add("outside", {500, 0, 0}, XOLVector3::zero, "tokens", 1);      // outside the world: the root
    Add("multi", {-20, 0, 30}, XOLVector3::zero, "props", 2 | 4);    // the (min x, max z) quarter
    root->Initialize();

    // Larger than the world on all sides. Results follow the tree: "straddler" from the root
    // first, then the quarters in their fixed order. Leaves are 200 / 16 = 12.5 wide, so the car's
    // box from 8 to 12 fits into one. Category and layer must both match, but one shared layer bit
    // is enough: "multi" answers to 2 and to 1 | 4. Touching counts as overlap, as with 5..8
    // against 8..12.
    const XOLBounds huge = Box({-200, -20, -200}, {200, 20, 200});
    const std::vector<QueryCase> cases = {
        {"small box around one token", Box({-55, -5, -55}, {-45, 5, -45}), std::nullopt, -1, {"tokenA"}},
        {"box holding the world: depth first, a cell's objects first", huge, std::nullopt, -1,
         {"straddler", "tokenA", "car", "tokenB", "multi"}},
        {"category over the world", huge, "tokens", -1, {"tokenA", "tokenB"}},
        {"box overlapping part of a box", Box({11, -1, 11}, {20, 1, 20}), "cars", -1, {"car"}},
        {"box touching a box's face", Box({5, -1, 5}, {8, 1, 8}), std::nullopt, -1, {"car"}},
        {"box around the centre finds the root's object", Box({-1, -1, -1}, {1, 1, 1}), std::nullopt, -1,
         {"straddler"}},
        {"category and a layer nobody of it has", huge, "tokens", 2, {}},
        {"mask 0 matches nothing", huge, std::nullopt, 0, {}},
        {"unknown category", huge, "nosuch", -1, {}},
        {"box around the object outside the world", Box({490, -5, -10}, {510, 5, 10}), std::nullopt, -1, {}},
        {"world-box form by layer", std::nullopt, std::nullopt, 2, {"car", "multi"}},
        {"world-box form by two layers", std::nullopt, std::nullopt, 1 | 4, {"straddler", "tokenA", "tokenB", "multi"}},
        {"world-box form by category", std::nullopt, "props", -1, {"multi"}},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<LevelObject*> found;
        // A row without a box picks one of the short forms: by category if it has one, otherwise
        // by mask. In the category form the row's mask is not used.
        if (c.box.has_value()) {
            found = root->Query(*c.box, c.category, c.mask);
        } else if (c.category.has_value()) {
            found = root->Query(*c.category);
        } else {
            found = root->Query(c.mask);
        }
        EXPECT_EQ(Names(found), c.expected);
    }
}

TEST_F(IndexTest, ABoxHoldingTheWholeWorldStillTestsTheObjectsOutsideIt) {
    Add("inside", {10, 0, 10}, XOLVector3::zero, "tokens", 1);
    Add("far", {500, 0, 0}, XOLVector3::zero, "tokens", 1);
    root->Initialize();
    // "far" is filed in the root cell although it lies outside that cell's bounds. A query that
    // took the root's objects untested because its box encloses the cell would wrongly return it
    // here.
    EXPECT_EQ(Names(root->Query(Box({-200, -20, -200}, {200, 20, 200}))), (std::vector<std::string>{"inside"}));
    // The wider box reaches x = 600 and finds "far", ahead of "inside" because a cell's own
    // objects precede those of its children.
    EXPECT_EQ(Names(root->Query(Box({-200, -20, -200}, {600, 20, 200}))), (std::vector<std::string>{"far", "inside"}));
}

TEST_F(IndexTest, ObjectsAreFiledInTheSmallestCellThatStrictlyContainsThem) {
    LevelObject& leaf = Add("leaf", {-50, 0, -50}, XOLVector3::zero, std::nullopt, 1);
    // Its box (50..52 in x) touches the min face of the (max x, min z) quarter of the (max x, max z) cell.
    LevelObject& onFace = Add("onFace", {51, 0, 11}, {2, 2, 2}, std::nullopt, 1);
    LevelObject& far = Add("far", {500, 0, 0}, XOLVector3::zero, std::nullopt, 1);
    root->Initialize();
    XOL::Level::LevelCell& top = *root->RootCell();

    int depth = 0;
    // Counts the steps up to the root, which is one less than the number of levels.
    for (const XOL::Level::LevelCell* c = leaf.Cell(); c->Parent() != nullptr; c = c->Parent()) {
        ++depth;
    }
    EXPECT_EQ(depth, LevelRoot::kQuadtreeLevels - 1);
    EXPECT_TRUE(leaf.Cell()->Children().empty());
    // Children()[2] covers 0..100 in x and z. The next candidate below it begins at x = 50,
    // exactly where the object's box begins, and touching is not strict containment, so the object
    // stays one level higher.
    EXPECT_EQ(onFace.Cell(), top.Children()[2].get());
    EXPECT_EQ(far.Cell(), &top);
}

TEST_F(IndexTest, InitSendsOnInitWhenFiledThenOnPostInitToAllIncludingInactiveOnesFiled) {
    LevelObject& a = Add("a", {1, 0, 1}, XOLVector3::zero, std::nullopt, 1);
    LevelObject& b = Add("b", {2, 0, 2}, XOLVector3::zero, std::nullopt, 1);
    LevelObject& hidden = Add("hidden", {3, 0, 3}, XOLVector3::zero, std::nullopt, 1);
    a.GetObject().AddComponent<InitProbe>();
    b.GetObject().AddComponent<InitProbe>();
    hidden.GetObject().SetActive(false);

    root->Initialize();
    // An object is filed before its own "OnInit", but the others may still be waiting.
    // "OnPostInit" starts once both "OnInit" calls are done, so that is where a handler can count
    // on its neighbours. "hidden" has no probe and shows itself through its cell alone.
    EXPECT_EQ(heard, (std::vector<std::string>{"a:OnInit filed", "b:OnInit filed", "a:OnPostInit", "b:OnPostInit"}));
    EXPECT_NE(hidden.Cell(), nullptr);
}

TEST_F(IndexTest, AnOnInitHandlerMayDestroyALevelObjectStillWaitingForItsTurn) {
    LevelObject& a = Add("a", {1, 0, 1}, XOLVector3::zero, std::nullopt, 1);
    LevelObject& b = Add("b", {2, 0, 2}, XOLVector3::zero, std::nullopt, 1);
    a.GetObject().AddComponent<InitProbe>().victim = &b.GetObject();
    root->Initialize();
    // "b" is destroyed while the root is still going through its objects. The walk has to notice
    // this and skip it, and the index must not hold it afterwards.
    EXPECT_EQ(heard, (std::vector<std::string>{"a:OnInit filed", "a:OnPostInit"}));
    EXPECT_EQ(Names(root->Query(-1)), (std::vector<std::string>{"a"}));
}

TEST_F(IndexTest, InitialisingAgainRebuildsWithoutCountingAnythingTwice) {
    Add("a", {-50, 0, -50}, XOLVector3::zero, "tokens", 1);
    Add("b", {50, 0, 50}, XOLVector3::zero, "tokens", 1 | 2);
    root->Initialize();
    root->Initialize();
    // A second build that kept the old counts would give 4. The mask counts differ because "b" is
    // on layers 1 and 2 and "a" on layer 1 alone.
    EXPECT_EQ(root->RootCell()->GetNumObjectsOfCategory("tokens"), 2);
    EXPECT_EQ(root->RootCell()->GetNumObjectsWithMask(1), 2);
    EXPECT_EQ(root->RootCell()->GetNumObjectsWithMask(2), 1);
    EXPECT_EQ(Names(root->Query("tokens")), (std::vector<std::string>{"a", "b"}));
}

TEST_F(IndexTest, DestroyingTheRootFirstLeavesItsObjectsUnfiled) {
    LevelObject& kept = world.CreateObject("kept").AddComponent<LevelObject>();  // elsewhere, outlives the root
    root->Initialize();
    // Runs after the root's Initialize(), since an object that initialises itself without a tree
    // stays unfiled.
    kept.Initialize();
    ASSERT_NE(kept.Cell(), nullptr);
    world.DestroyImmediate(root->GetObject());
    EXPECT_EQ(LevelRoot::Instance(), nullptr);
    // The cells go away with the root. An object that outlives them must have its cell set to
    // null, or the next SetBounds() would reach into freed memory.
    EXPECT_EQ(kept.Cell(), nullptr);
    kept.SetBounds(XOLBounds({5, 0, 5}, {1, 1, 1}));  // no cell to touch any more
    EXPECT_EQ(kept.Cell(), nullptr);
}

TEST_F(IndexTest, TheBoxComesFromTheRendererBeforeTheCollider) {
    LevelObject& both = Add("both", {10, 0, 10}, {4, 4, 4}, std::nullopt, 1);
    // Added after the LevelObject and still decisive for its box, so the box is read at
    // Initialize() and not when the component is added.
    both.GetObject().AddComponent<engine::MeshRenderer>();  // a unit box
    LevelObject& collider = Add("collider", {20, 0, 20}, {4, 4, 4}, std::nullopt, 1);
    LevelObject& point = Add("point", {30, 1, 30}, XOLVector3::zero, std::nullopt, 1);
    root->Initialize();
    EXPECT_EQ(both.Bounds(), XOLBounds({10, 0, 10}, {1, 1, 1}));
    EXPECT_EQ(collider.Bounds(), XOLBounds({20, 0, 20}, {4, 4, 4}));
    EXPECT_EQ(point.Bounds(), XOLBounds({30, 1, 30}, {0, 0, 0}));
    EXPECT_EQ(point.LocalToWorld().position(), XOLVector3(30, 1, 30));
    // The two matrices are inverses, so the object's own world position comes back as the origin.
    EXPECT_EQ(point.WorldToLocal().MultiplyPoint3x4({30, 1, 30}), XOLVector3::zero);
}

}  // namespace
