/*
 * Checks the shape of the quadtree that BuildQuadtree() makes from a box: the order of the four
 * quarters, the undivided height, the parent links and the number of cells.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/XOLBounds.h"
#include "race/level/LevelCell.h"

namespace {

using XOL::Level::LevelCell;
using XOL::Math::XOLBounds;
using XOL::Math::XOLVector3;

// Sets the corners directly, because the constructor of XOLBounds takes a centre and a size.
XOLBounds Box(XOLVector3 min, XOLVector3 max) {
    XOLBounds b;
    b.min = min;
    b.max = max;
    return b;
}

TEST(LevelCellTest, TheQuadtreeSplitsXAndZInAFixedOrderAndKeepsTheFullHeight) {
    const auto root = LevelCell::BuildQuadtree(Box({-100, -10, 0}, {100, 30, 400}), 5);
    ASSERT_EQ(root->Children().size(), 4u);
    EXPECT_EQ(root->Children()[0]->Bounds(), Box({-100, -10, 0}, {0, 30, 200}));
    EXPECT_EQ(root->Children()[1]->Bounds(), Box({0, -10, 0}, {100, 30, 200}));
    EXPECT_EQ(root->Children()[2]->Bounds(), Box({0, -10, 200}, {100, 30, 400}));
    EXPECT_EQ(root->Children()[3]->Bounds(), Box({-100, -10, 200}, {0, 30, 400}));
    EXPECT_EQ(root->Children()[2]->Children()[0]->Bounds(), Box({0, -10, 200}, {50, 30, 300}));

    int cells = 0;
    int leaves = 0;
    std::function<void(const LevelCell&, const LevelCell*)> walk = [&](const LevelCell& c, const LevelCell* parent) {
        ++cells;
        EXPECT_EQ(c.Parent(), parent);
        leaves += c.Children().empty() ? 1 : 0;
        for (const auto& child : c.Children()) {
            walk(*child, &c);
        }
    };
    walk(*root, nullptr);
    // The 5 passed in counts the root as a level, so there are four splits and 4 * 4 * 4 * 4 = 256
    // leaves.
    EXPECT_EQ(cells, 1 + 4 + 16 + 64 + 256);
    EXPECT_EQ(leaves, 256);
}

}  // namespace
