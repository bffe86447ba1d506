#include <gtest/gtest.h>

#include "core/Pool.h"
#include "core/PoolCollection.h"
#include "core/PooledComponent.h"

#include "engine/platform/Log.h"
#include "engine/scene/World.h"

#include <set>
#include <string>
#include <vector>

namespace {

using XOL::Pool::Pool;
using XOL::Pool::PoolCollection;

// Records its pool hooks, so the order of activation, hooks and flags can be checked.
class Flyer final : public XOL::Pool::PooledComponent<Flyer> {
public:
    void OnInstantiation() override { Note("made"); }
    void OnRequested() override { Note(GetObject().ActiveSelf() ? "requested(active)" : "requested(inactive)"); }
    void OnFreed() override { Note(GetObject().ActiveSelf() ? "freed(active)" : "freed(inactive)"); }
    std::vector<std::string> notes;

private:
    void Note(const char* what) { notes.emplace_back(what); }
};

// A second class, so tests of the growth settings (common to every pool of one class) leave Flyer's alone.
class Spark final : public XOL::Pool::PooledComponent<Spark> {};

class PoolTest : public ::testing::Test {
protected:
    PoolTest() {
        world.GetTime().UseManualSource();
        engine::Log::SetEcho(false);
    }
    ~PoolTest() override { engine::Log::SetEcho(true); }

    /// A template object with a child, inactive, so it is only ever copied.
    template <class T = Flyer>
    T& MakeTemplate(const std::string& name) {
        engine::Object& o = world.CreateObject(name);
        world.CreateObject("glow", &o);
        o.SetActive(false);
        return o.AddComponent<T>();
    }

    static std::set<std::uint32_t> Ids(const XOL::Core::IntrusiveList<Flyer>& list) {
        std::set<std::uint32_t> ids;
        for (const Flyer* f = list.Head(); f != nullptr; f = f->Next()) {
            ids.insert(f->InstanceID());
        }
        return ids;
    }

    engine::World world;
};

TEST_F(PoolTest, PoolOfFiveGrowsToEighteenOnTheSixthGetAndHandsOutTheNewest) {
    Flyer& original = MakeTemplate("flyer");
    Pool<Flyer> pool(&original, true, 5);
    EXPECT_EQ(pool.Capacity(), 5);
    EXPECT_EQ(Ids(*pool.FreeList()), (std::set<std::uint32_t>{0, 1, 2, 3, 4}));
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(pool.Get(), nullptr);
    }
    Flyer* sixth = pool.Get();
    ASSERT_NE(sixth, nullptr);
    EXPECT_EQ(pool.Capacity(), 18);
    EXPECT_EQ(sixth->InstanceID(), 17u);  // the last one made
    EXPECT_EQ(pool.UsedList()->Size(), 6);
    EXPECT_EQ(pool.FreeList()->Size(), 12);
    // Copies of the whole template, each made once and handed out active.
    EXPECT_NE(sixth->GetObject().Find("glow"), nullptr);
    EXPECT_EQ(sixth->notes, (std::vector<std::string>{"made", "requested(active)"}));
    EXPECT_TRUE(sixth->IsUsed());
    EXPECT_TRUE(sixth->GetObject().ActiveInHierarchy());
    EXPECT_EQ(sixth->Pool(), pool);
    EXPECT_TRUE(original.notes.empty());  // the template itself is never an instance
}

TEST_F(PoolTest, FreeGivesBackAndTheLastFreedIsTheNextHandedOut) {
    Flyer& original = MakeTemplate("flyer");
    Pool<Flyer> pool(&original, true, 3);
    Flyer* a = pool.Get();
    Flyer* b = pool.Get();
    ASSERT_TRUE(a != nullptr && b != nullptr);
    pool.Free(*a);
    EXPECT_FALSE(a->IsUsed());
    EXPECT_FALSE(a->GetObject().ActiveSelf());
    EXPECT_EQ(a->notes.back(), "freed(active)");  // told before it goes dark
    pool.Free(*a);  // twice: the lists stay sound
    EXPECT_EQ(pool.FreeList()->Size(), 2);
    EXPECT_EQ(pool.UsedList()->Size(), 1);
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(pool.Capacity(), 3);
}

TEST_F(PoolTest, LiveOriginalBecomesTheFirstInstance) {
    engine::Object& o = world.CreateObject("live");
    Flyer& live = o.AddComponent<Flyer>();
    Pool<Flyer> pool(&live, false);
    EXPECT_EQ(pool.Capacity(), 1);
    EXPECT_FALSE(o.ActiveSelf());
    EXPECT_EQ(live.notes, (std::vector<std::string>{"made"}));
    EXPECT_EQ(pool.Get(), &live);
    EXPECT_TRUE(o.ActiveSelf());
    EXPECT_EQ(pool.Capacity(), 1);  // it was free, so nothing grew
}

TEST_F(PoolTest, CapacityRaisesByMakingAndLowersByDestroyingFreeInstancesOnly) {
    Flyer& original = MakeTemplate("flyer");
    Pool<Flyer> pool(&original, true, 2);
    Flyer* used = pool.Get();
    pool.SetCapacity(6);
    EXPECT_EQ(pool.Capacity(), 6);
    EXPECT_EQ(pool.FreeList()->Size(), 5);
    pool.SetCapacity(0);
    EXPECT_EQ(pool.Capacity(), 1);  // the handed-out one stays
    EXPECT_EQ(pool.UsedList()->Head(), used);
    world.Step();  // destroyed ones go at the end of the frame
    std::size_t copies = 0;
    world.ForEachObject([&](engine::Object& o) { copies += o.Name() == "flyer" ? 1 : 0; }, true);
    EXPECT_EQ(copies, 2u);  // the template and the used instance
}

TEST_F(PoolTest, DestroyKeepsHandedOutInstancesAliveAndAGameDestroyedInstanceLeavesItsList) {
    Flyer& original = MakeTemplate("flyer");
    Pool<Flyer> pool(&original, true, 3);
    Flyer* kept = pool.Get();
    Flyer* doomed = pool.Get();
    const auto keptHandle = kept->HandleAs<Flyer>();
    world.DestroyImmediate(doomed->GetObject());
    EXPECT_EQ(pool.Capacity(), 2);
    EXPECT_EQ(pool.UsedList()->Size(), 1);

    pool.Destroy();
    EXPECT_TRUE(pool.IsNull());
    EXPECT_EQ(pool.Capacity(), 0);
    EXPECT_EQ(pool.FreeList(), nullptr);
    EXPECT_EQ(pool.Get(), nullptr);
    world.Step();
    ASSERT_TRUE(keptHandle.Alive());
    pool.Free(*kept);  // a straggler given back to a destroyed pool is only put away
    EXPECT_FALSE(kept->GetObject().ActiveSelf());
    EXPECT_EQ(kept->Previous(), nullptr);
    EXPECT_EQ(kept->Next(), nullptr);
}

// The last reference to a pool may be the one inside an instance that is being destroyed: the pool's lists
// then go while that instance and others are still linked in them.
TEST_F(PoolTest, PoolHeldOnlyByItsInstancesGoesAwayWithThem) {
    Flyer& original = MakeTemplate("flyer");
    std::vector<engine::Handle<engine::Object>> objects;
    {
        Pool<Flyer> pool(&original, true, 3);
        objects.push_back(pool.Get()->GetObject().GetHandle());
        objects.push_back(pool.Get()->GetObject().GetHandle());
    }
    for (const auto& h : objects) {
        world.DestroyImmediate(*h.Get());
    }
    world.Step();
}

TEST_F(PoolTest, GrowthSettingsAreClampedAndRoundHalvesToEven) {
    struct Case {
        std::int32_t minimumGrowth;
        float growFactor;
        std::int32_t capacity;
        std::int32_t grown;
    };
    const Case cases[] = {
        {8, 2.0f, 0, 8},      // the initial settings: an empty pool grows to 8
        {8, 2.0f, 5, 18},
        {0, 1.5f, 1, 2},      // 1.5 rounds to 2
        {0, 1.5f, 3, 4},      // 4.5 rounds to 4
        {0, 1.5f, 5, 8},      // 7.5 rounds to 8
        {0, 1.5f, 0, 1},      // nothing to grow from: still one more, or Get could never hand one out
        {-3, 1.0f, 4, 5},     // with a factor of 1 the minimum is at least 1
        {2, 0.5f, 4, 6},      // the factor is at least 1
    };
    Spark& original = MakeTemplate<Spark>("spark");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimumGrowth << " + " << c.growFactor << " x " << c.capacity);
        Pool<Spark>::SetGrowFactor(c.growFactor);
        Pool<Spark>::SetMinimumGrowth(c.minimumGrowth);
        Pool<Spark> pool(&original, true, c.capacity);
        for (std::int32_t i = 0; i <= c.capacity; ++i) {
            ASSERT_NE(pool.Get(), nullptr);
        }
        EXPECT_EQ(pool.Capacity(), c.grown);
        pool.Destroy();
    }
    Pool<Spark>::SetGrowFactor(2.0f);
    Pool<Spark>::SetMinimumGrowth(8);
    EXPECT_EQ(Pool<Flyer>::MinimumGrowth(), 8);  // each class has its own settings
}

TEST_F(PoolTest, CollectionHandsOutByIdNameOrInstanceAndMarksWhatItHandedOut) {
    PoolCollection<Flyer> flyers;
    EXPECT_TRUE(flyers.IsNull());
    flyers.Initialize();
    Flyer& coin = MakeTemplate("CoinFlyer");
    Flyer& gem = MakeTemplate("GemFlyer");
    EXPECT_EQ(flyers.RegisterTemplate(coin, 2), 0);
    EXPECT_EQ(flyers.RegisterTemplate(gem), 1);
    EXPECT_EQ(flyers.GetOriginalID("GemFlyer"), 1);
    EXPECT_EQ(flyers.GetOriginalID("Missing"), -1);
    EXPECT_EQ(flyers.Instantiate("Missing"), nullptr);
    EXPECT_EQ(flyers.Instantiate(99), nullptr);
    EXPECT_EQ(flyers.GetActiveList(99), nullptr);

    Flyer* byName = flyers.Instantiate("CoinFlyer");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->OriginalID(), 0);
    EXPECT_EQ(byName->PoolCollection(), flyers);
    Flyer* byInstance = flyers.Instantiate(*byName);
    Flyer* byId = flyers.Instantiate(1);
    ASSERT_TRUE(byInstance != nullptr && byId != nullptr);
    EXPECT_EQ(flyers.GetActiveList(coin)->Size(), 2);
    EXPECT_EQ(flyers.GetInactiveList("CoinFlyer")->Size(), 0);
    EXPECT_EQ(flyers.GetActiveList(1)->Head(), byId);

    std::multiset<std::int32_t> walked;
    for (auto e = flyers.GetEnumerator(); e.MoveNext();) {
        walked.insert(e.Current()->OriginalID());
    }
    EXPECT_EQ(walked, (std::multiset<std::int32_t>{0, 0, 1}));

    EXPECT_TRUE(flyers.Free(*byName));
    EXPECT_EQ(flyers.GetInactiveList(0)->Size(), 1);
    Flyer& stray = world.CreateObject("stray").AddComponent<Flyer>();
    EXPECT_FALSE(flyers.Free(stray));
}

TEST_F(PoolTest, CollectionReusesReleasedIdsAndRefusesASecondTemplateOfOneName) {
    PoolCollection<Flyer> flyers;
    flyers.Initialize();
    std::vector<Flyer*> templates;
    for (int i = 0; i < 20; ++i) {  // beyond the first 16 slots
        templates.push_back(&MakeTemplate("t" + std::to_string(i)));
        ASSERT_EQ(flyers.RegisterTemplate(*templates.back(), 1), i);
    }
    ASSERT_NE(flyers.Instantiate(19), nullptr);

    Flyer* handedOut = flyers.Instantiate(3);
    flyers.Unregister(3);
    EXPECT_EQ(flyers.GetOriginalID("t3"), -1);
    EXPECT_EQ(flyers.Instantiate(3), nullptr);
    EXPECT_TRUE(handedOut->GetObject().ActiveSelf());  // what was handed out stays its holder's
    EXPECT_EQ(flyers.RegisterTemplate(MakeTemplate("fresh")), 3);
    EXPECT_EQ(flyers.GetOriginalID("fresh"), 3);

    engine::LogCapture log;
    EXPECT_EQ(flyers.RegisterTemplate(MakeTemplate("t5")), -1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "t5"));
    EXPECT_EQ(flyers.GetOriginalID("t5"), 5);  // the first one stays
    EXPECT_EQ(flyers.RegisterTemplate(MakeTemplate("next")), 20);  // the refused one used up no id
}

}  // namespace
