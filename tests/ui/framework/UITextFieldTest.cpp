#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "tests/support/ui/framework/UITestWorld.h"
#include "ui/framework/AdaptText.h"
#include "ui/framework/UIButton.h"
#include "ui/framework/UINineSlice.h"
#include "ui/framework/UITextField.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/RenderDevice.h"
#include "engine/text/TextMesh.h"
#include "engine/render/TextureGenerator.h"

namespace {

// Counts the resize signals it hears.
class ResizeCounter final : public engine::Component {
public:
    int count = 0;
    void OnResize(engine::Component* /*field*/) { ++count; }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnResize", &ResizeCounter::OnResize>>{};
};

// Moves a field in its late update, as the game's own code may do after the UI manager was created.
class LateMover final : public engine::Component {
public:
    engine::Handle<engine::Object> target;
    engine::Vector3 to{};
    void LateUpdate() override {
        if (engine::Object* o = target.Get()) {
            o->GetTransform().SetPosition(to);
        }
    }
};

class UITextFieldTest : public uitest::UITestWorld {
protected:
    UITextFieldTest() { font = world.Service<engine::RenderDevice>().DefaultFont(); }

    UITextField& MakeField(const std::string& name, const std::string& text,
                           const std::function<void(UITextField&)>& configure = {}, engine::Object* parent = nullptr) {
        engine::Object& holder = world.CreateObject(name + "Holder", parent);
        holder.SetActive(false);
        engine::Object& object = world.CreateObject(name, &holder);
        object.SetLayer(engine::PhysicsLayers::kUI);
        object.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.5f});
        UITextField& field = object.AddComponent<UITextField>();
        field.font = font;
        field.text = text;
        field.size = 20;
        if (configure) {
            configure(field);
        }
        holder.SetActive(true);
        return field;
    }

    /// The width a text takes at size 20 in a field's units.
    float Width(const std::string& text) const {
        engine::TextLayout::Settings s;
        s.fontSize = 20;
        s.characterSize = 2.0f * 0.5f / 100.0f;
        s.richText = false;
        return engine::TextLayout::Build(*font, text, s).GetBounds().size.x;
    }

    std::shared_ptr<engine::Font> font;
};

TEST_F(UITextFieldTest, WrappingBreaksOnlyBeforeAWordThatDoesNotFit) {
    ASSERT_NE(font, nullptr);
    struct Case {
        const char* text;
        const char* boxOf;  // the box is as wide as this text (plus a hair)
        const char* wrapped;
    };
    const Case cases[] = {
        {"Hello, world", "Hello,", "Hello,\nworld"},  // the overflowing space is dropped
        {"Supercalifragilistic", "Super", "Supercalifragilistic"},  // a long word stays whole
        {"one two three", "one two three", "one two three"},
        {"well-known fact", "well-known", "well-known\nfact"},  // a hyphen ends a word
        {"h\xC3\xA9llo w\xC3\xB6rld", "h\xC3\xA9llo", "h\xC3\xA9llo\nw\xC3\xB6rld"},  // on code points
        {"a\n\nb c", "b", "a\n\nb\nc"},  // an empty line stays, and the lines after it wrap on
        {"\nx y", "x", "\nx\ny"},
        {"x\n", "x", "x\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UITextField& field = MakeField("F", c.text, [&](UITextField& f) {
            f.wordWrap = true;
            f.width = Width(c.boxOf) + 1e-4f;
        });
        EXPECT_EQ(field.TextMesh()->Text(), c.wrapped);
        world.DestroyImmediate(*field.GetObject().Parent());
    }
}

TEST_F(UITextFieldTest, ShrinkToFitOnlyEverShrinks) {
    const float base = 2.0f * 0.5f / 100.0f;
    struct Case {
        const char* text;
        float boxScale;  // the box's width over the text's at the base size
        float expected;  // character size over the base
    };
    const Case cases[] = {{"twice as wide", 0.5f, 0.5f}, {"small", 3.0f, 1.0f}, {"", 1.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const float textWidth = Width(c.text);
        UITextField& field = MakeField("F", c.text, [&](UITextField& f) {
            f.scaleToFit = true;
            f.width = textWidth > 0.0f ? textWidth * c.boxScale : 1.0f;
            f.height = 10.0f;
        });
        const float size = field.TextMesh()->CharacterSize();
        EXPECT_FALSE(std::isnan(size));
        EXPECT_NEAR(size / base, c.expected, 1e-3f);
        world.DestroyImmediate(*field.GetObject().Parent());
    }
}

TEST_F(UITextFieldTest, TheTextSitsAtTheBoxAnchorWithTheFieldsRotationAndScale) {
    UITextField& field = MakeField("F", "Go", [](UITextField& f) {
        f.width = 2.0f;
        f.height = 1.0f;
        f.pivot = {1.0f, 0.5f};  // the box spans (-1, -0.5) to (1, 0.5)
    });
    const float xs[3] = {-1.0f, 0.0f, 1.0f};
    const float ys[3] = {0.5f, 0.0f, -0.5f};
    field.GetTransform().SetPosition({3.0f, 1.0f, 0.5f});
    field.GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
    for (int anchor = 0; anchor < 9; ++anchor) {
        SCOPED_TRACE(anchor);
        field.alignment = static_cast<engine::TextAnchor>(anchor);
        field.ApplyParameters();
        const engine::Vector3 at = field.TextObject()->GetTransform().Position();
        EXPECT_NEAR(at.x, 3.0f + 2.0f * xs[anchor % 3], 1e-5f);
        EXPECT_NEAR(at.y, 1.0f + 2.0f * ys[anchor / 3], 1e-5f);
        EXPECT_EQ(field.TextMesh()->Anchor(), field.alignment);
        EXPECT_EQ(field.TextObject()->GetTransform().LocalScale(), (engine::Vector3{2.0f, 2.0f, 1.0f}));
    }
}

TEST_F(UITextFieldTest, ADynamicFieldRewrapsOnlyOnChangeButFollowsItsFieldEveryFrame) {
    UITextField& field = MakeField("F", "one two", [&](UITextField& f) {
        f.dynamic = true;
        f.wordWrap = true;
        f.width = Width("one") + 1e-4f;
    });
    EXPECT_EQ(field.TextMesh()->Text(), "one\ntwo");
    field.TextMesh()->SetText("marker");  // a re-wrap would overwrite it
    field.text = "one two";
    field.GetTransform().SetPosition({1.0f, 2.0f, 0.5f});
    world.Step();
    EXPECT_EQ(field.TextMesh()->Text(), "marker");
    EXPECT_NEAR(field.TextObject()->GetTransform().Position().x, 1.0f, 1e-5f);
    field.text = "three four";
    world.Step();
    // "three" alone overflows the box, so it starts a line with its space, which separates it from "four".
    EXPECT_EQ(field.TextMesh()->Text(), "three \nfour");

    // A field that is not dynamic shows a new text only when applied.
    field.dynamic = false;
    field.text = "five six";
    world.Step();
    EXPECT_EQ(field.TextMesh()->Text(), "three \nfour");
    field.ApplyParameters();
    EXPECT_EQ(field.TextMesh()->Text(), "five\nsix");  // no wider than "one": it fits, its space does not
}

TEST_F(UITextFieldTest, TheScreensPlaceTextsAfterEveryOtherLateUpdateOfTheFrame) {
    UITextField& field = MakeField("F", "moving", [](UITextField& f) {
        f.dynamic = true;
        f.width = 0.0f;  // the anchor point is the field's origin
        f.height = 0.0f;
    });
    LateMover& mover = world.CreateObject("Mover").AddComponent<LateMover>();  // created after the manager
    mover.target = field.GetObject().GetHandle();
    mover.to = {2.0f, -1.0f, 0.5f};
    world.Step();
    const engine::Vector3 at = field.TextObject()->GetTransform().Position();
    EXPECT_NEAR(at.x, 2.0f, 1e-5f);  // the same frame, not the next
    EXPECT_NEAR(at.y, -1.0f, 1e-5f);
}

TEST_F(UITextFieldTest, ASizeChangeKeepsTheMeasuredWidthsUntilTheyAreReset) {
    const std::string text = "aaa aaa";
    UITextField& field = MakeField("F", text, [&](UITextField& f) {
        f.wordWrap = true;
        f.width = Width(text) + 1e-4f;
    });
    EXPECT_EQ(field.TextMesh()->Text(), text);
    field.size = 40;
    field.ApplyParameters();
    EXPECT_EQ(field.TextMesh()->Text(), text);  // still wrapped with the widths of size 20
    field.ApplyParameters(true);
    EXPECT_EQ(field.TextMesh()->Text(), "aaa\naaa");

    // Adapting the size always measures afresh.
    UITextField& adapted = MakeField("G", "aaa", [&](UITextField& f) {
        f.wordWrap = true;
        f.width = Width(text) + 1e-4f;
    });
    AdaptText& adapt = adapted.GetObject().AddComponent<AdaptText>();
    adapt.CharCount = 5;
    adapt.WantedSize = 40;
    EXPECT_EQ(adapt.DefaultSize(), 20);
    adapted.text = text;
    world.Step();
    EXPECT_EQ(adapted.size, 40);
    EXPECT_EQ(adapted.TextMesh()->Text(), "aaa\naaa");
    adapted.text = "aaa";
    world.Step();
    EXPECT_EQ(adapted.size, 20);
}

TEST_F(UITextFieldTest, ATextFitsItsButtonAroundIt) {
    engine::Object& holder = world.CreateObject("ButtonHolder");
    holder.SetActive(false);
    engine::Object& object = world.CreateObject("Button", &holder);
    object.SetLayer(engine::PhysicsLayers::kUI);
    object.GetTransform().SetPosition({1.0f, 0.0f, 0.5f});
    auto& collider = object.AddComponent<engine::BoxCollider2D>(engine::Vector2{1.0f, 1.0f});
    UIButton& button = object.AddComponent<UIButton>();
    button.resizeOffset = {10.0f, 10.0f, 4.0f, 4.0f};
    button.minSize = {0.0f, 80.0f};
    engine::Object& image = world.CreateObject("bg", &object);
    UINineSlice& slice = image.AddComponent<UINineSlice>();
    // 40 x 40 texture pixels at 200 per unit: a border of 12 texture pixels is 6 design pixels.
    slice.sprite = engine::Sprite::FromTexture(
        engine::TextureGenerator::RoundedPanel(40, 40, 10, 0, engine::Color::White(), engine::Color::White()),
        {0.0f, 0.0f}, 200.0f);
    slice.coreRect = {12.0f, 12.0f, 16.0f, 16.0f};
    engine::Object& labelObject = world.CreateObject("Label", &object);
    labelObject.SetLayer(engine::PhysicsLayers::kUI);
    UITextField& label = labelObject.AddComponent<UITextField>();
    label.font = font;
    label.text = "PLAY";
    label.size = 20;
    label.resizeButton = true;
    label.alignment = engine::TextAnchor::MiddleCenter;
    label.width = 0.0f;  // the anchor point is the field's origin
    label.height = 0.0f;
    auto& counter = world.CreateObject("Counter").AddComponent<ResizeCounter>();
    label.onResize.AddTarget(counter.GetObject(), "OnResize");
    holder.SetActive(true);

    const engine::Rect text = label.GetTextBounds();
    EXPECT_NEAR(collider.Size().x, text.width + (6.0f + 10.0f) * 2.0f / 100.0f, 1e-4f);
    EXPECT_NEAR(collider.Size().y, 0.8f, 1e-4f);  // the minimum height wins over text, borders and margins
    EXPECT_NEAR(collider.Offset().x, 0.0f, 1e-4f);  // centred on the centred text
    EXPECT_NEAR(slice.width, collider.Size().x, 1e-5f);
    EXPECT_NEAR(slice.height, 0.8f, 1e-5f);
    EXPECT_NEAR(slice.pivot.x, slice.width * 0.5f, 1e-4f);
    EXPECT_EQ(counter.count, 1);

    // No text: the button keeps its size, and nothing is signalled.
    label.text = "";
    label.ApplyParameters();
    EXPECT_NEAR(slice.height, 0.8f, 1e-5f);
    EXPECT_EQ(counter.count, 1);
}

TEST_F(UITextFieldTest, ANameFromOutsideShowsAsWrittenInsideRichText) {
    const std::string name = "<b>Bob</b><color=red>!</color>";
    UITextField& escaped = MakeField("Escaped", "Beat " + UITextField::EscapeMarkup(name));
    UITextField& plain = MakeField("Plain", "Beat " + name, [](UITextField& f) { f.wordWrap = true; f.width = 100.0f; });
    ASSERT_TRUE(escaped.TextMesh()->RichText());
    ASSERT_FALSE(plain.TextMesh()->RichText());
    EXPECT_NEAR(escaped.TextMesh()->LocalTextBounds().size.x, plain.TextMesh()->LocalTextBounds().size.x, 1e-5f);
    EXPECT_EQ(UITextField::EscapeMarkup("no tags"), "no tags");
}

TEST_F(UITextFieldTest, ASizedTextCoversThatManyPixelsOnTheDesignScreen) {
    UITextField& field = MakeField("Title", "Hg", [](UITextField& f) { f.size = 40; });
    world.Step();
    const engine::RenderDevice::DrawRecord* drawn = world.Service<engine::RenderDevice>().FindDrawn("Title_text");
    ASSERT_NE(drawn, nullptr);
    // A line of a 40-pixel font: the font's line height, a little above its size.
    EXPECT_GT(drawn->screenRect.height, 40.0f);
    EXPECT_LT(drawn->screenRect.height, 52.0f);
    EXPECT_EQ(field.TextMesh()->FontSize(), 40);
}

TEST_F(UITextFieldTest, ApplyingBeforeTheWakeDoesNothingAndNoFontBuildsNothing) {
    engine::Object& holder = world.CreateObject("Holder");
    holder.SetActive(false);
    UITextField& asleep = world.CreateObject("Asleep", &holder).AddComponent<UITextField>();
    asleep.font = font;
    asleep.ApplyParameters();
    EXPECT_EQ(asleep.TextObject(), nullptr);
    UITextField& fontless = MakeField("Fontless", "x", [](UITextField& f) { f.font = nullptr; });
    EXPECT_EQ(fontless.TextObject(), nullptr);
    world.Step();
    EXPECT_EQ(fontless.TextObject(), nullptr);
    holder.SetActive(true);
    EXPECT_NE(asleep.TextObject(), nullptr);
    // Hidden with its field, and gone with it.
    holder.SetActive(false);
    const engine::Handle<engine::Object> textObject = asleep.TextObject()->GetHandle();
    EXPECT_FALSE(textObject.Get()->ActiveSelf());
    world.DestroyImmediate(holder);
    EXPECT_EQ(textObject.Get(), nullptr);
}

}  // namespace
