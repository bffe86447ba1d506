#include "ui/framework/UIScroller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/ui/framework/UITestWorld.h"
#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UINineSlice.h"
#include "ui/framework/UITextField.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureGenerator.h"
#include "engine/scene/Transform.h"

namespace {

using State = UIButton::StateType;

// Hears the scroller's click and snap signals and the buttons' press signals. (Its name is its own: the
// message tables of test-local classes of one name in one test binary are taken for one another.)
class ScrollListener final : public engine::Component {
public:
    std::vector<std::string> heard;
    std::vector<engine::Vector2> clicks;
    int snapChanges = 0;

    void Click(engine::Vector2 p) { clicks.push_back(p); }
    void Snap() { ++snapChanges; }
    void Pressed(UIButton* b) { heard.push_back("press:" + b->GetObject().Name()); }
    void Release(UIButton* b) { heard.push_back("release:" + b->GetObject().Name()); }
    void Outside(UIButton* b) { heard.push_back("outside:" + b->GetObject().Name()); }
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"Click", &ScrollListener::Click>, engine::Answer<"Snap", &ScrollListener::Snap>,
        engine::Answer<"Pressed", &ScrollListener::Pressed>, engine::Answer<"Release", &ScrollListener::Release>,
        engine::Answer<"Outside", &ScrollListener::Outside>>{};
};

// The UI camera sees 9.6 x 6.4 units around the origin at 100 px a unit: screen (480, 320) is world (0, 0).
engine::Vector2 Screen(float worldX, float worldY) { return {480.0f + worldX * 100.0f, 320.0f + worldY * 100.0f}; }

class UIScrollerTest : public uitest::UITestWorld {
protected:
    UIScrollerTest() { listener = &world.CreateObject("ScrollListener").AddComponent<ScrollListener>(); }

    /// A scroller at world (-2, -1) with a window of 4 x 2 units, holding `pages` sprites of 4 x 2 side by side.
    UIScroller& MakePager(int pages, UIScroller::DragActions x, UIScroller::DragActions y,
                          const std::function<void(UIScroller&)>& beforeWake = {}) {
        engine::Object& holder = world.CreateObject("PagerHolder");
        holder.SetActive(false);
        engine::Object& object = world.CreateObject("Pager", &holder);
        object.SetLayer(engine::PhysicsLayers::kUI);
        object.GetTransform().SetPosition({-2.0f, -1.0f, 0.0f});
        object.AddComponent<engine::BoxCollider2D>();
        UIScroller& s = object.AddComponent<UIScroller>();
        s.xDragSets = x;
        s.yDragSets = y;
        s.snapStartXInterval = -(pages - 1);
        s.snapEndXInterval = 0;
        s.SetScrollArea({0, 0, 4, 2});
        s.setSnapSpace({4, 0});
        s.onClickEvent.AddTarget(listener->GetObject(), "Click");
        s.onSnapDataChangedEvent.AddTarget(listener->GetObject(), "Snap");
        const auto texture = engine::TextureGenerator::Solid(40, 20, engine::Color::Gray());
        for (int i = 0; i < pages; ++i) {
            engine::Object& page = world.CreateObject("page" + std::to_string(i), &object);
            page.SetLayer(engine::PhysicsLayers::kUI);
            page.GetTransform().SetLocalPosition({4.0f * static_cast<float>(i), 0.0f, 0.0f});
            page.AddComponent<engine::SpriteRenderer>(engine::Sprite::FromTexture(texture, {0, 0}, 10.0f));
        }
        if (beforeWake) {
            beforeWake(s);
        }
        holder.SetActive(true);
        return s;
    }

    /// A button of 2 x 1 units at local (x, y) in the scroller's content.
    UIButton& AddRow(UIScroller& s, const std::string& name, float x, float y) {
        engine::Object* node = s.offsetNode.Get();
        engine::Object& object = world.CreateObject(name, node);
        object.SetActive(false);
        object.SetLayer(engine::PhysicsLayers::kUI);
        object.GetTransform().SetLocalPosition({x + 1.0f, y + 0.5f, 0.0f});
        object.AddComponent<engine::BoxCollider2D>(engine::Vector2{2.0f, 1.0f});
        UIButton& b = object.AddComponent<UIButton>();
        b.onPressedEvent.AddTarget(listener->GetObject(), "Pressed");
        b.onReleaseEvent.AddTarget(listener->GetObject(), "Release");
        b.onReleaseOutsideEvent.AddTarget(listener->GetObject(), "Outside");
        object.SetActive(true);
        return b;
    }

    void Step() { world.Step(1.0 / 60.0); }
    float UiStep() const { return manager->UITimeSource()->DeltaTime(); }

    ScrollListener* listener = nullptr;
};

TEST_F(UIScrollerTest, WakingAdoptsTheContentUnderTheOffsetNodeAndMeasuresIt) {
    UIScroller& s = MakePager(5, UIScroller::DragActions::Snap, UIScroller::DragActions::Locked);
    ASSERT_NE(s.offsetNode.Get(), nullptr);
    EXPECT_EQ(s.offsetNode->Name(), "offsetNode");
    EXPECT_EQ(s.offsetNode->ChildCount(), 5u);
    EXPECT_EQ(s.NumberOfElements(), 5);
    EXPECT_EQ(s.TotalArea(), (engine::Rect{0, 0, 20, 2}));
    EXPECT_EQ(s.OffsetRect(), (engine::Rect{-16, 0, 16, 0}));
    // The box collider covers the scroll area.
    const auto* box = s.GetObject().GetComponent<engine::BoxCollider2D>();
    EXPECT_EQ(box->Size(), (engine::Vector2{4, 2}));
    EXPECT_EQ(box->Offset(), (engine::Vector2{2, 1}));
}

TEST_F(UIScrollerTest, SettersBeforeTheWakeOnlyStoreAndTheMeasuredContentKeepsThem) {
    // Before waking there is no content to measure: a range taken then would pull the offset to 0.
    UIScroller& free = MakePager(5, UIScroller::DragActions::Free, UIScroller::DragActions::Locked,
                                 [](UIScroller& s) { s.SetOffset({-6.0f, 0.0f}); });
    EXPECT_EQ(free.Offset(), (engine::Vector2{-6.0f, 0.0f}));
    EXPECT_EQ(free.OffsetRect(), (engine::Rect{-16, 0, 16, 0}));
    // Beyond the overshoot range it is kept in that range once the content is known.
    UIScroller& far = MakePager(5, UIScroller::DragActions::Free, UIScroller::DragActions::Locked,
                                [](UIScroller& s) { s.SetOffset({-40.0f, 0.0f}); });
    EXPECT_EQ(far.Offset(), (engine::Vector2{-20.0f, 0.0f}));
    UIScroller& paged = MakePager(5, UIScroller::DragActions::Snap, UIScroller::DragActions::Locked,
                                  [](UIScroller& s) { s.snapX(-3); });
    EXPECT_EQ(paged.snapX(), -3);
    EXPECT_EQ(paged.Offset(), (engine::Vector2{-12.0f, 0.0f}));
    Step();
    EXPECT_EQ(free.Offset(), (engine::Vector2{-6.0f, 0.0f}));  // inside the range: nothing pulls it
    EXPECT_EQ(paged.Offset(), (engine::Vector2{-12.0f, 0.0f}));
}

TEST_F(UIScrollerTest, TextsOfTheContentFollowItWhenItScrolls) {
    UIScroller& s = MakePager(3, UIScroller::DragActions::Free, UIScroller::DragActions::Locked);
    engine::Object& label = world.CreateObject("label", s.offsetNode.Get());
    label.SetActive(false);
    label.SetLayer(engine::PhysicsLayers::kUI);
    label.GetTransform().SetLocalPosition({1.0f, 1.0f, 0.0f});
    UITextField& field = label.AddComponent<UITextField>();
    field.font = world.Service<engine::RenderDevice>().DefaultFont();
    field.text = "row";
    field.dynamic = false;  // placed once: it must still follow the field that moves
    label.SetActive(true);
    Step();
    ASSERT_NE(field.TextObject(), nullptr);
    const engine::Vector3 before = field.TextObject()->GetTransform().Position();
    s.SetOffset({-2.5f, 0.0f});
    Step();
    const engine::Vector3 after = field.TextObject()->GetTransform().Position();
    EXPECT_NEAR(after.x - before.x, -2.5f, 1e-4f);
    EXPECT_NEAR(after.y, before.y, 1e-5f);
}

TEST_F(UIScrollerTest, OnlyTheContentInsideTheScrollAreaIsDrawnAndItIsClippedToIt) {
    UIScroller& s = MakePager(3, UIScroller::DragActions::Free, UIScroller::DragActions::Locked);
    engine::Object& label = world.CreateObject("label", s.offsetNode->Find("page2"));
    label.SetActive(false);
    label.SetLayer(engine::PhysicsLayers::kUI);
    label.GetTransform().SetLocalPosition({1.0f, 1.0f, 0.0f});
    UITextField& field = label.AddComponent<UITextField>();
    field.font = world.Service<engine::RenderDevice>().DefaultFont();
    field.text = "far";
    label.SetActive(true);
    // A framed image over the middle page draws through slices of its own, outside the content's tree.
    engine::Object& frame = world.CreateObject("frame", s.offsetNode->Find("page1"));
    frame.SetActive(false);
    frame.SetLayer(engine::PhysicsLayers::kUI);
    UINineSlice& slice = frame.AddComponent<UINineSlice>();
    slice.sprite = engine::Sprite::FromTexture(engine::TextureGenerator::Solid(32, 32, engine::Color::White()),
                                               {0.0f, 0.0f}, 100.0f);
    slice.coreRect = {8.0f, 8.0f, 16.0f, 16.0f};
    slice.width = 4.0f;
    slice.height = 2.0f;
    frame.SetActive(true);
    const engine::RenderDevice& device = world.Service<engine::RenderDevice>();
    const engine::Rect window{280, 220, 400, 200};  // the 4 x 2 area at world (-2, -1)
    const auto drawn = [&device](const char* name) { return device.FindDrawn(name) != nullptr; };
    const auto clip = [&device](const char* name) {
        const engine::RenderDevice::DrawRecord* r = device.FindDrawn(name);
        return r != nullptr && r->clipRect ? *r->clipRect : engine::Rect{};
    };
    struct Case {
        float offset;
        bool page0, page1, page2, text;
    };
    // Pages lie at content x 0, 4 and 8, the text at 9; the window shows content x -offset to 4 - offset.
    for (const Case c : {Case{0.0f, true, false, false, false}, Case{-6.0f, false, true, true, true},
                         Case{-8.0f, false, false, true, true}}) {
        SCOPED_TRACE(c.offset);
        s.SetOffset({c.offset, 0.0f});
        s.SetOffsetVelocity({});
        Step();
        EXPECT_EQ(drawn("page0"), c.page0);
        EXPECT_EQ(drawn("page1"), c.page1);
        EXPECT_EQ(drawn("page2"), c.page2);
        EXPECT_EQ(drawn("label_text"), c.text);
        EXPECT_EQ(drawn("slice4"), c.page1);
        for (const char* name : {"page0", "page1", "page2", "label_text", "slice4"}) {
            if (drawn(name)) {
                const engine::Rect r = clip(name);
                EXPECT_NEAR(r.x, window.x, 1e-3f) << name;
                EXPECT_NEAR(r.y, window.y, 1e-3f) << name;
                EXPECT_NEAR(r.XMax(), window.XMax(), 1e-3f) << name;
                EXPECT_NEAR(r.YMax(), window.YMax(), 1e-3f) << name;
            }
        }
    }
}

TEST_F(UIScrollerTest, ARecordedDragReplayedAtAFixedStepMovesTheContentThenFlingsToTheLastPage) {
    UIScroller& s = MakePager(5, UIScroller::DragActions::Snap, UIScroller::DragActions::Locked);
    Step();
    engine::Vector2 finger = Screen(1.0f, 0.0f);
    world.GetInput().TouchDown(0, finger);
    Step();
    EXPECT_FALSE(s.IsDragging());
    // 30 px (0.3 units) a frame to the left. The first move starts the drag without moving the content.
    std::vector<float> offsets;
    for (int frame = 0; frame < 8; ++frame) {
        finger.x -= 30.0f;
        world.GetInput().TouchMove(0, finger);
        Step();
        offsets.push_back(s.Offset().x);
    }
    EXPECT_TRUE(s.IsDragging());
    for (int frame = 0; frame < 8; ++frame) {
        EXPECT_NEAR(offsets[static_cast<std::size_t>(frame)], -0.3f * static_cast<float>(frame), 1e-4f) << frame;
    }
    // Held, the snap index follows the content (-2.1 is past half a page).
    EXPECT_EQ(s.snapX(), -1);

    // The release flings at the last movement over the screen clock's step.
    world.GetInput().TouchUp(0, finger);
    Step();
    EXPECT_FALSE(s.IsDragging());
    const float v0 = s.OffsetVelocity().x;
    EXPECT_NEAR(v0, -0.3f / UiStep(), 0.01f);
    EXPECT_TRUE(listener->clicks.empty());

    // The first frame after it glides by exactly v0 * dt (the springs change only the velocity).
    const float before = s.Offset().x;
    Step();
    EXPECT_NEAR(s.Offset().x, before + v0 * UiStep(), 1e-4f);
    // The snap spring brakes the glide and brings it to rest exactly on a page further on.
    for (int frame = 0; frame < 600; ++frame) {
        Step();
    }
    EXPECT_LT(s.snapX(), -1);
    EXPECT_FLOAT_EQ(s.Offset().x, 4.0f * static_cast<float>(s.snapX()));
    EXPECT_EQ(s.OffsetVelocity().x, 0.0f);
    EXPECT_GT(listener->snapChanges, 0);

    // A page beyond the last one is the last one: eased to, or jumped to.
    s.easeToSnapX(-9);
    EXPECT_TRUE(s.IsEasing());
    for (int frame = 0; frame < 600; ++frame) {
        Step();
    }
    EXPECT_EQ(s.snapX(), -4);
    EXPECT_FLOAT_EQ(s.Offset().x, -16.0f);
    EXPECT_FALSE(s.IsEasing());
    s.snapX(2);
    EXPECT_EQ(s.snapX(), 0);
    EXPECT_FLOAT_EQ(s.Offset().x, 0.0f);
}

TEST_F(UIScrollerTest, ADragLetGoWithoutSpeedSnapsToTheNearestPage) {
    struct Case {
        float pixels;  // dragged to the left, then held still before the release
        int page;
    };
    // 1900 px drags the content past the last page's end: the index beyond the last is the last.
    for (const Case c : {Case{280.0f, -1}, Case{160.0f, 0}, Case{520.0f, -1}, Case{640.0f, -2}, Case{1900.0f, -4}}) {
        UIScroller& s = MakePager(5, UIScroller::DragActions::Snap, UIScroller::DragActions::Locked);
        Step();
        engine::Vector2 finger = Screen(1.5f, 0.0f);
        world.GetInput().TouchDown(0, finger);
        Step();
        finger.x -= 20.0f;  // starts the drag
        world.GetInput().TouchMove(0, finger);
        Step();
        for (float moved = 0.0f; moved < c.pixels; moved += 40.0f) {
            finger.x -= 40.0f;
            world.GetInput().TouchMove(0, finger);
            Step();
        }
        Step();  // still: the content stops with the finger
        world.GetInput().TouchUp(0, finger);
        Step();
        for (int frame = 0; frame < 300; ++frame) {
            Step();
        }
        EXPECT_EQ(s.snapX(), c.page) << c.pixels;
        EXPECT_FLOAT_EQ(s.Offset().x, 4.0f * static_cast<float>(c.page)) << c.pixels;
        world.DestroyImmediate(s.GetObject().Parent()->Root());
    }
}

TEST_F(UIScrollerTest, ATapRaisesTheClickAndLeavesTheContentStill) {
    UIScroller& s = MakePager(3, UIScroller::DragActions::Free, UIScroller::DragActions::Locked);
    Step();
    const engine::Vector2 at = Screen(0.5f, 0.5f);
    world.GetInput().TouchDown(0, at);
    Step();
    world.GetInput().TouchUp(0, at);
    Step();
    EXPECT_EQ(listener->clicks, (std::vector<engine::Vector2>{at}));
    EXPECT_EQ(s.OffsetVelocity(), (engine::Vector2{}));
    EXPECT_EQ(s.Offset(), (engine::Vector2{}));
    // A touch outside the window is none of its business.
    world.GetInput().TouchDown(0, Screen(3.0f, 0.5f));
    Step();
    world.GetInput().TouchUp(0, Screen(3.0f, 0.5f));
    Step();
    EXPECT_EQ(listener->clicks.size(), 1u);
}

TEST_F(UIScrollerTest, ADragThatStartsOnAContentButtonReleasesItOutside) {
    UIScroller& s = MakePager(3, UIScroller::DragActions::Free, UIScroller::DragActions::Locked);
    AddRow(s, "row", 0.0f, 0.5f);  // window x 0..2, y 0.5..1.5
    Step();
    engine::Vector2 finger = Screen(-1.0f, 0.0f);
    world.GetInput().TouchDown(0, finger);
    Step();
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"press:row"}));
    for (int frame = 0; frame < 3; ++frame) {
        finger.x -= 8.0f;
        world.GetInput().TouchMove(0, finger);
        Step();
    }
    world.GetInput().TouchUp(0, finger);
    Step();
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"press:row", "outside:row"}));
    EXPECT_EQ(s.scrButtonsList.size(), 1u);
    EXPECT_EQ(s.scrButtonsList[0]->inputLayer, 0);  // its layer is back after the drag
}

TEST_F(UIScrollerTest, AButtonScrolledOutOfTheWindowCannotBePressed) {
    UIScroller& s = MakePager(3, UIScroller::DragActions::Free, UIScroller::DragActions::Locked);
    UIButton& row = AddRow(s, "row", 4.0f, 0.5f);  // on the second page: outside the window at first
    Step();
    // Its collider lies under world (3, 0), right of the window, where nothing may press it.
    const engine::Vector2 there = Screen(3.0f, 0.0f);
    EXPECT_EQ(manager->GetButton(there.x, there.y), nullptr);
    world.GetInput().TouchDown(0, there);
    Step();
    world.GetInput().TouchUp(0, there);
    Step();
    EXPECT_TRUE(listener->heard.empty());
    // Scrolled into the window it can.
    s.SetOffset({-4.0f, 0.0f});
    Step();
    const engine::Vector2 shown = Screen(-1.0f, 0.0f);
    EXPECT_EQ(manager->GetButton(shown.x, shown.y), &row);
}

TEST_F(UIScrollerTest, AReleaseOnAStoppedScreenClockDoesNotFling) {
    UIScroller& s = MakePager(5, UIScroller::DragActions::Free, UIScroller::DragActions::Locked);
    Step();
    manager->UITimeSource()->Pause();
    engine::Vector2 finger = Screen(1.0f, 0.0f);
    world.GetInput().TouchDown(0, finger);
    Step();
    for (int frame = 0; frame < 4; ++frame) {
        finger.x -= 30.0f;
        world.GetInput().TouchMove(0, finger);
        Step();
    }
    world.GetInput().TouchUp(0, finger);
    Step();
    EXPECT_EQ(s.OffsetVelocity(), (engine::Vector2{}));
    EXPECT_FALSE(std::isnan(s.Offset().x));
    EXPECT_NEAR(s.Offset().x, -0.9f, 1e-4f);
}

TEST_F(UIScrollerTest, RecordedLayersAreRaisedByTheScrollersAndButtonsWithoutOneKeepTheirs) {
    engine::Object& holder = world.CreateObject("Holder");
    holder.SetActive(false);
    engine::Object& object = world.CreateObject("List", &holder);
    object.AddComponent<engine::BoxCollider2D>();
    UIScroller& s = object.AddComponent<UIScroller>();
    s.inputLayer = 10;
    std::vector<UIButton*> buttons;
    for (int i = 0; i < 2; ++i) {
        engine::Object& b = world.CreateObject("b" + std::to_string(i), &object);
        b.AddComponent<engine::BoxCollider2D>();
        UIButton& button = b.AddComponent<UIButton>();
        button.inputLayer = 7;
        buttons.push_back(&button);
        s.scrButtonsList.push_back(button.HandleAs<UIButton>());
    }
    s.scrButtonsInputLayers = {3};  // one record for two buttons
    holder.SetActive(true);
    EXPECT_EQ(buttons[0]->inputLayer, 13);
    EXPECT_EQ(buttons[1]->inputLayer, 7);
    // A drag takes them out of play and gives both their layers back.
    s.SetIsDragging(true);
    EXPECT_EQ(buttons[0]->inputLayer, -1);
    EXPECT_EQ(buttons[1]->inputLayer, -1);
    s.SetIsDragging(false);
    EXPECT_EQ(buttons[0]->inputLayer, 13);
    EXPECT_EQ(buttons[1]->inputLayer, 7);
    // Content that changes is collected again without raising the layers twice.
    world.CreateObject("more", s.offsetNode.Get());
    Step();
    EXPECT_EQ(buttons[0]->inputLayer, 13);
    EXPECT_EQ(buttons[1]->inputLayer, 7);
}

}  // namespace
