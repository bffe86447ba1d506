/*
 * Follows level objects through changes after the index has been built: a new box, category or
 * mask, destruction, copying and movement. The tests look at a change from two sides that must
 * agree, the box queries behind Found() and the counts held by the cells. A cell's counts cover
 * the cells below it too, so refiling an object has to correct the whole path up to the root.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/XOLBounds.h"
#include "engine/scene/World.h"
#include "race/level/LevelCell.h"
#include "race/level/LevelObject.h"
#include "race/level/LevelRoot.h"
#include "race/level/MovableLevelObject.h"

namespace {

using XOL::Level::LevelCell;
using XOL::Math::XOLBounds;
using XOL::Math::XOLVector3;

// A built index over x, z in [-100, 100] and y in [-10, 10] with two point objects: "a" at (-50, 0, -50)
// ("tokens", layer 1) and "b" at (50, 0, 50) ("tokens", layers 1 and 2), each in a leaf.
class LevelObjectTest : public ::testing::Test {
protected:
    LevelObjectTest() {
        world.GetTime().UseManualSource();
        auto& level = world.CreateObject("Level");
        root = &level.AddComponent<LevelRoot>();
        root->worldBoundsMin = {-100, -10, -100};
        root->worldBoundsMax = {100, 10, 100};
        a = &Add<LevelObject>("a", {-50, 0, -50}, 1);
        b = &Add<LevelObject>("b", {50, 0, 50}, 1 | 2);
        // Builds the tree and files "a" and "b", so their places, categories and masks have to be
        // set by now.
        root->Initialize();
    }

    // Leaves the new object unfiled. One added after the constructor gets a cell from its own
    // Initialize() or, if it is a MovableLevelObject, from the next world.Step().
    template <class T>
    T& Add(const std::string& name, XOLVector3 position, int mask) {
        auto& object = world.CreateObject(name, &root->GetObject());
        object.GetTransform().SetPosition(position.ToEngine());
        auto& level = object.AddComponent<T>();
        level.SetCategory("tokens");
        level.SetLayersMask(mask);
        return level;
    }

    std::vector<std::string> Found(const XOLBounds& box, std::optional<std::string_view> category = std::nullopt,
                                   int mask = -1) const {
        std::vector<std::string> names;
        // Keeps the order of the query. A copy made by Instantiate() has the same name as its
        // source and can't be told from it here.
        for (const LevelObject* o : root->Query(box, category, mask)) {
            names.push_back(o->GetObject().Name());
        }
        return names;
    }

    /// The counts along the path from the cell up to the root, for one category.
    static std::vector<int> PathCounts(const LevelCell* cell, std::string_view category) {
        std::vector<int> counts;
        // Starts at the given cell and ends at the root, so a leaf of this five-level tree yields
        // five numbers.
        for (; cell != nullptr; cell = cell->Parent()) {
            counts.push_back(cell->GetNumObjectsOfCategory(category));
        }
        return counts;
    }

    static XOLBounds Around(XOLVector3 centre) { return XOLBounds(centre, {4, 4, 4}); }

    engine::World world;
    LevelRoot* root = nullptr;
    LevelObject* a = nullptr;
    LevelObject* b = nullptr;
};

TEST_F(LevelObjectTest, ANewBoxMovesTheObjectToItsNewCellAndTheCountsFollow) {
    LevelCell* oldCell = a->Cell();
    a->SetBounds(XOLBounds({60, 0, -60}, {1, 1, 1}));
    ASSERT_NE(a->Cell(), oldCell);
    EXPECT_TRUE(a->Cell()->Children().empty());
    // The two places lie in different quarters, so the root is the one cell both paths share. It
    // keeps 2, for "a" and "b", while the four cells below it drop to 0 on the old path and rise
    // to 1 on the new one.
    EXPECT_EQ(PathCounts(oldCell, "tokens"), (std::vector<int>{0, 0, 0, 0, 2}));
    EXPECT_EQ(PathCounts(a->Cell(), "tokens"), (std::vector<int>{1, 1, 1, 1, 2}));
    EXPECT_EQ(oldCell->GetNumObjectsWithMask(1), 0);
    EXPECT_TRUE(Found(Around({-50, 0, -50})).empty());
    EXPECT_EQ(Found(Around({60, 0, -60})), (std::vector<std::string>{"a"}));

    // Growing across the centre lifts it to the root.
    a->SetBounds(XOLBounds({0, 0, 0}, {10, 1, 10}));
    EXPECT_EQ(a->Cell(), root->RootCell());
    EXPECT_EQ(Found(Around({3, 0, 3})), (std::vector<std::string>{"a"}));
}

TEST_F(LevelObjectTest, DestroyedObjectsLeaveTheIndexAtOnce) {
    // The cell belongs to the tree and not to the object, so its counts can still be read after
    // "b" is gone.
    LevelCell* leafOfB = b->Cell();
    world.Destroy(b->GetObject());
    world.Step();  // the deferred destroy runs at the end of the frame
    EXPECT_TRUE(Found(Around({50, 0, 50})).empty());
    EXPECT_EQ(PathCounts(leafOfB, "tokens"), (std::vector<int>{0, 0, 0, 0, 1}));
    EXPECT_EQ(root->RootCell()->GetNumObjectsWithMask(2), 0);

    world.DestroyImmediate(*a);  // the component alone
    EXPECT_TRUE(root->Query("tokens").empty());
    EXPECT_EQ(root->RootCell()->GetNumObjectsWithMask(1), 0);
}

TEST_F(LevelObjectTest, ACategoryChangeEmptiesTheOldCountsAlongThePath) {
    a->SetCategory("props");
    // The 1 left at the root is "b", which still has the old category and sits in another quarter.
    EXPECT_EQ(PathCounts(a->Cell(), "tokens"), (std::vector<int>{0, 0, 0, 0, 1}));
    EXPECT_EQ(PathCounts(a->Cell(), "props"), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_TRUE(Found(Around({-50, 0, -50}), "tokens").empty());
    EXPECT_EQ(Found(Around({-50, 0, -50}), "props"), (std::vector<std::string>{"a"}));

    a->SetCategory(std::nullopt);  // no category: counted nowhere, found only without a category filter
    EXPECT_EQ(root->RootCell()->GetNumObjectsOfCategory("props"), 0);
    EXPECT_TRUE(Found(Around({-50, 0, -50}), "props").empty());
    EXPECT_EQ(Found(Around({-50, 0, -50})), (std::vector<std::string>{"a"}));
}

TEST_F(LevelObjectTest, AMaskChangeMovesTheLayerCounts) {
    b->SetLayersMask(4);
    // Layer 1 held both objects and layer 2 just "b", so the change takes them from 2 to 1 and
    // from 1 to 0.
    EXPECT_EQ(root->RootCell()->GetNumObjectsWithMask(1), 1);
    EXPECT_EQ(root->RootCell()->GetNumObjectsWithMask(2), 0);
    EXPECT_EQ(root->RootCell()->GetNumObjectsWithMask(4), 1);
    EXPECT_EQ(root->RootCell()->GetNumObjectsWithMask(1 | 4), 2);
    EXPECT_TRUE(Found(Around({50, 0, 50}), std::nullopt, 2).empty());
    EXPECT_EQ(Found(Around({50, 0, 50}), std::nullopt, 4), (std::vector<std::string>{"b"}));
}

TEST_F(LevelObjectTest, ACopyStartsUnfiledUntilItsOwnInitialize) {
    engine::Object& copy = world.Instantiate(a->GetObject(), &root->GetObject());
    auto* level = copy.GetComponent<LevelObject>();
    ASSERT_NE(level, nullptr);
    // The copy takes over the category but not the cell. If it shared the cell without being
    // counted there, destroying it would take away a count that belongs to "a".
    EXPECT_EQ(level->Cell(), nullptr);
    EXPECT_EQ(level->Category(), std::optional<std::string>("tokens"));
    EXPECT_EQ(Found(Around({-50, 0, -50})), (std::vector<std::string>{"a"}));

    copy.GetTransform().SetPosition({-20, 0, 20});
    level->Initialize();  // created after the index was built: indexes itself
    EXPECT_EQ(Found(Around({-20, 0, 20})), (std::vector<std::string>{"a"}));  // the copy keeps the name
    EXPECT_EQ(root->RootCell()->GetNumObjectsOfCategory("tokens"), 3);
    // The count returns from 3 to 2 and "a" can still be found, so the copy took out its own entry
    // alone.
    world.DestroyImmediate(copy);
    EXPECT_EQ(root->RootCell()->GetNumObjectsOfCategory("tokens"), 2);
    EXPECT_EQ(Found(Around({-50, 0, -50})), (std::vector<std::string>{"a"}));
}

TEST_F(LevelObjectTest, AMovableObjectRefilesEachFrameAndKeepsLastFramesMatrices) {
    auto& mover = Add<MovableLevelObject>("mover", {-30, 0, -30}, 1);
    mover.Initialize();
    EXPECT_TRUE(mover.IsMovable());
    EXPECT_FALSE(a->IsMovable());
    // Initialize() gives both sets of matrices the starting place, so the object has no false
    // movement before its first frame.
    EXPECT_EQ(mover.PrevLocalToWorld().position(), XOLVector3(-30, 0, -30));

    mover.GetTransform().SetPosition({30, 0, 30});
    world.Step();
    // The frame first keeps the old matrix as the previous one and then reads the new place: -30
    // and 30. The next frame moves 30 into the previous matrix as well.
    EXPECT_EQ(mover.PrevLocalToWorld().position(), XOLVector3(-30, 0, -30));
    EXPECT_EQ(mover.LocalToWorld().position(), XOLVector3(30, 0, 30));
    EXPECT_EQ(mover.PrevWorldToLocal().MultiplyPoint3x4({-30, 0, -30}), XOLVector3::zero);
    EXPECT_EQ(Found(Around({30, 0, 30})), (std::vector<std::string>{"mover"}));
    EXPECT_TRUE(Found(Around({-30, 0, -30})).empty());

    world.Step();  // standing still: both matrices agree
    EXPECT_EQ(mover.PrevLocalToWorld(), mover.LocalToWorld());
}

TEST_F(LevelObjectTest, AMovableObjectAddedLaterIsFiledOnItsFirstFrame) {
    auto& late = Add<MovableLevelObject>("late", {20, 0, -20}, 1);
    EXPECT_EQ(late.Cell(), nullptr);
    // Initialize() is not called here; the per-frame update files the object by itself, which a
    // plain LevelObject does not do in these tests.
    world.Step();
    ASSERT_NE(late.Cell(), nullptr);
    EXPECT_TRUE(late.Cell()->Children().empty());
    EXPECT_EQ(Found(Around({20, 0, -20})), (std::vector<std::string>{"late"}));
}

}  // namespace
