/*
 * Tests the decorative hop, the swap of a struck obstacle for a tumbling copy, and the log entry
 * for a car hitting scenery. RoadDecorTest gives them a manually driven clock and a time manager,
 * and moves time in frames of 0.02 s. AnimatedObstacleTest adds a track manager with two copies
 * and three pieces, so the copies run out on the third strike. A struck piece takes an index out
 * of the manager's freeIndices and holds that copy until OnPopFromTrack gives it back.
 */
#include <gtest/gtest.h>

#include "race/objects/BounceBehaviour.h"
#include "race/objects/ExplosionTriggerBehaviour.h"
#include "race/objects/KorvaneObject.h"
#include "race/objects/KorvaneObjectManager.h"

#include "core/TimeManager.h"
#include "core/XOLEasing.h"

#include "engine/physics/BoxCollider.h"
#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/scene/Transform.h"
#include "engine/animation/Tween.h"
#include "engine/scene/World.h"

#include <memory>

namespace {

// The time manager and frames of exactly 1/50 s on its master clock.
class RoadDecorTest : public ::testing::Test {
protected:
    // With the manual source, time moves by what Step is given and not by the wall clock, so frame
    // counts turn into exact durations. The time manager has lived through one frame before a test
    // creates its own objects.
    RoadDecorTest() {
        engine::Log::SetEcho(false);
        world.GetTime().UseManualSource();
        world.CreateObject("TimeManager").AddComponent<TimeManager>();
        world.Step(0.02);
    }
    // Frames(5) moves the world on by 5 × 0.02 = 0.1 s.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Step(0.02);
        }
    }
    // Returns the new renderer so that a test can later check whether it was switched off. Each
    // object gets a material of its own.
    engine::MeshRenderer& Model(engine::Object& object) {
        return object.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Get(engine::PrimitiveType::Box),
                                                          std::make_shared<engine::Material>());
    }

    engine::World world;
};

// ---- The decorative hop --------------------------------------------------------------------------------------------

TEST_F(RoadDecorTest, TheHopRisesByAFifthOfAMetreThenBouncesBackToItsRestingHeight) {
    engine::Object& lamp = world.CreateObject("Lamp");
    lamp.GetTransform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    auto& hop = lamp.AddComponent<BounceBehaviour>();
    Frames(1);  // the first frame captures the resting height
    ASSERT_FLOAT_EQ(hop.StartYPosition(), 2.0f);
    // Frames until the hop turns, and the highest point on the way.
    const auto untilTurn = [&](int direction, float& highest) {
        int frames = 0;
        // The cap of 60 frames, or 1.2 s, ends the loop when the hop does not turn. The time
        // checks below then fail, where an open loop would hang the run.
        while (hop.Direction() == direction && frames < 60) {
            Frames(1);
            ++frames;
            highest = std::max(highest, lamp.GetTransform().LocalPosition().y);
        }
        return frames * 0.02f;
    };
    float highest = 0.0f;
    // Ten frames make 0.2 s. The tolerance of 0.05 s admits 8 to 12 frames, which leaves room for
    // the frame already spent on capturing the height.
    EXPECT_NEAR(untilTurn(1, highest), 0.2f, 0.05f) << "the rise";
    EXPECT_NEAR(highest, 2.2f, 0.005f);
    float unused = 0.0f;
    EXPECT_NEAR(untilTurn(-1, unused), 0.5f, 0.05f) << "the fall";
    // Read on the very frame in which the direction changed; one more frame could already lift the
    // lamp into its next rise.
    EXPECT_FLOAT_EQ(lamp.GetTransform().LocalPosition().y, 2.0f) << "the fall ends at the resting height";
    EXPECT_FLOAT_EQ(lamp.GetTransform().LocalPosition().x, 1.0f) << "only the height moves";
    EXPECT_FLOAT_EQ(lamp.GetTransform().LocalPosition().z, 3.0f);
}

// Three frames let the hop start, so the tween takes over an object already in motion. The tween
// lasts 0.2 s, or 10 frames: after 5 it is about half way and the hop must have dropped its
// captured height. The 40 frames that follow leave about 35 after the tween's end, enough for the
// hop to capture 5 and move again.
TEST_F(RoadDecorTest, TheHopStandsAsideWhileATweenMovesTheObjectAndRestsWhereTheTweenLeftIt) {
    engine::Object& sign = world.CreateObject("Sign");
    auto& hop = sign.AddComponent<BounceBehaviour>();
    Frames(3);
    engine::TweenSettings s;
    s.duration = 0.2f;
    s.local = true;
    engine::Tween::MoveTo(sign, engine::TweenAxis::Y, 5.0f, s);
    Frames(5);
    EXPECT_EQ(hop.Direction(), 1);
    EXPECT_FLOAT_EQ(hop.StartYPosition(), BounceBehaviour::kNotCaptured);
    Frames(40);
    EXPECT_FLOAT_EQ(hop.StartYPosition(), 5.0f);
    // Where in its cycle the hop stands by now is not fixed, so the height is held between rest
    // and rest plus 0.2, with 1e-4 for rounding.
    EXPECT_GE(sign.GetTransform().LocalPosition().y, 5.0f - 1e-4f);
    EXPECT_LE(sign.GetTransform().LocalPosition().y, 5.2f + 1e-4f);
}

TEST_F(RoadDecorTest, ADestroyedHopPutsItsObjectBackAtItsRestingHeight) {
    engine::Object& lamp = world.CreateObject("Lamp");
    lamp.GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    auto& hop = lamp.AddComponent<BounceBehaviour>();
    Frames(5);  // mid-rise
    // Shows that the lamp has left its resting height; without this, a hop that did not move at
    // all would pass the last check too.
    ASSERT_GT(lamp.GetTransform().LocalPosition().y, 1.05f);
    // The reference hop is dead after this call; only the lamp may still be used.
    world.DestroyImmediate(hop);
    EXPECT_FLOAT_EQ(lamp.GetTransform().LocalPosition().y, 1.0f);
}

// ---- Animated obstacles --------------------------------------------------------------------------------------------

class AnimatedObstacleTest : public RoadDecorTest {
protected:
    // The manager's obstacle list is complete before the closing frame, by whose end the cache
    // must hold its two copies. The template is inactive, so it does not take part in the scene
    // itself.
    AnimatedObstacleTest() {
        engine::Object& tumbling = world.CreateObject("TumblingBin");
        tumbling.SetActive(false);
        track = &world.CreateObject("Track");
        manager = &track->AddComponent<KorvaneObjectManager>();
        KorvaneObjectManager::AnimatedObstacle bins;
        bins.type = KorvaneObject::ObjectType::Trash;
        bins.templ = tumbling.GetHandle();
        bins.cacheSize = 2;
        manager->animatedObstacles.push_back(bins);
        engine::Object& block = world.CreateObject("Block", track);
        for (int i = 0; i < 3; ++i) {
            engine::Object& bin = world.CreateObject("Bin", &block);
            // Place and angle differ for each piece: piece 1 stands at z 10 turned by 30 degrees.
            // A copy's position therefore tells which piece it stands in for.
            bin.GetTransform().SetPosition({9.0f, 0.0f, 10.0f * static_cast<float>(i)});
            bin.GetTransform().SetEulerAngles({0.0f, 30.0f * static_cast<float>(i), 0.0f});
            models.push_back(&Model(bin));
            pieces.push_back(&bin.AddComponent<KorvaneObject>());
        }
        Frames(1);
    }

    engine::Object* track = nullptr;
    KorvaneObjectManager* manager = nullptr;
    // models[i] is the renderer of pieces[i]; the two lists are filled together and must stay in
    // step.
    std::vector<engine::MeshRenderer*> models;
    std::vector<KorvaneObject*> pieces;
};

TEST_F(AnimatedObstacleTest, TheTrackMakesItsCacheOnceAndEveryPieceIsABin) {
    const auto& cache = manager->animatedObstacles[0].cache;
    ASSERT_EQ(cache.size(), 2u);
    for (const auto& copy : cache) {
        ASSERT_NE(copy.Get(), nullptr);
        EXPECT_FALSE(copy.Get()->ActiveSelf());
    }
    // Both indices are still free, so making the cache hands out no copy.
    EXPECT_EQ(manager->animatedObstacles[0].freeIndices, (std::vector<int>{0, 1}));
    // The fixture does not set the type, so a piece left as it is must already be of the kind that
    // has copies. The strike tests below depend on that.
    EXPECT_EQ(pieces[0]->type, KorvaneObject::ObjectType::Trash);
}

TEST_F(AnimatedObstacleTest, AStruckPieceHidesItsModelAndATumblingCopyTakesItsPlace) {
    // Sent by name and not called directly, so the message route to the piece is tested along with
    // its effect.
    pieces[1]->GetObject().SendMessage("ObstacleHit");
    engine::Object* copy = pieces[1]->AnimatedInstance();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->ActiveInHierarchy());
    EXPECT_TRUE(pieces[1]->AnimationStarted());
    EXPECT_FALSE(models[1]->Enabled());
    EXPECT_TRUE(models[0]->Enabled());
    const engine::Vector3 at = copy->GetTransform().Position();
    EXPECT_NEAR(at.x, 9.0f, 1e-4f);
    EXPECT_NEAR(at.z, 10.0f, 1e-4f);
    EXPECT_NEAR(copy->GetTransform().EulerAngles().y, 30.0f, 1e-3f);
}

// Pieces 0 and 1 take the two copies and piece 2 gets null, yet its model is hidden all the same.
// Running out of copies costs the animation, not the reaction to the strike.
TEST_F(AnimatedObstacleTest, WithEveryCopyInUseAStruckPieceGoesWithoutOneUntilACopyIsHandedBack) {
    for (KorvaneObject* piece : pieces) {
        piece->ObstacleHit();
    }
    EXPECT_NE(pieces[0]->AnimatedInstance(), nullptr);
    EXPECT_NE(pieces[1]->AnimatedInstance(), nullptr);
    EXPECT_EQ(pieces[2]->AnimatedInstance(), nullptr) << "the cache is never exceeded";
    EXPECT_FALSE(pieces[2]->AnimationStarted());
    EXPECT_FALSE(models[2]->Enabled());

    // Kept in a local because the piece forgets its copy once it leaves the track.
    engine::Object* returned = pieces[0]->AnimatedInstance();
    pieces[0]->GetObject().BroadcastMessage("OnPopFromTrack");
    EXPECT_FALSE(returned->ActiveSelf());
    EXPECT_EQ(pieces[0]->AnimatedInstance(), nullptr);
    EXPECT_FALSE(pieces[0]->AnimationStarted());
    EXPECT_FALSE(models[0]->Enabled()) << "the piece's model stays off";

    // A piece that went without a copy may ask again. The single free copy is the one piece 0 gave
    // back, so the pointers must match.
    pieces[2]->ObstacleHit();
    EXPECT_EQ(pieces[2]->AnimatedInstance(), returned);
}

// The free list goes from 2 to 1 on the first strike, stays at 1 on the second and is back at 2
// after the pop. A piece remembers one copy, so a second one taken here could not be handed back.
TEST_F(AnimatedObstacleTest, APieceStruckTwiceHoldsOneCopy) {
    pieces[0]->ObstacleHit();
    engine::Object* first = pieces[0]->AnimatedInstance();
    pieces[0]->ObstacleHit();
    EXPECT_EQ(pieces[0]->AnimatedInstance(), first);
    EXPECT_EQ(manager->animatedObstacles[0].freeIndices.size(), 1u) << "the second strike took no copy";
    pieces[0]->OnPopFromTrack();
    EXPECT_EQ(manager->animatedObstacles[0].freeIndices.size(), 2u);
}

TEST_F(AnimatedObstacleTest, APieceOfAKindWithoutCopiesAndAForeignObjectChangeNothing) {
    engine::Object& stranger = world.CreateObject("Stranger");
    // The kind is known but the object is not one of its copies; the next call names a kind
    // without an entry. Neither may add a free index or switch the stranger off, as happens to a
    // copy that is returned.
    manager->FreeAnimatedObstacle(KorvaneObject::ObjectType::Trash, stranger);
    manager->FreeAnimatedObstacle(KorvaneObject::ObjectType::ToDo, stranger);
    EXPECT_EQ(manager->animatedObstacles[0].freeIndices.size(), 2u);
    EXPECT_TRUE(stranger.ActiveSelf());

    // The manager has no entry for this kind, so the strike still hides the model but brings no
    // copy.
    pieces[0]->type = KorvaneObject::ObjectType::ToDo;
    pieces[0]->ObstacleHit();
    EXPECT_EQ(pieces[0]->AnimatedInstance(), nullptr);
    EXPECT_FALSE(models[0]->Enabled());
}

// ---- Scenery debris ------------------------------------------------------------------------------------------------

TEST_F(RoadDecorTest, TheCarCrashingIntoSceneryIsLoggedAndNothingElseIs) {
    engine::Object& post = world.CreateObject("Post");
    auto& trigger = post.AddComponent<ExplosionTriggerBehaviour>();
    engine::Object& car = world.CreateObject("Player");
    car.SetTag("Player");
    auto& carCollider = car.AddComponent<engine::BoxCollider>(engine::Vector3{2.0f, 1.0f, 4.0f});
    engine::Object& other = world.CreateObject("Traffic");
    auto& otherCollider = other.AddComponent<engine::BoxCollider>(engine::Vector3{2.0f, 1.0f, 4.0f});
    // Begins after the setup, so that only the two calls below are judged.
    engine::LogCapture log;
    // Traffic has to come first: once the car's crash is in the log, this check could no longer
    // tell the two apart.
    trigger.OnTriggerEnter(otherCollider);
    EXPECT_FALSE(log.Has("*** ASSET COLLISION ***"));
    trigger.OnTriggerEnter(carCollider);
    EXPECT_TRUE(log.Has("*** ASSET COLLISION ***"));
}

}  // namespace
