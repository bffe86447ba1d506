/*
 * Tests the path, shuffle, parent-search and assert helpers in a world whose clock runs on a
 * manual source, so times are exact. The forced data path is static and outlives a test, so the
 * fixture's destructor clears it again. The shuffle tests pass in their own generators, first a
 * fixed list of draws and then seeded engines, to make the resulting order predictable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/Asserts.h"
#include "core/CoreUtils.h"
#include "core/GetComponentInParents.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"

namespace {

using XOL::Core::CoreUtils;

class CoreUtilsTest : public ::testing::Test {
protected:
    CoreUtilsTest() { world.GetTime().UseManualSource(); }
    ~CoreUtilsTest() override { CoreUtils::SetForcedDataPath(std::nullopt); }
    engine::World world;
};

TEST_F(CoreUtilsTest, FullPathIsTheFolderAboveTheExecutablesFolderUnlessAPathIsForced) {
    // The link resolves to the running test binary, so the expected base is the folder that holds
    // it, with a file scheme in front.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(CoreUtils::GetFullPath("ad.png"), "file://" + exe.parent_path().string() + "/ad.png");

    CoreUtils::SetForcedDataPath("http://127.0.0.1/data");
    EXPECT_EQ(CoreUtils::GetFullPath("ad.png"), "http://127.0.0.1/data/ad.png");
    EXPECT_EQ(CoreUtils::GetFullPath("ad.png", false), "http://127.0.0.1/data/ad.png");
}

TEST_F(CoreUtilsTest, NoCacheAppendsTheWholeMillisecondsSinceStartUp) {
    CoreUtils::SetForcedDataPath("/d");
    // 2.5049 s is 2504.9 ms, and the expected 2504 shows that the fraction is cut off, not
    // rounded.
    world.GetTime().Advance(2.5049);
    EXPECT_EQ(CoreUtils::GetFullPath("a.png", true), "/d/a.png?nocache=2504");
}

TEST_F(CoreUtilsTest, ShuffleSortsByOneDrawnBytePerElement) {
    std::vector<std::string> items = {"a", "b", "c", "d"};
    // The low bytes are 3, 1, 2 and 0 for a, b, c and d, so ascending order gives d, b, c, a.
    const std::array<unsigned, 4> draws = {0x203, 0x01, 0xFF02, 0x00};  // only the low byte counts
    std::size_t next = 0;
    CoreUtils::Shuffle(items, [&] { return draws[next++]; });
    EXPECT_EQ(next, 4u);
    EXPECT_EQ(items, (std::vector<std::string>{"d", "b", "c", "a"}));
}

TEST_F(CoreUtilsTest, ShuffleIsTheSameForTheSameSeedAndKeepsEveryElement) {
    std::vector<int> original(40);
    for (int i = 0; i < 40; ++i) {
        original[static_cast<std::size_t>(i)] = i;
    }
    std::vector<int> first = original;
    std::vector<int> second = original;
    std::mt19937 g1(1234);
    std::mt19937 g2(1234);
    CoreUtils::Shuffle(first, g1);
    CoreUtils::Shuffle(second, g2);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, original);
    // Sorting back to the original proves that no element was lost or doubled.
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, original);

    std::array<int, 0> none{};
    CoreUtils::Shuffle(none, g1);  // nothing to draw
}

class Owner : public engine::Component {};

TEST_F(CoreUtilsTest, GetComponentInParentsClimbsToTheRoot) {
    auto& root = world.CreateObject("root");
    auto& middle = world.CreateObject("middle", &root);
    auto& leaf = world.CreateObject("leaf", &middle);
    EXPECT_EQ(XOL::Core::GetComponentInParents<Owner>(leaf), nullptr);

    auto& top = root.AddComponent<Owner>();
    EXPECT_EQ(XOL::Core::GetComponentInParents<Owner>(leaf), &top);
    // An inactive object on the way up must still be searched, and the nearest owner wins over the
    // root's.
    middle.SetActive(false);
    auto& near = middle.AddComponent<Owner>();
    EXPECT_EQ(XOL::Core::GetComponentInParents<Owner>(leaf), &near);
    // The search begins at the object itself, so a root finds its own component.
    EXPECT_EQ(XOL::Core::GetComponentInParents<Owner>(root), &top);
}

TEST_F(CoreUtilsTest, AssertEvaluatesNothingAndWritesNothing) {
    engine::LogCapture log;
    int evaluated = 0;
    // The condition is passed as a callable, so its side effect shows whether it was run.
    XOL::Core::Asserts::Assert([&] { return ++evaluated > 100; });
    XOL::Core::Asserts::Assert([&] { return ++evaluated > 100; }, "never shown");
    EXPECT_EQ(evaluated, 0);
    EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
