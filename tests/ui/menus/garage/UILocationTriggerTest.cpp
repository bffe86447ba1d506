/*
 * Presses location buttons and checks which locations the active page hears about. A press goes
 * from the button's release event to the trigger on the parent strip, which reads the location
 * from the button's name and passes it to the page as a message. Names without a location from 1
 * to 4, and locations marked as coming soon, must stop at the trigger.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/ui/framework/UITestWorld.h"

#include "ui/framework/UIButton.h"
#include "ui/menus/garage/UILocationTrigger.h"

#include "data/KorvaneDataLoader.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"

namespace {

std::vector<int> released;  // the locations the active page was told of, in order

class LocationPage final : public engine::Component {
public:
    void OnLocationReleased(std::int32_t location) { released.push_back(location); }
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnLocationReleased", &LocationPage::OnLocationReleased>>{};
};

class UILocationTriggerTest : public uitest::UITestWorld {
protected:
    UILocationTriggerTest() {
        // The list is shared by the whole file, so it is emptied before each test or earlier
        // presses would be counted.
        released.clear();
        MakePage("GaragePage").GetObject().AddComponent<LocationPage>();
        // The page has to be the active one, since that is where the trigger sends its message.
        manager->GoToPage("GaragePage");
        strip = &world.CreateObject("locations");
        trigger = &strip->AddComponent<UILocationTrigger>();
    }

    void Press(const std::string& buttonName) {
        engine::Object& object = world.CreateObject(buttonName, strip);
        UIButton& button = object.AddComponent<UIButton>();
        // The strip is the target because the trigger that answers this message sits on it, not on
        // the button.
        button.onReleaseEvent.AddTarget(*strip, "Signal_OnLocationButtonPressed");
        button.onReleaseEvent.Invoke(&button);
        world.DestroyImmediate(object);
    }

    engine::Object* strip = nullptr;
    UILocationTrigger* trigger = nullptr;
};

TEST_F(UILocationTriggerTest, TheNumberAfterLocationInTheButtonsNameIsTheLocation) {
    // The match is case-sensitive, and the digit must directly follow the prefix and lie between 1
    // and 4.
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"location1", 1}, {"location4", 4}, {"location2_glow", 2},  // only the one character counts
        {"location0", std::nullopt}, {"location5", std::nullopt}, {"location9", std::nullopt},
        {"location", std::nullopt},  {"locationX", std::nullopt}, {"Location1", std::nullopt},
        {"btHome", std::nullopt},    {"", std::nullopt},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(UILocationTrigger::LocationOf(name), expected) << name;
    }
}

TEST_F(UILocationTriggerTest, APressTellsTheActivePageAndANameOutOfRangeIsLoggedAndIgnored) {
    engine::LogCapture log;
    Press("location3");
    Press("location5");
    Press("location0");
    Press("location1");
    EXPECT_EQ(released, (std::vector<int>{3, 1}));
    // One warning each for location5 and location0; the two valid presses log none.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
}

TEST_F(UILocationTriggerTest, ALocationComingSoonSendsNothing) {
    KorvaneDataLoader& loader = world.CreateObject("KorvaneDataLoader").AddComponent<KorvaneDataLoader>();
    ASSERT_EQ(KorvaneDataLoader::Instance(), &loader);
    ASSERT_TRUE(loader.ParseConfigXML(
        "<config version=\"3\">\n<general>\n<tiers_coming_soon value=\"0,1,0,1\"/>\n</general>\n</config>\n", false));
    // Entry 0 stands for location 1. With the second and fourth flags set, locations 2 and 4 are
    // held back and 1 and 3 get through.
    ASSERT_EQ(loader.GetTiersComingSoon(), (std::vector<bool>{false, true, false, true}));
    for (const char* name : {"location1", "location2", "location3", "location4"}) {
        Press(name);
    }
    EXPECT_EQ(released, (std::vector<int>{1, 3}));
}

}  // namespace
