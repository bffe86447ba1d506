#include "tests/ui/race/RewardTestWorld.h"

#include "ui/race/RankScreens.h"
#include "ui/race/UIRankElement.h"
#include "ui/race/UIRankPlayer.h"
#include "ui/race/UIRankScroller.h"
#include "ui/race/UIRankUnlockable.h"

#include "ui/framework/UIPopup.h"
#include "ui/framework/UIScroller.h"

#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneRankManager.h"
#include "data/PlayerPersistentData.h"

#include "engine/render/Camera.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The rank popup over the chrome, opened as the level bar opens it. The test game data unlocks locations at 5,
// 10 and 15, the third cars at 5, 15, 25 and 35, special vehicles at 5, 10 and 15, and gives bonuses at
// levels 3 and 4; the highest level is 35 unless the case says otherwise.
class UIRankScrollerTest : public racetest::RewardTestWorld {
protected:
    explicit UIRankScrollerTest(const std::string& gameData = RewardGameData()) : racetest::RewardTestWorld(gameData) {
        engine::Object& holder = world.CreateObject("Popups", rootObject);
        holder.SetActive(false);
        popupObject = &RankScreens::BuildRankPopup(world, holder);
        holder.SetActive(true);
        Frames(1);
    }

    void SetLevel(int level, int experience = 0) {
        PlayerPersistentData::ResetInstance();
        EncryptedPlayerPrefs::SetInt("pl", level);
        EncryptedPlayerPrefs::SetInt("pep", experience);
        PlayerPersistentData::Instance().Load();
    }
    void OpenPopup() {
        transitions->OpenPopup("RankBarPopup");
        popupObject->BroadcastMessage("InitRankScroller", true);
        Frames(2);
    }
    UIRankScroller& Strip() { return *popupObject->Find("content/RankStrip")->GetComponent<UIRankScroller>(); }
    std::string FrontName() {
        const UIPopup* front = manager->FrontPopup();
        return front != nullptr ? front->GetObject().Name() : std::string();
    }
    /// The levels of the segments that show their label, in order.
    std::vector<int> LabelledSegments() {
        std::vector<int> levels;
        for (const auto& item : Strip().ScrollerItems()) {
            engine::Object* object = item.Get();
            auto* element = object != nullptr ? object->GetComponent<UIRankElement>() : nullptr;
            if (element != nullptr && element->levelTextfield.Get()->GetTransform().Parent()->GetObject().ActiveSelf()) {
                levels.push_back(std::stoi(element->levelTextfield.Get()->text));
            }
        }
        return levels;
    }
    template <class T>
    int Count() {
        int n = 0;
        for (const auto& item : Strip().ScrollerItems()) {
            n += item.Get() != nullptr && item.Get()->GetComponent<T>() != nullptr ? 1 : 0;
        }
        return n;
    }
    engine::Vector2 ScreenOf(engine::Vector3 worldPoint) {
        const engine::Vector3 s = manager->UICamera()->WorldToScreenPoint(worldPoint);
        return {s.x, s.y};
    }
    /// The screen point at that fraction of the strip's scroll area (0..1 on each axis).
    engine::Vector2 OnStrip(float fx, float fy = 0.5f) {
        const UIScroller& s = *Strip().Scroller();
        const engine::Rect& a = s.ScrollArea();
        return ScreenOf(s.GetTransform().TransformPoint({a.x + a.width * fx, a.y + a.height * fy, 0.0f}));
    }
    void Tap(engine::Vector2 at) {
        world.GetInput().TouchDown(1, at);
        Frames(1);
        world.GetInput().TouchUp(1, at);
        Frames(2);
    }

    engine::Object* popupObject = nullptr;
};

TEST_F(UIRankScrollerTest, TheStripRunsFromThePlayersLevelToTheHighestWithMarkersForUnlocksAndBonuses) {
    SetLevel(1);
    OpenPopup();
    UIRankScroller& strip = Strip();
    EXPECT_FALSE(strip.UpdatePlayerFlag());
    EXPECT_FLOAT_EQ(strip.StartLevel(), 1.0f);
    EXPECT_FLOAT_EQ(strip.EndLevel(), 36.0f);
    EXPECT_EQ(Count<UIRankElement>(), 34);  // levels 2 to 35
    // Unlocks at 5 (a location, a car, a vehicle), 10 (2), 15 (3), 25 and 35; bonuses at 3 and 4.
    EXPECT_EQ(Count<UIRankUnlockable>(), 10);
    EXPECT_EQ(Count<UIRankPlayer>(), 1);
    std::vector<int> expected;
    for (int level = 2; level <= 35; ++level) {
        if (level != 3 && level != 4 && level != 5 && level != 10 && level != 15 && level != 25 && level != 35) {
            expected.push_back(level);
        }
    }
    EXPECT_EQ(LabelledSegments(), expected);
    // A level's marker stands at the right-hand end of the segment leading up to it.
    EXPECT_FLOAT_EQ(strip.XOf(5.0f) - strip.XOf(4.0f), strip.DeltaXPosition());
    EXPECT_FLOAT_EQ(strip.XOf(1.0f), strip.initXPosition);
}

TEST_F(UIRankScrollerTest, APlayerAtTheHighestLevelGetsNoSegments) {
    SetLevel(35);
    OpenPopup();
    EXPECT_EQ(Count<UIRankElement>(), 0);
    EXPECT_EQ(Count<UIRankUnlockable>(), 0);
    EXPECT_EQ(Count<UIRankPlayer>(), 1);
}

class UIRankScrollerNoHighestLevelTest : public UIRankScrollerTest {
protected:
    UIRankScrollerNoHighestLevelTest() : UIRankScrollerTest(NoHighestLevel()) {}
    static std::string NoHighestLevel() {
        std::string xml = RewardGameData();
        const std::string tag = "<max_player_level value=\"35\"/>";
        xml.erase(xml.find(tag), tag.size());
        return xml;
    }
};

TEST_F(UIRankScrollerNoHighestLevelTest, WithoutAHighestLevelTheStripShowsAWindowOfLevels) {
    SetLevel(40);
    OpenPopup();
    EXPECT_EQ(Count<UIRankElement>(), Strip().defaultLevelWindow);
    EXPECT_FLOAT_EQ(Strip().EndLevel(), 40.0f + 35.0f + 1.0f);
}

TEST_F(UIRankScrollerTest, ATapClosesThePopupButADragOrATapWhileSlidingDoesNot) {
    SetLevel(3);
    OpenPopup();
    ASSERT_EQ(FrontName(), "RankBarPopup");
    // A drag along the strip scrolls it and leaves the popup open.
    engine::Input& input = world.GetInput();
    input.TouchDown(1, OnStrip(0.8f));
    Frames(1);
    for (float f = 0.75f; f >= 0.3f; f -= 0.05f) {
        input.TouchMove(1, OnStrip(f));
        Frames(1);
    }
    input.TouchUp(1, OnStrip(0.3f));
    Frames(1);
    EXPECT_EQ(FrontName(), "RankBarPopup");
    // Still sliding fast: a tap beside the strip does not close it.
    Strip().Scroller()->SetOffsetVelocity({-20.0f, 0.0f});
    Tap(ScreenOf({0.0f, 2.8f, 0.0f}));
    EXPECT_EQ(FrontName(), "RankBarPopup");
    // At rest, a tap beside it closes it; reopened, a tap on it does too.
    ASSERT_TRUE(FramesUntil([&] { return std::fabs(Strip().Scroller()->OffsetVelocity().x) < 1.0f; }, 600));
    Tap(ScreenOf({0.0f, 2.8f, 0.0f}));
    EXPECT_EQ(FrontName(), "");
    OpenPopup();
    Tap(OnStrip(0.5f));
    EXPECT_EQ(FrontName(), "");
}

}  // namespace
