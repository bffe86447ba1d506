/*
 * Checks a pool that builds scene objects from a list of entries, lends them out by kind, takes
 * them back and grows when it runs dry. The fixture registers small templates, puts the pool on a
 * kept object and gathers the messages sent on a return in one shared list. Tests that need
 * objects set poolList and call AddNewItems, which builds the pools; an object is then requested,
 * used and given back by NotifyDestroyingParent. Effects also go back on their own after a time,
 * which the tests measure by stepping a manual clock.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/World.h"
#include "race/spawning/AdditionalPoolElements.h"
#include "race/objects/EffectBehaviour.h"
#include "race/spawning/KorvaneObjectsPool.h"

namespace {

using Kind = KorvaneObjectsPool::ObjectType;
using engine::Object;
using engine::Vector3;

// Shared by all Hearer components, which the templates create without access to the fixture. The
// fixture's constructor clears it, so no test sees the messages of the one before.
std::vector<std::string> heard;

// Stands in for the opponent car's reset and the spawner's truck count.
class Hearer : public engine::Component {
public:
    // The object's name is part of the entry, so a test can tell which vehicle was reset.
    // TruckRemoved is recorded bare and shows just that it came, and when.
    void OnResetVehicle() { heard.push_back(GetObject().Name() + ":OnResetVehicle"); }
    void TruckRemoved() { heard.push_back("TruckRemoved"); }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnResetVehicle", &Hearer::OnResetVehicle>,
                                                      engine::Answer<"TruckRemoved", &Hearer::TruckRemoved>>{};
};

class KorvaneObjectsPoolTest : public ::testing::Test {
protected:
    KorvaneObjectsPoolTest() {
        heard.clear();
        engine::Log::SetEcho(false);
        // The clock moves by what a test passes to Step, so an effect's lifetime can be checked to
        // a tenth of a second.
        world.GetTime().UseManualSource();
        world.GetTime().SetFixedDeltaTime(0.0f);
        // Each template has a child, so the whole hierarchy's active flags can be checked.
        for (const char* name : {"car_a", "car_b", "car_c", "truck", "coin", "smoke", "blast", "wreck", "rail"}) {
            // The Hearer sits on the root and not on the child, so one message to a pooled object
            // makes one entry in the list.
            world.RegisterTemplate(name, [](engine::World& w, Object& root) {
                w.CreateObject("lights", &root);
                root.AddComponent<Hearer>();
            });
        }
        // The one template with particles: a single burst of 1 s that does not loop. It has no
        // Hearer and no child, and it lets the timed return be compared with that of effects
        // without particles.
        world.RegisterTemplate("sparks", [](engine::World&, Object& root) {
            engine::ParticleSystemSettings s;
            s.duration = 1.0f;
            s.loop = false;
            root.AddComponent<engine::ParticleSystem>(s);
        });
        Object& managers = world.CreateObject("GameplayManagers");
        managers.SetTag("GameplayManagers");
        // The pool's own object listens too, since the spawner it stands in for would hear of
        // removed trucks there.
        managers.AddComponent<Hearer>();
        pools = &managers.AddComponent<KorvaneObjectsPool>();
        world.KeepAcrossLoads(managers);  // as under the kept level root
    }
    // Turns the log echo, which the constructor switched off, back on for the tests that follow.
    ~KorvaneObjectsPoolTest() override { engine::Log::SetEcho(true); }

    // Builds one pool entry. The quantity holds for each template and not for the whole kind:
    // three car templates with quantity 2 make six cars. A template name must have been registered
    // in the constructor, as the lookup is dereferenced at once.
    KorvaneObjectsPool::PoolData Entry(Kind kind, std::vector<const char*> templates, int quantity) {
        KorvaneObjectsPool::PoolData d;
        d.objType = kind;
        for (const char* t : templates) {
            d.templates.push_back(world.Template(t)->GetHandle());
        }
        d.quantity = quantity;
        return d;
    }

    /// The base list of the main scene and Europe's extra entries, as the race builds them.
    void BuildEurope() {
        // The base list has to be in place before AddNewItems, because that call builds the base
        // kinds together with the extras. Checkpoint has a template but quantity 0, which leaves
        // it with nothing to hand out.
        pools->poolList = {Entry(Kind::TrafficVehicle, {"car_a", "car_b", "car_c"}, 2),
                           Entry(Kind::TruckNormal, {"truck"}, 1),
                           Entry(Kind::BonusMoney, {"coin"}, 3),
                           Entry(Kind::Smoke, {"smoke"}, 2),
                           Entry(Kind::CarExplosion, {"wreck"}, 1),
                           Entry(Kind::Checkpoint, {"rail"}, 0)};
        pools->AddNewItems({Entry(Kind::StartGuardRail, {"rail"}, 2)});
    }

    // Compares each object's own flag and stops at the first one that differs. ActiveInHierarchy
    // would not do here: under an inactive root it reads false for the children whatever their own
    // flags say.
    static bool WholeHierarchyActive(const Object& o, bool active) {
        if (o.ActiveSelf() != active) {
            return false;
        }
        for (std::size_t i = 0; i < o.ChildCount(); ++i) {
            if (!WholeHierarchyActive(o.Child(i), active)) {
                return false;
            }
        }
        return true;
    }

    // Looks at the roots of the kept scene alone, so an object lent out under a parent is not
    // listed. Objects already marked for destruction are left out. The prefix is matched as plain
    // text, so one kind's name also finds a longer name that begins with it, and equal names count
    // once because the result is a set.
    std::set<std::string> NamesInKeptScene(std::string_view prefix) const {
        std::set<std::string> names;
        const engine::Scene& kept = world.KeptScene();
        for (std::size_t i = 0; i < kept.RootCount(); ++i) {
            const Object& o = kept.Root(i);
            if (o.Name().starts_with(prefix) && !o.IsBeingDestroyed()) {
                names.insert(o.Name());
            }
        }
        return names;
    }

    engine::World world;
    // Not owned here: the component belongs to the managers object, which lives in the world.
    KorvaneObjectsPool* pools = nullptr;
};

TEST_F(KorvaneObjectsPoolTest, KindsAndTheirClassifications) {
    EXPECT_EQ(KorvaneObjectsPool::NameOf(Kind::BonusTurbo), "BonusTurbo");
    EXPECT_EQ(KorvaneObjectsPool::NameOf(Kind::CarExplosion), "CarExplosion");
    EXPECT_EQ(KorvaneObjectsPool::NameOf(Kind::WoodHitFx), "WoodHitFx");
    EXPECT_EQ(KorvaneObjectsPool::NameOf(Kind::None), "None");
    // Count is an end marker and not a kind, so it gets the same name as None.
    EXPECT_EQ(KorvaneObjectsPool::NameOf(Kind::Count), "None");
    std::set<int> trucks;
    std::set<int> bonuses;
    std::set<int> effects;
    std::set<int> vehicles;
    // Starts below the smallest expected value and ends past the largest, 40, so a check that also
    // accepts a value outside its range fails.
    for (int k = -1; k <= 41; ++k) {
        const auto kind = static_cast<Kind>(k);
        if (KorvaneObjectsPool::IsATruck(kind)) trucks.insert(k);
        if (KorvaneObjectsPool::IsABonus(kind)) bonuses.insert(k);
        if (KorvaneObjectsPool::IsAnEffect(kind)) effects.insert(k);
        if (KorvaneObjectsPool::IsAVehicle(kind)) vehicles.insert(k);
    }
    EXPECT_EQ(trucks, (std::set<int>{11, 12, 13}));
    EXPECT_EQ(bonuses, (std::set<int>{0, 1, 2, 3, 4, 14}));
    EXPECT_EQ(effects, (std::set<int>{6, 7, 8, 19, 32, 40}));
    // The trucks 11, 12 and 13 count as vehicles as well. Bonuses, effects and vehicles share no
    // value.
    EXPECT_EQ(vehicles, (std::set<int>{5, 11, 12, 13, 18, 33}));
}

// An object's name is its kind, a running number within that kind, and the index of its template.
// TrafficVehicle_3_1 is therefore the fourth car and comes from the second template, car_b.
TEST_F(KorvaneObjectsPoolTest, BuildingMakesEveryObjectNamedKeptAndDeactivated) {
    BuildEurope();
    // Each template's objects in order, counted per kind.
    EXPECT_EQ(NamesInKeptScene("TrafficVehicle"),
              (std::set<std::string>{"TrafficVehicle_0_0", "TrafficVehicle_1_0", "TrafficVehicle_2_1",
                                     "TrafficVehicle_3_1", "TrafficVehicle_4_2", "TrafficVehicle_5_2"}));
    // The running number starts again at 0 for this kind, even though the extras are built in the
    // same call as the cars.
    EXPECT_EQ(NamesInKeptScene("StartGuardRail"), (std::set<std::string>{"StartGuardRail_0_0", "StartGuardRail_1_0"}));
    EXPECT_EQ(pools->InstancesCount(Kind::TrafficVehicle), 6);
    const Pool* traffic = pools->GetPool(Kind::TrafficVehicle);
    ASSERT_NE(traffic, nullptr);
    // A freshly built object is free, inactive down to its children, and at the origin.
    for (const auto& entry : traffic->Objects()) {
        const Object* o = entry.Object();
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(entry.isFree);
        EXPECT_TRUE(WholeHierarchyActive(*o, false));
        EXPECT_EQ(o->GetTransform().Position(), Vector3::Zero());
    }
    // Effects carry their kind, so they can go back on their own.
    const Object* smoke = pools->GetPool(Kind::Smoke)->Objects()[0].Object();
    // The smoke template has no EffectBehaviour, so the pool must have added it while building and
    // filled in the kind. The traffic car below gets none.
    ASSERT_NE(smoke->GetComponent<EffectBehaviour>(), nullptr);
    EXPECT_EQ(smoke->GetComponent<EffectBehaviour>()->effectType, Kind::Smoke);
    EXPECT_EQ(pools->GetPool(Kind::TrafficVehicle)->Objects()[0].Object()->GetComponent<EffectBehaviour>(), nullptr);

    // Survive a scene load.
    world.RegisterScene("other", [](engine::World&, engine::Scene&) {});
    // Replacing the scene must leave the pooled objects alone, since they are roots of the kept
    // scene.
    world.LoadScene("other");
    world.Step();
    EXPECT_EQ(NamesInKeptScene("TrafficVehicle").size(), 6u);

    EXPECT_EQ(pools->TemplatesCount(Kind::TrafficVehicle), 3);
    EXPECT_EQ(pools->GetTemplate(Kind::TrafficVehicle, 2), world.Template("car_c"));
    // One past the last template, index 2, gives null and not an error.
    EXPECT_EQ(pools->GetTemplate(Kind::TrafficVehicle, 3), nullptr);
    EXPECT_FALSE(pools->HasTemplates(Kind::Police));
    EXPECT_EQ(pools->TemplatesCount(Kind::Police), 0);
}

TEST_F(KorvaneObjectsPoolTest, KindsWithoutAPoolGiveNothing) {
    BuildEurope();
    engine::LogCapture log;
    EXPECT_EQ(pools->RequestObject(Kind::Police), nullptr);      // no entry
    EXPECT_EQ(pools->RequestObject(Kind::Checkpoint), nullptr);  // quantity 0
    // Values that stand for no kind are answered with null as well, so the caller has to check the
    // result before using it.
    EXPECT_EQ(pools->GetUnusedObject(Kind::None), nullptr);
    EXPECT_EQ(pools->GetUnusedObject(Kind::Count), nullptr);
    Object& somewhere = world.CreateObject("somewhere");
    // An effect without a pool is skipped silently, as the error count below shows. Giving an
    // object back to a kind without a pool does log an error.
    pools->RequestEffect(somewhere.GetTransform(), {}, Kind::Explosion, false);
    pools->RequestEffectInPoint({1, 2, 3}, {}, Kind::Sparks);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(KorvaneObjectsPoolTest, ADryPoolGrowsByOneObjectAndKeepsIt) {
    BuildEurope();
    std::set<Object*> handed;
    // Three requests take the whole coin pool, so the next one has to make it grow.
    for (int i = 0; i < 3; ++i) {
        Object* coin = pools->RequestObject(Kind::BonusMoney);
        ASSERT_NE(coin, nullptr);
        EXPECT_TRUE(WholeHierarchyActive(*coin, true));
        handed.insert(coin);
    }
    EXPECT_EQ(handed.size(), 3u);
    engine::LogCapture log;
    Object* grown = pools->RequestObject(Kind::BonusMoney);
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(log.Has("********************** POOL LIMIT REACHED FOR: BonusMoney. INCREASING POOL SIZE..."));
    // The running number goes on from the three coins already built, and the last figure is the
    // index of the coin template.
    EXPECT_EQ(grown->Name(), "BonusMoney_3_0");
    EXPECT_TRUE(WholeHierarchyActive(*grown, true));
    // The pool now holds four objects and none is free: the new one counts as lent out from the
    // start.
    EXPECT_EQ(pools->GetPool(Kind::BonusMoney)->Objects().size(), 4u);
    EXPECT_EQ(pools->GetPool(Kind::BonusMoney)->FreeCount(), 0);

    pools->NotifyDestroyingParent(*grown, Kind::BonusMoney);
    EXPECT_EQ(pools->GetPool(Kind::BonusMoney)->FreeCount(), 1);
    // The grown coin is the only free one, so this request has to return that same object.
    EXPECT_EQ(pools->RequestObject(Kind::BonusMoney), grown);  // kept, and handed out again

    // Grown traffic takes any of its models.
    std::set<std::string> models;
    // Sixty requests against six built cars: six come from the pool and 54 make it grow.
    for (int i = 0; i < 60; ++i) {
        Object* car = pools->RequestObject(Kind::TrafficVehicle);
        ASSERT_NE(car, nullptr);
        // Takes the name from its last underscore on, which is the template index.
        models.insert(car->Name().substr(car->Name().rfind('_')));
    }
    EXPECT_EQ(models, (std::set<std::string>{"_0", "_1", "_2"}));
}

TEST_F(KorvaneObjectsPoolTest, ReturningTellsVehiclesAndTrucksThenDetachesAndDeactivates) {
    BuildEurope();
    Object& block = world.CreateObject("Block");
    Object* truck = pools->RequestObject(Kind::TruckNormal);
    Object* car = pools->RequestObject(Kind::TrafficVehicle);
    Object* coin = pools->RequestObject(Kind::BonusMoney);
    ASSERT_TRUE(truck != nullptr && car != nullptr && coin != nullptr);
    for (Object* o : {truck, car, coin}) {
        o->SetParent(&block);
    }
    pools->NotifyDestroyingParent(*truck, Kind::TruckNormal);
    pools->NotifyDestroyingParent(*car, Kind::TrafficVehicle);
    pools->NotifyDestroyingParent(*coin, Kind::BonusMoney);
    // The truck is reset before its removal is reported. The car is reset without a report, and
    // the coin causes no message at all.
    EXPECT_EQ(heard, (std::vector<std::string>{truck->Name() + ":OnResetVehicle", "TruckRemoved",
                                               car->Name() + ":OnResetVehicle"}));
    // The objects have left the block, so whatever happens to it afterwards no longer touches
    // them.
    EXPECT_EQ(block.ChildCount(), 0u);
    for (Object* o : {truck, car, coin}) {
        EXPECT_EQ(o->Parent(), nullptr);
        EXPECT_TRUE(WholeHierarchyActive(*o, false));
    }
    EXPECT_EQ(pools->GetPool(Kind::TruckNormal)->FreeCount(), 1);

    // Under a kind without a pool nothing changes but the error.
    Object* again = pools->RequestObject(Kind::BonusMoney);
    again->SetParent(&block);
    engine::LogCapture log;
    // The kind passed in selects the pool, not the object itself. Police has no pool here, so the
    // coin stays where it is, still active and still lent out.
    pools->NotifyDestroyingParent(*again, Kind::Police);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ERROR - NO OBJECTS FOUND IN POOL"));
    EXPECT_EQ(again->Parent(), &block);
    EXPECT_TRUE(again->ActiveSelf());

    // An object the pool never handed out is still put away, and the pool's count stays.
    Object& stranger = world.CreateObject("stranger");
    // Read before the call: two of the three coins are free, because the one returned under the
    // wrong kind is still out.
    const int free = pools->GetPool(Kind::BonusMoney)->FreeCount();
    pools->NotifyDestroyingParent(stranger, Kind::BonusMoney);
    EXPECT_FALSE(stranger.ActiveSelf());
    EXPECT_EQ(pools->GetPool(Kind::BonusMoney)->FreeCount(), free);
}

TEST_F(KorvaneObjectsPoolTest, ExplosionsOfACarGoBackByTheirNames) {
    BuildEurope();
    Object& wreck = world.CreateObject("Car");
    Object* blast = pools->RequestObject(Kind::CarExplosion);
    Object* smoke = pools->RequestObject(Kind::Smoke);
    ASSERT_TRUE(blast != nullptr && smoke != nullptr);
    ASSERT_EQ(blast->Name(), "CarExplosion_0_0");
    ASSERT_EQ(smoke->Name().rfind("Smoke_", 0), 0u);
    // An ordinary part of the car, whose name belongs to no pooled effect, must survive the
    // clean-up.
    Object& wheel = world.CreateObject("Wheel", &wreck);
    blast->SetParent(&wreck);
    smoke->SetParent(&wreck);
    // Both effects are found among the car's children and detached, although each removal shortens
    // the list being searched.
    pools->NotifyDestroyingExplosion(&wreck);
    EXPECT_EQ(wreck.ChildCount(), 1u);
    EXPECT_EQ(&wreck.Child(0), &wheel);
    EXPECT_TRUE(wheel.ActiveSelf());
    EXPECT_FALSE(blast->ActiveSelf());
    EXPECT_FALSE(smoke->ActiveSelf());
    // One wreck and two smokes were built, so with these counts both pools are full again.
    EXPECT_EQ(pools->GetPool(Kind::CarExplosion)->FreeCount(), 1);
    EXPECT_EQ(pools->GetPool(Kind::Smoke)->FreeCount(), 2);

    // With no car: every used smoke goes back, wherever it is.
    Object* a = pools->RequestObject(Kind::Smoke);
    Object* b = pools->RequestObject(Kind::Smoke);
    // The two smokes are in different places: one hangs two levels below the car, the other was
    // never given a parent.
    a->SetParent(&wheel);
    // Null is a valid argument: the search then goes through the smoke pool instead of through a
    // car's children.
    pools->NotifyDestroyingExplosion(nullptr);
    EXPECT_EQ(pools->GetPool(Kind::Smoke)->FreeCount(), 2);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_EQ(a->Parent(), nullptr);
}

TEST_F(KorvaneObjectsPoolTest, ASecondEnvironmentReplacesTheFirstsExtrasAndRebuildsEveryPool) {
    BuildEurope();
    const Object* firstCar = pools->GetPool(Kind::TrafficVehicle)->Objects()[0].Object();
    // The handle is kept because it can still be asked whether its object lives. The plain pointer
    // must not be used once the object has been destroyed.
    const auto firstCarHandle = firstCar->GetHandle();
    pools->DestroyPoolElements();
    // The pool itself stays and is emptied at once. The old objects are checked for after the next
    // step.
    EXPECT_EQ(pools->GetPool(Kind::TrafficVehicle)->Objects().size(), 0u);
    pools->AddNewItems({Entry(Kind::EndGuardRail, {"rail"}, 1), Entry(Kind::RoadWork, {"rail"}, 2)});
    world.Step();
    EXPECT_FALSE(firstCarHandle.Alive());
    EXPECT_TRUE(NamesInKeptScene("StartGuardRail").empty());
    // The first environment's extra kind has lost its pool and its templates, while the base kinds
    // keep their entries.
    EXPECT_EQ(pools->GetPool(Kind::StartGuardRail), nullptr);
    EXPECT_EQ(pools->TemplatesCount(Kind::StartGuardRail), 0);
    EXPECT_EQ(NamesInKeptScene("EndGuardRail"), (std::set<std::string>{"EndGuardRail_0_0"}));
    EXPECT_EQ(NamesInKeptScene("RoadWork").size(), 2u);
    // The base kinds are made again, counted from 0.
    EXPECT_EQ(NamesInKeptScene("TrafficVehicle").size(), 6u);
    EXPECT_EQ(NamesInKeptScene("TrafficVehicle").count("TrafficVehicle_0_0"), 1u);
    // Six base entries and the two new extras. The first environment's entry is no longer counted.
    EXPECT_EQ(pools->poolList.size(), 8u);

    // Without the tear-down first, the replaced pools' objects still go rather than linger unreachable.
    pools->AddNewItems({});
    world.Step();
    EXPECT_EQ(NamesInKeptScene("TrafficVehicle").size(), 6u);
    // An empty list of extras still replaces the previous ones, so RoadWork goes although nothing
    // takes its place.
    EXPECT_TRUE(NamesInKeptScene("RoadWork").empty());
}

TEST_F(KorvaneObjectsPoolTest, AKindListedTwiceKeepsItsFirstEntry) {
    pools->poolList = {Entry(Kind::BonusMoney, {"coin"}, 2), Entry(Kind::Smoke, {"smoke"}, 1),
                       Entry(Kind::BonusMoney, {"truck"}, 5)};
    engine::LogCapture log;
    pools->AddNewItems({});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "BonusMoney"));
    // Two objects, as the first entry asks: the repeated entry's five are neither added to them
    // nor put in their place.
    EXPECT_EQ(NamesInKeptScene("BonusMoney").size(), 2u);
    EXPECT_EQ(pools->GetPool(Kind::BonusMoney)->Objects().size(), 2u);
    ASSERT_NE(pools->GetPool(Kind::Smoke), nullptr);  // entries after the repeated one are still built
}

TEST_F(KorvaneObjectsPoolTest, EffectsArePlacedRaisedAndReturnAfterTheirParticles) {
    pools->poolList = {Entry(Kind::Explosion, {"blast"}, 1), Entry(Kind::Smoke, {"smoke"}, 1),
                       Entry(Kind::TankExplosion, {"blast"}, 1), Entry(Kind::Sparks, {"sparks"}, 1)};
    pools->AddNewItems({});
    Object& carrier = world.CreateObject("Carrier");
    carrier.GetTransform().SetPosition({2, 0, 30});
    struct Case {
        Kind kind;
        // The height that the pool adds for a kind, on top of the offset given by the caller.
        float raise;
    };
    for (const Case c : {Case{Kind::Explosion, 0.5f}, Case{Kind::Smoke, 1.0f}, Case{Kind::TankExplosion, 0.1f},
                         Case{Kind::Sparks, 0.0f}}) {
        SCOPED_TRACE(KorvaneObjectsPool::NameOf(c.kind));
        // The last argument decides whether the effect hangs on the carrier. With false it is just
        // placed at the carrier's position.
        pools->RequestEffect(carrier.GetTransform(), {0, 1, 0}, c.kind, false);
        const Object* fx = pools->GetPool(c.kind)->Objects()[0].Object();
        EXPECT_TRUE(fx->ActiveInHierarchy());
        // The carrier's position, the offset and the raise add up: for Explosion y is 0 + 1 + 0.5
        // = 1.5, for Smoke 2 and for TankExplosion 1.1.
        EXPECT_TRUE(Vector3::Approximately(fx->GetTransform().Position(), {2, 1 + c.raise, 30}, 1e-5f));
    }

    // Followed while carried, then let go: the particles last 1 s, and half a second more.
    Object* sparks = pools->GetPool(Kind::Sparks)->Objects()[0].Object();
    // The only Sparks object is still out after the loop. It is given back first, so that the next
    // request reuses it and the pool does not grow.
    pools->NotifyDestroyingParent(*sparks, Kind::Sparks);
    pools->RequestEffect(carrier.GetTransform(), {}, Kind::Sparks, true);
    EXPECT_EQ(sparks->Parent(), &carrier);
    EXPECT_TRUE(sparks->GetComponent<engine::ParticleSystem>()->IsPlaying());
    carrier.GetTransform().SetPosition({0, 0, 50});
    EXPECT_TRUE(Vector3::Approximately(sparks->GetTransform().Position(), {0, 0, 50}, 1e-5f));
    // Fourteen steps make 1.4 s, just short of the 1.5 s limit. Two more reach 1.6 s, which passes
    // the limit with room for rounding.
    for (int i = 0; i < 14; ++i) {
        world.Step(0.1);
    }
    EXPECT_TRUE(sparks->ActiveSelf());
    world.Step(0.1);
    world.Step(0.1);
    EXPECT_FALSE(sparks->ActiveSelf());
    EXPECT_EQ(sparks->Parent(), nullptr);
    EXPECT_EQ(pools->GetPool(Kind::Sparks)->FreeCount(), 1);

    // Without particles: exactly two seconds, placed in a point alike.
    Object* blast = pools->GetPool(Kind::Explosion)->Objects()[0].Object();
    // This blast has been out for 1.6 s since the loop. If its first two-second wait were still
    // running, it would end 0.4 s into the new use, well before the check at 1.9 s.
    pools->NotifyDestroyingParent(*blast, Kind::Explosion);
    pools->RequestEffectInPoint({5, 5, 5}, {1, 1, 1}, Kind::Explosion);
    // The object lands exactly on the point: neither the second argument nor the 0.5 raise of an
    // Explosion is added.
    EXPECT_EQ(blast->GetTransform().Position(), (Vector3{5, 5, 5}));
    for (int i = 0; i < 19; ++i) {
        world.Step(0.1);
    }
    EXPECT_TRUE(blast->ActiveSelf());
    world.Step(0.1);
    EXPECT_FALSE(blast->ActiveSelf());
}

TEST_F(KorvaneObjectsPoolTest, GameOverSendsEveryLiveEffectBack) {
    pools->poolList = {Entry(Kind::Smoke, {"smoke"}, 2)};
    pools->AddNewItems({});
    Object& carrier = world.CreateObject("Carrier");
    pools->RequestEffect(carrier.GetTransform(), {}, Kind::Smoke, true);
    engine::LogCapture log;
    // The message travels down from the carrier and reaches the smoke because the effect was
    // requested as its child.
    carrier.BroadcastMessage("OnGameover", engine::SendOptions::DontRequireReceiver);
    EXPECT_TRUE(log.Has("FREEING EFFECTS"));
    EXPECT_EQ(carrier.ChildCount(), 0u);
    // The count includes the second smoke, which was never requested.
    EXPECT_EQ(pools->GetPool(Kind::Smoke)->FreeCount(), 2);
}

TEST_F(KorvaneObjectsPoolTest, InstanceIsTheLastAwokenAndReadsEmptyOnceDestroyed) {
    EXPECT_EQ(KorvaneObjectsPool::Instance(), pools);
    Object& second = world.CreateObject("Second");
    auto& later = second.AddComponent<KorvaneObjectsPool>();
    EXPECT_EQ(KorvaneObjectsPool::Instance(), &later);
    world.DestroyImmediate(second);
    // The fixture's pool still exists, but the instance does not fall back to it once the later
    // one is gone.
    EXPECT_EQ(KorvaneObjectsPool::Instance(), nullptr);
}

TEST_F(KorvaneObjectsPoolTest, AnEnvironmentsEntriesComeFromItsAdditionalItems) {
    Object& root = world.CreateObject("Root_eu");
    auto& extra = world.CreateObject("AdditionalItems", &root).AddComponent<AdditionalPoolElements>();
    extra.additionalPoolList = {Entry(Kind::RoadBlock, {"rail"}, 3)};
    // The base list is empty in this test, so the three objects come from the environment's own
    // list.
    pools->AddNewItems(extra.additionalPoolList);
    EXPECT_EQ(NamesInKeptScene("RoadBlock").size(), 3u);
}

}  // namespace
