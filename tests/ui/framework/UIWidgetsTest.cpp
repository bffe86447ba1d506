#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/ui/framework/UITestWorld.h"
#include "ui/framework/UINineSlice.h"
#include "ui/framework/UITextField.h"
#include "ui/framework/UIWidgets.h"

#include "engine/text/Font.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/RenderDevice.h"
#include "engine/text/TextMesh.h"
#include "engine/render/TextureGenerator.h"

namespace {

class UIWidgetsTest : public uitest::UITestWorld {
protected:
    UIWidgetsTest() { font = world.Service<engine::RenderDevice>().DefaultFont(); }
    void SetUp() override { ASSERT_NE(font, nullptr) << "DejaVu Sans is not installed (scripts/setup)"; }

    // A part laid out hidden: a framed panel with a text on it.
    engine::Object& HiddenPart(engine::Object& parent, const std::string& name) {
        engine::Object& part = world.CreateObject(name, &parent);
        part.SetLayer(engine::PhysicsLayers::kUI);
        part.SetActive(false);
        UINineSlice& panel = part.AddComponent<UINineSlice>();
        panel.sprite = engine::Sprite::FromTexture(engine::TextureGenerator::Solid(64, 32, engine::Color::White()),
                                                   {0.0f, 0.0f}, 100.0f);
        panel.coreRect = {10.0f, 6.0f, 40.0f, 18.0f};
        engine::Object& label = world.CreateObject(name + "Label", &part);
        label.SetLayer(engine::PhysicsLayers::kUI);
        label.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.5f});
        UITextField& text = label.AddComponent<UITextField>();
        text.font = font;
        text.size = 30;
        text.text = "Combo x1";
        return part;
    }

    std::shared_ptr<engine::Font> font;
};

// A page's hidden parts are built as it loads, and stay hidden; templates under the part kept asleep wake
// only in their copies.
TEST_F(UIWidgetsTest, WakingHiddenPartsBuildsThemAndLeavesThemHidden) {
    engine::Object& page = world.CreateObject("Page");
    engine::Object& shown = world.CreateObject("Shown", &page);
    engine::Object& nested = HiddenPart(shown, "Nested");  // hidden under a shown part
    engine::Object& hidden = HiddenPart(page, "Hidden");
    engine::Object& deeper = HiddenPart(hidden, "Deeper");  // hidden under a hidden part
    engine::Object& templates = world.CreateObject("Templates", &page);
    templates.SetActive(false);
    engine::Object& templ = HiddenPart(templates, "Template");
    templ.SetActive(true);  // shown in its copies, under the hidden holder

    UIWidgets::WakeHidden(page, &templates);

    for (engine::Object* part : {&nested, &hidden, &deeper}) {
        EXPECT_FALSE(part->ActiveSelf()) << part->Name();
        EXPECT_NE(part->GetComponent<UINineSlice>()->SlicesParent(), nullptr) << part->Name() << ": its slices";
        EXPECT_NE(part->Child(0).GetComponent<UITextField>()->TextObject(), nullptr) << part->Name() << ": its text";
        EXPECT_FALSE(part->Child(0).GetComponent<UITextField>()->TextObject()->ActiveInHierarchy()) << part->Name();
    }
    EXPECT_FALSE(templates.ActiveSelf());
    EXPECT_EQ(templ.GetComponent<UINineSlice>()->SlicesParent(), nullptr) << "a template stays asleep";
    EXPECT_EQ(templ.Child(0).GetComponent<UITextField>()->TextObject(), nullptr);

    // A value written into a woken field while its part is hidden (as the race writes a mission's progress
    // while the tutorial hides its panel) stays out of sight with the part.
    UITextField& hiddenField = *hidden.Child(0).GetComponent<UITextField>();
    hiddenField.text = "0";
    hiddenField.ApplyParameters();
    world.Step();
    EXPECT_FALSE(hiddenField.TextObject()->ActiveInHierarchy());
    const engine::RenderDevice& device = world.Service<engine::RenderDevice>();
    EXPECT_EQ(device.FindDrawn("HiddenLabel_text"), nullptr);

    // Shown later, a woken part draws as one woken then.
    hidden.SetActive(true);
    world.Step();
    EXPECT_NE(device.FindDrawn("HiddenLabel_text"), nullptr);
}

// A readied field shows later values of the characters it was readied with without making a glyph or
// growing the atlas, and measures them as a field that made them on demand.
TEST_F(UIWidgetsTest, AReadiedFieldShowsNewNumbersWithTheGlyphsItWasGiven) {
    engine::Object& page = world.CreateObject("Page");
    engine::Object& part = HiddenPart(page, "Status");
    UIWidgets::WakeHidden(page);
    UITextField& field = *part.Child(0).GetComponent<UITextField>();
    field.dynamic = true;
    field.Ready(UITextField::kNumberCharacters);
    const std::uint64_t revision = font->AtlasRevision();
    part.SetActive(true);
    for (const char* value : {"Combo x2", "Combo x17", "Combo x1,234", "Combo x1"}) {
        field.text = value;
        world.Step();
        EXPECT_EQ(field.TextMesh()->Text(), value);
    }
    EXPECT_EQ(font->AtlasRevision(), revision);

    engine::Object& other = world.CreateObject("Other");
    other.SetLayer(engine::PhysicsLayers::kUI);
    other.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.5f});
    UITextField& fresh = other.AddComponent<UITextField>();
    fresh.font = engine::Font::Load(engine::FontFiles::DejaVuSans());
    fresh.size = 30;
    fresh.text = "Combo x1";
    fresh.ApplyParameters();
    EXPECT_EQ(field.GetTextSize().x, fresh.GetTextSize().x);
    EXPECT_EQ(field.GetTextSize().y, fresh.GetTextSize().y);
}

}  // namespace
