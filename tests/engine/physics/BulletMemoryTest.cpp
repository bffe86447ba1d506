#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/detail/BulletMemory.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using engine::Vector3;
using engine::detail::BulletMemory;
using physics_test::PhysicsFixture;

namespace {

struct BlockCase {
    std::size_t size;
    int alignment;
};

TEST(BulletMemoryTest, BlocksAreAlignedWritableAndTheirOwn) {
    const BlockCase cases[] = {{0, 16},   {1, 16},    {24, 16},   {100, 32},       {4000, 64},
                               {17, 128}, {5000, 4096}, {300000, 16}, {300000, 64}, {65536, 16}};
    std::vector<void*> blocks;
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes aligned to " << c.alignment);
        void* p = BulletMemory::Allocate(c.size, c.alignment);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % static_cast<std::uintptr_t>(c.alignment), 0u);
        std::memset(p, 0xAB, c.size);  // the sanitizer build catches a block shorter than asked
        blocks.push_back(p);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        for (std::size_t j = i + 1; j < blocks.size(); ++j) {
            EXPECT_NE(blocks[i], blocks[j]);
        }
    }
    for (void* p : blocks) {
        BulletMemory::Free(p);
    }
    BulletMemory::Free(nullptr);  // nothing happens
}

TEST(BulletMemoryTest, AFreedBlockIsHandedOutAgainForTheSameSizeAndLargeOnesGoBack) {
    void* first = BulletMemory::Allocate(200, 16);
    BulletMemory::Free(first);
    const BulletMemory::Counts before = BulletMemory::GetCounts();
    void* again = BulletMemory::Allocate(180, 16);  // the same class
    EXPECT_EQ(again, first);
    BulletMemory::Counts after = BulletMemory::GetCounts();
    EXPECT_EQ(after.fromSystem, before.fromSystem);
    EXPECT_EQ(after.reused, before.reused + 1);
    EXPECT_EQ(after.live, before.live + 1);
    BulletMemory::Free(again);

    void* large = BulletMemory::Allocate(1 << 20, 16);
    after = BulletMemory::GetCounts();
    EXPECT_EQ(after.fromSystem, before.fromSystem + 1);
    BulletMemory::Free(large);
    EXPECT_EQ(BulletMemory::GetCounts().live, before.live);
}

TEST(BulletMemoryTest, AReservedSizeHandsOutThatManyBlocksWithoutTheHeap) {
    constexpr std::size_t kBlock = std::size_t{1} << 17;  // a size no scene reserves
    BulletMemory::Reserve(kBlock, 3);
    EXPECT_GE(BulletMemory::Held(kBlock), 3u);
    const BulletMemory::Counts before = BulletMemory::GetCounts();
    void* blocks[3];
    for (void*& b : blocks) {
        b = BulletMemory::Allocate(100000, 16);
        ASSERT_NE(b, nullptr);
        std::memset(b, 0x5A, 100000);
    }
    EXPECT_EQ(BulletMemory::GetCounts().fromSystem, before.fromSystem);
    EXPECT_GE(BulletMemory::PeakInUse(kBlock), 3u);
    for (void* b : blocks) {
        BulletMemory::Free(b);
    }
    BulletMemory::Reserve(kBlock, 1);  // already held: nothing more is taken
    EXPECT_EQ(BulletMemory::GetCounts().fromSystem, before.fromSystem);
}

class BulletMemoryPhysicsTest : public ::testing::Test, public PhysicsFixture {
protected:
    // A car of two boxes (a body over a compound, as the game's cars are built).
    engine::Object& Car(const std::string& name, Vector3 position, bool kinematic) {
        engine::Object& car = world.CreateObject(name);
        car.GetTransform().SetPosition(position);
        car.AddComponent<physics_test::Recorder>();
        Body(car, {}, kinematic);
        for (const float dz : {-1.0f, 1.0f}) {
            engine::Object& part = world.CreateObject(name + "_part", &car);
            part.GetTransform().SetLocalPosition({0, 0, dz});
            part.AddComponent<engine::BoxCollider>(Vector3{1.8f, 1.0f, 1.9f});
        }
        return car;
    }
};

TEST_F(BulletMemoryPhysicsTest, APooledCarComingBackAgainAndAgainTakesNoNewMemoryAndStillCollides) {
    ASSERT_TRUE(BulletMemory::Installed());
    engine::Object& parked = Car("parked", {0, 0, 10}, true);
    engine::Object& car = Car("car", {0, 0, 0}, false);
    auto& body = *car.GetComponent<engine::Rigidbody>();
    const auto cycle = [&] {
        car.GetTransform().SetPosition({0, 0, 0});
        body.SetVelocity({0, 0, 20});
        car.SetActive(true);
        Steps(25);  // drives into the parked car: the pair forms, touches and goes
        car.SetActive(false);  // back to its pool
        Steps(1);
    };
    cycle();
    cycle();
    const BulletMemory::Counts warm = BulletMemory::GetCounts();
    const int hitsBefore = Rec(parked).Count("CollisionEnter");
    for (int i = 0; i < 5; ++i) {
        cycle();
    }
    const BulletMemory::Counts after = BulletMemory::GetCounts();
    EXPECT_EQ(after.fromSystem, warm.fromSystem);
    EXPECT_GT(after.reused, warm.reused);  // the records and Bullet's objects were built again, from kept blocks
    EXPECT_EQ(after.live, warm.live);
    EXPECT_EQ(Rec(parked).Count("CollisionEnter") - hitsBefore, 5);
}

// The scene reserves what a busy road keeps in use, so cars of two boxes coming, touching each other and
// passing trigger gates take nothing from the heap after the scene was made, even the first time.
TEST_F(BulletMemoryPhysicsTest, ABusyRoadTakesNothingFromTheHeapOnceTheSceneIsMade) {
    ASSERT_NE(engine::Physics::Current(), nullptr);
    const BulletMemory::Counts made = BulletMemory::GetCounts();
    for (int i = 0; i < 24; ++i) {
        const float lane = static_cast<float>(i % 4) * 2.5f;
        engine::Object& car = Car("car" + std::to_string(i), {lane, 0, static_cast<float>(i / 4) * 5.0f}, false);
        // Each row is slower than the one behind it: cars of a lane close up and push each other.
        car.GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, static_cast<float>(22 - 2 * (i / 4))});
    }
    for (int i = 0; i < 6; ++i) {
        Box("gate" + std::to_string(i), {4, 0, 15.0f + 10.0f * static_cast<float>(i)}, {20, 2, 1});
        Col(*world.Find("gate" + std::to_string(i))).SetIsTrigger(true);
    }
    Steps(100);
    EXPECT_EQ(BulletMemory::GetCounts().fromSystem, made.fromSystem);
    EXPECT_GT(Rec(*world.Find("gate0")).Count("TriggerEnter"), 0);
    EXPECT_GT(Rec(*world.Find("car0")).Count("CollisionEnter"), 0);
}

}  // namespace
