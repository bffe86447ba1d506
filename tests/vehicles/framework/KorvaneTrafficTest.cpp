#include <gtest/gtest.h>

#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"
#include "faces/IPlayerKinematics.h"
#include "race/spawning/KorvaneObjectsPool.h"
#include "vehicles/framework/KorvaneTraffic.h"

namespace {

using Kind = KorvaneObjectsPool::ObjectType;
using engine::Object;
using engine::Vector3;

// Plays the player's car for the traffic component; a test sets the flag before a frame to choose
// what that frame sees.
class FakeCar final : public engine::Component, public faces::IPlayerKinematics {
public:
    [[nodiscard]] bool TurboOn() const override { return turbo; }
    bool turbo = false;
};

// A traffic pool of four cars, the player's car at z = 100 and the traffic component beside it.
class KorvaneTrafficTest : public ::testing::Test {
protected:
    KorvaneTrafficTest() {
        world.GetTime().UseManualSource();
        world.GetTime().SetFixedDeltaTime(0.02f);
        world.RegisterTemplate("sedan", [](engine::World&, Object& root) { root.AddComponent<engine::BoxCollider>(); });
        Object& managers = world.CreateObject("GameplayManagers");
        pools = &managers.AddComponent<KorvaneObjectsPool>();
        KorvaneObjectsPool::PoolData d;
        d.objType = Kind::TrafficVehicle;
        d.templates = {world.Template("sedan")->GetHandle()};
        // Four are enough because each test holds two at most and the case loop empties the list
        // after every pass.
        d.quantity = 4;
        pools->poolList = {d};
        pools->AddNewItems({});
        Object& carObject = world.CreateObject("Player");
        carObject.GetTransform().SetPosition({0, 0, 100});
        car = &carObject.AddComponent<FakeCar>();
        traffic = &managers.AddComponent<KorvaneTraffic>();
        traffic->player = carObject.GetHandle();
        world.Step(0.02);
    }

    /// A pooled car at `at`, listed as placed by the traffic component.
    Object& Placed(Vector3 at, bool trigger = false) {
        Object* o = pools->RequestObject(Kind::TrafficVehicle);
        EXPECT_NE(o, nullptr);
        o->GetTransform().SetPosition(at);
        // Set on every placement, false included, so a reused car does not depend on the flag an
        // earlier case gave it.
        o->GetComponent<engine::BoxCollider>()->SetIsTrigger(trigger);
        traffic->opponents.push_back(o->GetHandle());
        return *o;
    }

    [[nodiscard]] bool Listed(const Object& o) const {
        for (const auto& h : traffic->opponents) {
            if (h.Get() == &o) {
                return true;
            }
        }
        return false;
    }

    engine::World world;
    KorvaneObjectsPool* pools = nullptr;
    FakeCar* car = nullptr;
    KorvaneTraffic* traffic = nullptr;
};

TEST_F(KorvaneTrafficTest, VehiclesLeftBehindThrownUpOrPassedThroughInTurboGoBackToThePool) {
    struct Case {
        const char* what;
        Vector3 at;
        bool trigger;
        bool turbo;
        bool returned;
    };
    // The player's car stands at z = 100, so 81 is 19 m behind and stays while 79 is 21 m behind
    // and goes back: the limit lies between the two. The last three rows show that neither a
    // trigger nor the turbo is enough alone.
    const Case cases[] = {
        {"ahead", {0, 0, 150}, false, false, false},
        {"just behind", {0, 0, 81}, false, false, false},
        {"left behind", {0, 0, 79}, false, false, true},
        {"thrown up", {0, 11, 120}, false, false, true},
        {"a trigger without turbo", {0, 0, 120}, true, false, false},
        {"a trigger in turbo", {0, 0, 120}, true, true, true},
        {"solid in turbo", {0, 0, 120}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        car->turbo = c.turbo;
        Object& other = Placed({0, 0, 130});  // stays, whatever the case
        Object& v = Placed(c.at, c.trigger);
        world.Step(0.02);
        EXPECT_EQ(Listed(v), !c.returned);
        EXPECT_EQ(v.ActiveSelf(), !c.returned);
        EXPECT_TRUE(Listed(other));
        // Seven cases take two cars each, 14 requests in all from a pool of four, so both must go
        // back before the next case.
        traffic->DestroyAllVehicles();
    }
}

TEST_F(KorvaneTrafficTest, TheGameOverSendsEveryVehicleBackAndPlacesNone) {
    Object& a = Placed({0, 0, 130});
    Object& b = Placed({0, 0, 160});
    world.Find("GameplayManagers")->SendMessage("OnStartGame");
    EXPECT_TRUE(traffic->started);
    // The car ends at z = 149, leaving the vehicle at 130 only 19 m behind, still within the
    // distance that keeps it listed.
    for (int i = 0; i < 50; ++i) {
        car->GetTransform().SetPosition({0, 0, 100.0f + static_cast<float>(i)});
        world.Step(0.02);
    }
    EXPECT_EQ(traffic->opponents.size(), 2u);  // nothing placed, nothing behind yet
    EXPECT_FLOAT_EQ(traffic->newVehicleDistance, -1.0f);

    world.Find("GameplayManagers")->SendMessage("OnGameover");
    EXPECT_FALSE(traffic->started);
    EXPECT_TRUE(traffic->opponents.empty());
    EXPECT_FALSE(a.ActiveSelf());
    EXPECT_FALSE(b.ActiveSelf());
    EXPECT_EQ(a.GetTransform().Parent(), nullptr);

    // An empty list: the game over only clears the next distance.
    traffic->newVehicleDistance = 42.0f;
    traffic->newBonusDistance = 17.0f;
    engine::LogCapture log;
    traffic->OnGameover();
    EXPECT_FLOAT_EQ(traffic->newVehicleDistance, -1.0f);
    EXPECT_FLOAT_EQ(traffic->newBonusDistance, 17.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(KorvaneTrafficTest, AVehicleDestroyedByTheGameLeavesTheList) {
    Object& v = Placed({0, 0, 130});
    // Destroyed directly instead of being returned to the pool, so the list still holds its handle
    // until the next frame; the reference must not be used after this.
    world.DestroyImmediate(v);
    world.Step(0.02);
    EXPECT_TRUE(traffic->opponents.empty());
}

}  // namespace
