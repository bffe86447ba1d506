#include <gtest/gtest.h>

#include "content/GameScenes.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/spawning/KorvaneObjectsPool.h"
#include "tests/support/content/GameScenesFixture.h"
#include "vehicles/HelicopterAreaBehaviour.h"
#include "vehicles/HelicopterBehaviour.h"
#include "vehicles/OpponentKinematics.h"
#include "vehicles/PoliceBehaviour.h"

#include "data/PlayerPersistentData.h"
#include "faces/GameDataTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "data/EncryptedPlayerPrefs.h"

#include <memory>

// The pursuers in the game's own scenes: their pools, the parts their components look for, and the one
// collider of the player's car that the helicopter's spotlight counts.
namespace {

using Kind = KorvaneObjectsPool::ObjectType;

class PursuerTemplatesTest : public GameScenesFixture {
protected:
    PursuerTemplatesTest() : GameScenesFixture("korvane-pursuers-") { Frames(360); }
};

TEST_F(PursuerTemplatesTest, EveryPursuerTemplateCarriesWhatItsBehaviourLooksFor) {
    const KorvaneObjectsPool* pools = KorvaneObjectsPool::Instance();
    ASSERT_NE(pools, nullptr);
    ASSERT_GE(pools->TemplatesCount(Kind::Police), 4);
    int marked = 0;
    for (int i = 0; i < pools->TemplatesCount(Kind::Police); ++i) {
        SCOPED_TRACE(i);
        const engine::Object* templ = pools->GetTemplate(Kind::Police, i);
        ASSERT_NE(templ, nullptr);
        EXPECT_NE(templ->GetComponent<OpponentKinematics>(), nullptr);
        const auto* police = templ->GetComponent<PoliceBehaviour>();
        ASSERT_NE(police, nullptr);
        const engine::Object* rig = police->policeLights.Get();
        ASSERT_NE(rig, nullptr);
        EXPECT_NE(rig->Find("lamp_red"), nullptr);
        EXPECT_NE(rig->Find("lamp_blue"), nullptr);
        EXPECT_NE(templ->GetComponent<engine::AudioSource>(), nullptr) << "the siren";
        EXPECT_TRUE(templ->CompareTag("Police"));
        marked += templ->Find("police_car") != nullptr ? 1 : 0;
    }
    EXPECT_GE(marked * 2, pools->TemplatesCount(Kind::Police)) << "at least half are marked police cars";
    const engine::Object* block = pools->GetTemplate(Kind::RoadBlock, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetComponent<PoliceBehaviour>()->behaviour, Kind::RoadBlock);
    const engine::Object* helicopter = pools->GetTemplate(Kind::Helicopter, 0);
    ASSERT_NE(helicopter, nullptr);
    const auto* flight = helicopter->GetComponent<HelicopterBehaviour>();
    ASSERT_NE(flight, nullptr);
    EXPECT_NE(flight->rotor.Get(), nullptr);
    const auto* area = helicopter->GetComponentInChildren<HelicopterAreaBehaviour>(true);
    ASSERT_NE(area, nullptr);
    EXPECT_NE(area->targetTemplate.Get(), nullptr);
    EXPECT_NE(area->coneRef.Get(), nullptr);
}

TEST_F(PursuerTemplatesTest, ThePlayersCarHasExactlyOneColliderForTheSpotlightToCount) {
    const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    ASSERT_NE(gameplay, nullptr);
    ASSERT_NE(gameplay->PlayerObject(), nullptr);
    EXPECT_EQ(gameplay->PlayerObject()->GetComponentsInChildren<engine::Collider>(true).size(), 1u);

    // Every car the player can drive, the garage's and the special vehicles, makes the same promise: one
    // collider on the car's own object (the one tagged "Player" when it drives), and none of its parts'
    // colliders (a beam, a cannon's stream) on an object tagged "Player" that the spotlight would count again.
    for (int id = static_cast<int>(gamedata::CarId::Bigfoot); id <= static_cast<int>(gamedata::CarId::Plane); ++id) {
        const auto car = static_cast<gamedata::CarId>(id);
        SCOPED_TRACE(gamedata::NameOf(car));
        engine::Object* templ = world->Template(gamedata::NameOf(car));
        ASSERT_NE(templ, nullptr);
        EXPECT_EQ(templ->GetComponents<engine::Collider>().size(), 1u);
        for (const engine::Collider* collider : templ->GetComponentsInChildren<engine::Collider>(true)) {
            if (&collider->GetObject() != templ) {
                EXPECT_FALSE(collider->GetObject().CompareTag("Player")) << collider->GetObject().Name();
            }
        }
    }
}

}  // namespace
