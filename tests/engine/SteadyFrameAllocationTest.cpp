#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/render/DrawInterpolation.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/World.h"
#include "tests/support/TestFolder.h"

// What a steady frame may not do: allocate. The program's plain operator new is counted here (the C++
// runtime's own calls included); the address sanitizer keeps its own operator new, so under it nothing is
// counted and the checks of a count are left out (the behaviour is still checked).
#if !defined(__SANITIZE_ADDRESS__)
// The replacements pair operator new with malloc and delete with free, which the compiler cannot tell.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<std::uint64_t> newCalls{0};
}  // namespace

void* operator new(std::size_t size) {
    newCalls.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size != 0 ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {
constexpr bool kCounted = true;
std::uint64_t NewCalls() { return newCalls.load(std::memory_order_relaxed); }
}  // namespace
#else
namespace {
constexpr bool kCounted = false;
std::uint64_t NewCalls() { return 0; }
}  // namespace
#endif

namespace {

class Part : public engine::Component {};
class Other : public engine::Component {};

// A component of a parked hierarchy: counts its hooks (no storage of its own, so only the engine allocates).
struct Hooks {
    int awakes = 0;
    int starts = 0;
    int updates = 0;
};
Hooks parked;

class Parked : public engine::Component {
public:
    void Awake() override { ++parked.awakes; }
    void Start() override { ++parked.starts; }
    void Update() override { ++parked.updates; }
    void LateUpdate() override {}
};

// Hands a parked hierarchy out from its update, as a spawner hands out a pooled car in the frame.
class HandOut : public engine::Component {
public:
    void Update() override {
        if (engine::Object* o = target.Get()) {
            o->SetActive(true);
            target.Reset();
        }
    }
    engine::Handle<engine::Object> target;
};

class SteadyFrameAllocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        parked = {};
        world.GetTime().UseManualSource();
        world.GetTime().SetFixedDeltaTime(0.0f);
    }

    // An inactive root with children three deep, each with many parked components: more than the update
    // lists held before it was made.
    engine::Object& MakeParkedHierarchy(const char* name) {
        engine::Object& root = world.CreateObject(name);
        root.SetActive(false);
        engine::Object* parent = &root;
        for (int depth = 0; depth < 3; ++depth) {
            engine::Object& child = world.CreateObject("child", parent);
            for (int i = 0; i < 40; ++i) {
                child.AddComponent<Parked>();
            }
            parent = &child;
        }
        return root;
    }

    engine::World world;
};

// The fill form empties the caller's buffer and lists the object's components of the type in order, the
// same as the returning form; once the buffer has its size, asking again allocates nothing.
TEST_F(SteadyFrameAllocationTest, GetComponentsFillsTheCallersBufferAndKeepsIt) {
    engine::Object& car = world.CreateObject("car");
    Part& first = car.AddComponent<Part>();
    car.AddComponent<Other>();
    Part& second = car.AddComponent<Part>();
    std::vector<Part*> buffer{nullptr, nullptr, nullptr};  // what an earlier call left
    car.GetComponents(buffer);
    EXPECT_EQ(buffer, (std::vector<Part*>{&first, &second}));
    const std::uint64_t before = NewCalls();
    car.GetComponents(buffer);
    const std::uint64_t made = NewCalls() - before;
    EXPECT_EQ(buffer, (std::vector<Part*>{&first, &second})) << "filled afresh, not appended to";
    if (kCounted) {
        EXPECT_EQ(made, 0u);
    }
    EXPECT_EQ(car.GetComponents<Part>(), buffer);
    world.DestroyImmediate(second);
    car.GetComponents(buffer);
    EXPECT_EQ(buffer, (std::vector<Part*>{&first}));
    std::vector<Other*> none{nullptr};
    world.CreateObject("bare").GetComponents(none);
    EXPECT_TRUE(none.empty());
}

// A parked hierarchy runs none of its hooks; handed out during the frame's updates, its components wake at
// once and start and update from the next frame, and neither frame allocates: the update lists and the
// wake and start buffers kept room for them from when they were attached.
TEST_F(SteadyFrameAllocationTest, ParkedComponentsWokenInTheFrameAllocateNothing) {
    HandOut& spawner = world.CreateObject("spawner").AddComponent<HandOut>();
    // The same shape handed out once first, so the engine's per-depth snapshots have their sizes.
    engine::Object& warm = MakeParkedHierarchy("warm");
    engine::Object& pooled = MakeParkedHierarchy("pooled");
    spawner.target = warm.GetHandle();
    for (int i = 0; i < 3; ++i) {
        world.Step();
    }
    ASSERT_EQ(parked.starts, 120);
    parked = {};
    std::uint64_t before = NewCalls();
    world.Step();
    world.Step();
    ASSERT_EQ(NewCalls() - before, 0u) << "a frame with nothing handed out allocates nothing";
    EXPECT_EQ(parked.awakes, 0) << "parked components do not wake";
    EXPECT_EQ(parked.starts, 0);
    EXPECT_EQ(parked.updates, 240) << "only the warm hierarchy's components update";

    parked = {};
    spawner.target = pooled.GetHandle();
    before = NewCalls();
    world.Step();
    const std::uint64_t handOutFrame = NewCalls() - before;
    EXPECT_EQ(parked.awakes, 120);
    EXPECT_EQ(parked.starts, 0) << "woken during the updates: they start next frame";
    before = NewCalls();
    world.Step();
    const std::uint64_t nextFrame = NewCalls() - before;
    EXPECT_EQ(parked.starts, 120);
    EXPECT_EQ(parked.updates, 120 * 2 + 120);  // the warm ones both frames, the woken ones the second
    if (kCounted) {
        EXPECT_EQ(handOutFrame, 0u);
        EXPECT_EQ(nextFrame, 0u);
    }
}

// Room kept ahead (a body does it when it wakes) lets that many transforms be listed, as parked bodies are
// when they are handed out, without an allocation; listing still works past it.
TEST_F(SteadyFrameAllocationTest, DrawInterpolationListsIntoTheRoomKeptForIt) {
    engine::DrawInterpolation& interpolation = world.Service<engine::DrawInterpolation>();
    std::vector<engine::Object*> bodies;
    for (int i = 0; i < 40; ++i) {
        bodies.push_back(&world.CreateObject("body"));
        interpolation.KeepRoom();
    }
    const std::uint64_t before = NewCalls();
    for (engine::Object* o : bodies) {
        interpolation.Add(o->GetTransform());
    }
    const std::uint64_t made = NewCalls() - before;
    if (kCounted) {
        EXPECT_EQ(made, 0u);
    }
    for (engine::Object* o : bodies) {
        EXPECT_TRUE(interpolation.Contains(o->GetTransform()));
    }
    engine::Object& beyond = world.CreateObject("beyond");
    for (int i = 0; i < 40; ++i) {
        interpolation.ReleaseRoom();
    }
    interpolation.Add(beyond.GetTransform());
    EXPECT_TRUE(interpolation.Contains(beyond.GetTransform()));
    EXPECT_TRUE(interpolation.Contains(bodies.front()->GetTransform()));
}

// Children attached up to the room a parent keeps (effects hung under a car) cost no allocation.
TEST_F(SteadyFrameAllocationTest, ReservedChildrenAttachWithoutAllocating) {
    engine::Object& car = world.CreateObject("car");
    car.ReserveChildren(6);
    std::vector<engine::Object*> effects;
    for (int i = 0; i < 6; ++i) {
        effects.push_back(&world.CreateObject("effect"));
    }
    const std::uint64_t before = NewCalls();
    for (engine::Object* e : effects) {
        e->SetParent(&car);
    }
    const std::uint64_t made = NewCalls() - before;
    ASSERT_EQ(car.ChildCount(), 6u);
    for (std::size_t i = 0; i < effects.size(); ++i) {
        EXPECT_EQ(&car.Child(i), effects[i]);
    }
    if (kCounted) {
        EXPECT_EQ(made, 0u);
    }
}

// A key written for the first time while the game runs (a counter's first change in a race) takes one of
// the entries the store made when it was opened; each kind of value reads back as written.
TEST(SteadyFramePreferences, FirstWritesOfNewKeysTakeSpareEntries) {
    engine::Preferences store(TestFolder("korvane-prefs-") / "prefs.json");  // no file: an empty store
    const std::string count(16, 'c');
    const std::string ratio(16, 'r');
    const std::string name(32, 'n');
    const std::string text(40, 't');
    const std::uint64_t before = NewCalls();
    store.SetInt(count, 7);
    store.SetFloat(ratio, 0.5f);
    store.SetString(name, text);
    const std::uint64_t made = NewCalls() - before;
    if (kCounted) {
        EXPECT_EQ(made, 0u);
    }
    EXPECT_EQ(store.GetInt(count), 7);
    EXPECT_EQ(store.GetFloat(ratio), 0.5f);
    EXPECT_EQ(store.GetString(name), text);
    for (int i = 0; i < 20; ++i) {  // past the spare entries, and a key longer than their room
        store.SetInt(std::string(1, static_cast<char>('a' + i)), i);
    }
    const std::string longKey(100, 'k');
    store.SetString(longKey, text);
    EXPECT_EQ(store.GetInt("t"), 19);
    EXPECT_EQ(store.GetString(longKey), text);
    EXPECT_EQ(store.GetInt(count), 7);
}

}  // namespace
