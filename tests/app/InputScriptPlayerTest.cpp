/*
 * Plays input scripts inside a UI test world and checks where clicks land and in which frame the
 * input sees them. The fixture builds buttons with colliders, starts a player on a parsed script
 * and steps the world to a given frame. ClickPoint is tested by itself, without a player, against
 * the projected collider centre. The timing tests start a player, step frame by frame and read the
 * world's Input. Scripts name absolute frames, so they are written relative to the current frame
 * count.
 */
#include <gtest/gtest.h>

#include "tests/support/ui/framework/UITestWorld.h"

#include "app/InputScriptPlayer.h"

#include "ui/framework/UIButton.h"

#include "app/InputScript.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// Adds builders for buttons and players to the shared UI world; the tests work on that world and
// the manager's UI camera.
class InputScriptPlayerTest : public uitest::UITestWorld {
protected:
    // A button at a world point whose collider sits `offset` to its right.
    engine::Object& Button(engine::Object* parent, const std::string& name, engine::Vector3 at, float offset) {
        // The collider is shifted off the object's own position, so a click aimed at the transform
        // gives a different point from one aimed at the collider. Buy stands at x = 1.0 with an
        // offset of 0.2, and its click is expected at x = 1.2.
        engine::Object& object = world.CreateObject(name, parent);
        object.SetLayer(engine::PhysicsLayers::kUI);
        object.GetTransform().SetPosition(at);
        auto& box = object.AddComponent<engine::BoxCollider2D>(engine::Vector2{0.5f, 0.5f});
        box.SetOffset({offset, 0.0f});
        object.AddComponent<UIButton>();
        return object;
    }

    // Projects with the UI camera and drops the depth, which gives pixels comparable with
    // ClickPoint and touch positions.
    engine::Vector2 Screen(engine::Vector3 worldPoint) const {
        const engine::Vector3 s = manager->UICamera()->WorldToScreenPoint(worldPoint);
        return {s.x, s.y};
    }

    // A parse error fails the test with the parser's message. The script is moved into the player,
    // so parsed must not be used afterwards.
    app::InputScriptPlayer& Player(const std::string& script) {
        app::InputScript::Result parsed = app::InputScript::Parse(script);
        EXPECT_TRUE(parsed.script.has_value()) << parsed.error;
        auto& player = world.CreateObject("Player").AddComponent<app::InputScriptPlayer>();
        player.Play(std::move(*parsed.script));
        return player;
    }

    // Steps until the frame count reaches `frame`.
    void StepTo(std::int64_t frame) {
        // Runs whole frames and does nothing when the count is already there, so it cannot go back
        // to an earlier frame.
        while (world.GetTime().FrameCount() < frame) {
            world.Step();
        }
    }
};

// A path starts at a root of its first name (else any object of it) and reaches inactive descendants.
TEST_F(InputScriptPlayerTest, AClickFindsItsButtonByPath) {
    engine::Object& shop = world.CreateObject("Shop");
    engine::Object& panel = world.CreateObject("Panel", &shop);
    Button(&panel, "Buy", {1.0f, 0.5f, 0.5f}, 0.2f);
    // With Panel inactive, the Shop rows below can only match if the search also enters inactive
    // objects.
    panel.SetActive(false);
    engine::Object& store = world.CreateObject("Store");
    engine::Object& page = world.CreateObject("Page", &store);
    Button(&page, "Go", {-1.0f, -0.5f, 0.5f}, 0.0f);
    // This root is created after Store's own Page, so taking the first Page created would give the
    // wrong button for Page/Go.
    engine::Object& rootPage = world.CreateObject("Page");
    Button(&rootPage, "Go", {2.0f, 1.0f, 0.5f}, 0.0f);
    world.Step();

    struct Case {
        const char* path;
        std::optional<engine::Vector3> at;  // the collider's centre, or none
    };
    const Case cases[] = {
        {"Shop/Panel/Buy", engine::Vector3{1.2f, 0.5f, 0.5f}},
        {"/Shop/Panel/Buy", engine::Vector3{1.2f, 0.5f, 0.5f}},
        {"Shop/Panel", engine::Vector3{1.2f, 0.5f, 0.5f}},  // the button under the object
        {"Page/Go", engine::Vector3{2.0f, 1.0f, 0.5f}},     // the root called Page, not Store's page
        {"Store/Page/Go", engine::Vector3{-1.0f, -0.5f, 0.5f}},
        {"Shop/Panel/Sell", std::nullopt},
        {"Nowhere/Buy", std::nullopt},
        {"Store", engine::Vector3{-1.0f, -0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::optional<engine::Vector2> point = app::InputScriptPlayer::ClickPoint(world, c.path);
        // Stops the test when only one side has a point, so neither optional is dereferenced while
        // empty.
        ASSERT_EQ(point.has_value(), c.at.has_value());
        if (c.at) {
            const engine::Vector2 expected = Screen(*c.at);
            EXPECT_NEAR(point->x, expected.x, 0.01f);
            EXPECT_NEAR(point->y, expected.y, 0.01f);
        }
    }
}

// An event written for frame N enters the queue at the end of frame N: pressed in N + 1, let go in N + 2.
TEST_F(InputScriptPlayerTest, EventsReachTheInputOneFrameAfterTheirs) {
    Button(nullptr, "Ok", {0.5f, 0.0f, 0.5f}, 0.0f);
    world.Step();
    // Three frames ahead, so that the script's first events are still to come when the player is
    // created.
    const std::int64_t n = world.GetTime().FrameCount() + 3;
    Player(std::to_string(n) + " key Escape\n" + std::to_string(n) + " click Ok\n" + std::to_string(n + 4) +
           " tap 0.25 0.75\n");
    const engine::Input& input = world.GetInput();
    StepTo(n);
    // Frame n has run and its events are queued, but the input was already read for this frame, so
    // nothing shows yet.
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_FALSE(input.GetKey(engine::KeyCode::Escape));
    world.Step();
    EXPECT_TRUE(input.GetKeyDown(engine::KeyCode::Escape));
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);  // the mouse's finger
    EXPECT_EQ(input.GetTouch(0).phase, engine::TouchPhase::Began);
    const engine::Vector2 ok = Screen({0.5f, 0.0f, 0.5f});
    EXPECT_NEAR(input.GetTouch(0).position.x, ok.x, 0.01f);
    EXPECT_NEAR(input.GetTouch(0).position.y, ok.y, 0.01f);
    // Frame n + 2: the key's release was due in n + 1, one frame after its press, and shows up one
    // frame later like the rest.
    world.Step();
    EXPECT_TRUE(input.GetKeyUp(engine::KeyCode::Escape));
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, engine::TouchPhase::Ended);

    // The tap was written for n + 4, so it begins in n + 5.
    StepTo(n + 5);
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, engine::TouchPhase::Began);
    const engine::RenderDevice& device = world.Service<engine::RenderDevice>();
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.x, 0.25f * static_cast<float>(device.ScreenWidth()));
    // Scripts count y from the top and touches from the bottom: 0.75 down the screen is 1 - 0.75 =
    // 0.25 of the height. x needs no such turn.
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.y, 0.25f * static_cast<float>(device.ScreenHeight()));  // from the top
}

TEST_F(InputScriptPlayerTest, AClickOnAMissingPathIsLoggedWithItsLineAndTheRestPlays) {
    world.Step();
    const std::int64_t n = world.GetTime().FrameCount() + 1;
    Player("# first\n" + std::to_string(n) + " click Gone/Away\n" + std::to_string(n) + " key Return\n");
    // The capture has to exist before frame n is stepped, because the error is logged when the
    // click falls due and not when the script is parsed.
    engine::LogCapture log;
    StepTo(n + 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "line 2: no button at \"Gone/Away\""));
    EXPECT_TRUE(world.GetInput().GetKeyDown(engine::KeyCode::Return));
    EXPECT_EQ(world.GetInput().TouchCount(), 0);
}

}  // namespace
