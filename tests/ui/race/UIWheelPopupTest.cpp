/*
 * Drives the prize wheel through its public calls, button events and simulated touches, then
 * checks the player's record, the saved layout and the front popup. A spin runs from the release
 * signal through the turning disc to the prize popup, and the prize reaches the record when that
 * popup is collected or backed out of. Record and encrypted preferences are shared state: owned
 * cars and hand-written slices must be in place before the wheel opens, because opening reads
 * them. Derived fixtures swap the wheel data to force rare draws, and one plain test checks the
 * angle arithmetic without a world.
 */
#include "tests/ui/race/RewardTestWorld.h"

#include "ui/race/UIWheelArrow.h"
#include "ui/race/UIWheelPopup.h"
#include "ui/race/WheelScreens.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIPopup.h"

#include "data/EncryptedPlayerPrefs.h"
#include "data/PlayerPersistentData.h"

#include "engine/physics/HingeJoint2D.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/physics/Rigidbody2D.h"

#include <cmath>
#include <numbers>
#include <set>

namespace {

using Prize = gamedata::WheelPrize;
using Level = WheelItem::Level;

// Coins, diamonds and spins only, so every prize shows in the record.
std::string Wheel(const std::string& nearWin = "0", const std::string& rich = "<prize type=\"Diamond\" quantity=\"10\"/>") {
    // The tiers fill the eight slices as 4 cheap, 3 medium and 1 rich, and their shares add up to
    // 65 + 30 + 5 = 100. The cheap and medium lists each hold one prize more than their tier
    // places, so the draw decides which prizes appear. Two spins cost 10 diamonds in every
    // fixture, since the parameters replace just the near-win figure and the rich list.
    return "<wheel><extra_spin quantity=\"2\" cost=\"10\"/><near_win perc=\"" + nearWin + "\"/>"
           "<cheap perc=\"65\" quantity=\"4\"><prize type=\"Coin\" quantity=\"100\"/><prize type=\"Coin\" quantity=\"200\"/>"
           "<prize type=\"Coin\" quantity=\"300\"/><prize type=\"ExtraSpin\" quantity=\"1\"/><prize type=\"Coin\" quantity=\"50\"/></cheap>"
           "<medium perc=\"30\" quantity=\"3\"><prize type=\"Coin\" quantity=\"500\"/><prize type=\"Coin\" quantity=\"1000\"/>"
           "<prize type=\"Diamond\" quantity=\"3\"/><prize type=\"ExtraSpin\" quantity=\"2\"/></medium>"
           "<rich perc=\"5\" quantity=\"1\">" + rich + "</rich></wheel>";
}

class UIWheelTest : public racetest::RewardTestWorld {
protected:
    explicit UIWheelTest(const std::string& wheel = Wheel()) : racetest::RewardTestWorld(RewardGameData(wheel)) {
        // The three popups are built under an inactive holder and switched on together once all of
        // them exist; the single frame afterwards lets them settle before a test body starts.
        engine::Object& holder = world.CreateObject("Popups", rootObject);
        holder.SetActive(false);
        wheelObject = &WheelScreens::BuildWheelPopup(world, holder);
        feedbackObject = &WheelScreens::BuildFeedbackPopup(world, holder);
        noSpinsObject = &WheelScreens::BuildNoMoreSpinsPopup(world, holder);
        holder.SetActive(true);
        Frames(1);
    }

    PlayerPersistentData& Record() { return PlayerPersistentData::Instance(); }
    UIWheelPopup& WheelPopup() { return *wheelObject->GetComponent<UIWheelPopup>(); }
    std::string FrontName() {
        const UIPopup* front = manager->FrontPopup();
        return front != nullptr ? front->GetObject().Name() : std::string();
    }
    void OpenWheel() {
        transitions->OpenPopup("WheelPopup");
        Frames(3);
    }
    void CloseWheel() {
        transitions->ClosePopup(nullptr);
        Frames(1);
    }
    engine::HingeJoint2D& DiscHinge() { return *wheelObject->Find("content/wheel/inner")->GetComponent<engine::HingeJoint2D>(); }
    engine::Rigidbody2D& Disc() { return *wheelObject->Find("content/wheel/inner")->GetComponent<engine::Rigidbody2D>(); }
    // Invokes the button's release event directly, so no touch position or hit test is involved.
    // The path must lead to an object that carries a UIButton, because the lookup is dereferenced
    // at once.
    void Press(engine::Object& popup, std::string_view path) {
        UIButton& button = *popup.Find(path)->GetComponent<UIButton>();
        button.onReleaseEvent.Invoke(&button);
    }
    /// Spins from the button and waits for the prize popup; false when it never came.
    bool SpinToThePrize() {
        // The release signal starts the spin as the button would. The 2400 frames are only an
        // upper limit: waiting ends as soon as the prize popup is in front, so a wheel that never
        // stops fails the test instead of hanging it.
        WheelPopup().Signal_OnSpinWheelRelease(nullptr);
        return FramesUntil([&] { return FrontName() == "WheelFeedbackPopup"; }, 2400);
    }
    /// What the record holds of each prize kind.
    struct Holdings {
        float coins;
        int diamonds;
        int spins;
    };
    Holdings Now() { return {Record().Coins(), Record().Diamonds(), Record().ExtraSpin()}; }
    // Works on a copy and leaves the argument as it was. A prize kind outside the three counted
    // ones changes nothing, which is why the default wheel data offers only those three.
    static Holdings With(Holdings h, const WheelItem& prize) {
        switch (prize.item) {
            case Prize::Coin: h.coins += static_cast<float>(prize.quantity); break;
            case Prize::Diamond: h.diamonds += prize.quantity; break;
            case Prize::ExtraSpin: h.spins += prize.quantity; break;
            default: break;
        }
        return h;
    }
    void ExpectHoldings(const Holdings& expected) {
        EXPECT_FLOAT_EQ(Record().Coins(), expected.coins);
        EXPECT_EQ(Record().Diamonds(), expected.diamonds);
        EXPECT_EQ(Record().ExtraSpin(), expected.spins);
    }
    /// A saved layout of these eight prizes (tier 1, amount 5 each unless given).
    void SaveLayout(const std::vector<std::pair<std::string, int>>& slices) {
        // The date has to be written along with the slices for the layout to count as a saved one;
        // starting a spin changes this same key.
        EncryptedPlayerPrefs::SetString("wspin_date", "1");
        for (std::size_t i = 0; i < slices.size(); ++i) {
            EncryptedPlayerPrefs::SetString("wspin_item_" + std::to_string(i), slices[i].first);
            // The pair's number is the slice's tier. The near-win test stores 2 for slice 0 and
            // reads it back as Level::rich, while 0 and 1 stand for the cheap and medium slices.
            EncryptedPlayerPrefs::SetInt("wspin_item_l_" + std::to_string(i), slices[i].second);
            EncryptedPlayerPrefs::SetInt("wspin_item_q_" + std::to_string(i), 5);
        }
    }

    engine::Object* wheelObject = nullptr;
    engine::Object* feedbackObject = nullptr;
    engine::Object* noSpinsObject = nullptr;
};

TEST_F(UIWheelTest, EachSpinLandsInsideItsSliceAndGrantsThatPrize) {
    Record().SetExtraSpin(4);
    OpenWheel();
    ASSERT_EQ(WheelPopup().WheelItems().size(), 8u);
    std::set<int> goals;
    for (std::uint32_t seed : {3u, 17u, 29u, 41u}) {
        SCOPED_TRACE(seed);
        // Reseeding before each spin makes its draw repeatable, so a failure can be traced to the
        // seed named by SCOPED_TRACE.
        WheelPopup().ReseedDraws(seed);
        const int spinsBefore = Record().ExtraSpin();
        ASSERT_TRUE(SpinToThePrize());
        const int goal = static_cast<int>(WheelPopup().GoalSlice());
        goals.insert(goal);
        // Stopped where it was sent: under the pointer, at least 10 degrees inside the slice's borders.
        const float angle = WheelPopup().CurrentWheelAngle();
        EXPECT_EQ(UIWheelPopup::SliceAtAngle(angle), goal);
        // Slices are 45 degrees wide, so the remainder is the distance from the slice's lower
        // border. The bounds leave one degree of slack on each side of the 10 degree margin: 10
        // and 35 become 9 and 36.
        const float inside = std::fmod(angle, 45.0f);
        EXPECT_GT(inside, 9.0f);
        EXPECT_LT(inside, 36.0f);
        EXPECT_EQ(WheelPopup().LastPrizeIndex(), goal);
        EXPECT_EQ(WheelPopup().State(), 3);
        // The pointer's light agrees with the slice.
        EXPECT_EQ(wheelObject->Find("content/wheel/red_arrow")->GetComponent<UIWheelArrow>()->CurrentSliceIndex(), goal);

        // Copied before the Collect press, so the expectation does not depend on what the popup
        // does with its layout afterwards.
        const WheelItem prize = WheelPopup().WheelItems()[static_cast<std::size_t>(goal)];
        // Read while the prize popup is up: the spin is already paid for but the prize is not yet
        // granted. With 4 spins and a prize of 2 extra spins, the record goes 4, 3 here, and 5
        // after Collect.
        Holdings expected = Now();
        EXPECT_EQ(expected.spins, spinsBefore - 1);  // the spin was paid for
        expected = With(expected, prize);
        Press(*feedbackObject, "content/CollectButton");
        ExpectHoldings(expected);
        EXPECT_EQ(WheelPopup().State(), 0);
        EXPECT_EQ(FrontName(), "WheelPopup");
        Frames(5);
    }
    // Guards the loop itself: if all four seeds led to one slice, a wheel with a fixed goal would
    // pass the checks above.
    EXPECT_GT(goals.size(), 1u);
}

TEST_F(UIWheelTest, WithoutSpinsTheWheelNeverTurnsAndOffersMore) {
    Record().SetExtraSpin(0);
    OpenWheel();
    const float angle = WheelPopup().CurrentWheelAngle();
    WheelPopup().Signal_OnSpinWheelRelease(nullptr);
    EXPECT_FALSE(WheelPopup().IsSpinning());
    EXPECT_EQ(FrontName(), "NoMoreSpinsPopup");
    // A second of frames shows that the refused spin has not set the disc moving late; the angle
    // must still be the one read before the press.
    Frames(60);
    EXPECT_FLOAT_EQ(WheelPopup().CurrentWheelAngle(), angle);
    EXPECT_EQ(Record().ExtraSpin(), 0);

    // Buying there with too few diamonds closes it and opens the message instead; the stock stays.
    Record().SetDiamonds(3);
    Press(*noSpinsObject, "content/ExtraSpinButton");
    EXPECT_EQ(transitions->chained.back(), "NoMoreDiamonds:not_enough_diamonds");
    EXPECT_EQ(Record().ExtraSpin(), 0);
    EXPECT_EQ(Record().Diamonds(), 3);
}

TEST_F(UIWheelTest, BuyingSpinsChargesDiamondsOnlyWhenTheyAreThere) {
    OpenWheel();
    // One diamond short of the price of 10, so the purchase must be refused with a single warning
    // and an unchanged stock. With 25 the same call leaves 25 - 10 = 15 diamonds and 1 + 2 = 3
    // spins.
    Record().SetDiamonds(9);
    Record().SetExtraSpin(1);
    WheelPopup().Signal_OnExtraSpinRelease(nullptr);
    ASSERT_EQ(root->warnings.size(), 1u);
    EXPECT_EQ(root->warnings[0], gamedata::ShopPopupTypes::Diamonds);
    EXPECT_EQ(Record().ExtraSpin(), 1);
    Record().SetDiamonds(25);
    WheelPopup().Signal_OnExtraSpinRelease(nullptr);
    EXPECT_EQ(Record().Diamonds(), 15);
    EXPECT_EQ(Record().ExtraSpin(), 3);
    EXPECT_EQ(TextAt(*wheelObject, "content/texts/spinRemaining"), "3");
    // Loading the record again after the restart shows that the purchase reached storage, not just
    // the record in memory.
    Restart();
    PlayerPersistentData::Instance().Load();
    EXPECT_EQ(PlayerPersistentData::Instance().Diamonds(), 15);
    EXPECT_EQ(PlayerPersistentData::Instance().ExtraSpin(), 3);
}

TEST_F(UIWheelTest, TheBackKeyOnThePrizeGrantsItOnceLikeCollect) {
    Record().SetExtraSpin(1);
    OpenWheel();
    ASSERT_TRUE(SpinToThePrize());
    const WheelItem prize = WheelPopup().WheelItems()[static_cast<std::size_t>(WheelPopup().LastPrizeIndex())];
    // Computed before the back key is sent, because that message grants the prize. The same
    // expectation is used again after the extra OnPopupClosed call, so a double grant would show
    // up as twice the quantity.
    const Holdings expected = With(Now(), prize);
    feedbackObject->SendMessage("OnBackButtonAction");
    ExpectHoldings(expected);
    EXPECT_EQ(FrontName(), "WheelPopup");
    WheelPopup().OnPopupClosed(nullptr);  // a stray second call grants nothing more
    ExpectHoldings(expected);
}

TEST_F(UIWheelTest, TheLayoutIsKeptUntilASpinAndADamagedOneIsDrawnAnew) {
    Record().SetExtraSpin(1);
    OpenWheel();
    // A copy, not a reference: the popup's own list may be refilled on reopening, and comparing it
    // with itself would prove nothing.
    const std::vector<WheelItem> first = WheelPopup().WheelItems();
    CloseWheel();
    OpenWheel();
    EXPECT_EQ(WheelPopup().WheelItems(), first);

    // A slice of a prize kind nobody knows, or of no amount, makes the whole layout a fresh draw.
    CloseWheel();
    EncryptedPlayerPrefs::SetString("wspin_item_3", "Banana");
    OpenWheel();
    ASSERT_EQ(WheelPopup().WheelItems().size(), 8u);
    // The stored name can be parsed again, so the fresh draw was also written back over the
    // damaged entry. Otherwise each later opening would meet the same bad slice and draw anew.
    EXPECT_TRUE(gamedata::FromName<Prize>(EncryptedPlayerPrefs::GetString("wspin_item_3", "")).has_value());
    CloseWheel();
    EncryptedPlayerPrefs::SetInt("wspin_item_5", -4);
    OpenWheel();
    for (const WheelItem& prize : WheelPopup().WheelItems()) {
        EXPECT_GT(prize.quantity, 0);
    }

    // A spin gives the next opening a new layout.
    EXPECT_NE(EncryptedPlayerPrefs::GetString("wspin_date", ""), "");
    // No frame passes between this call and the checks, so the saved layout is given up when the
    // spin starts, not when the prize arrives. Leaving in the middle of a spin therefore cannot
    // bring the old layout back.
    WheelPopup().Signal_OnSpinWheelRelease(nullptr);
    EXPECT_TRUE(WheelPopup().IsSpinning());
    EXPECT_EQ(EncryptedPlayerPrefs::GetString("wspin_date", ""), "");
}

TEST_F(UIWheelTest, ASavedCarIsDroppedWhenNoCarIsLeftToWin) {
    for (gamedata::CarId car : {gamedata::CarId::Car_4_europe, gamedata::CarId::Car_4_oriental, gamedata::CarId::Car_4_muscle,
                                gamedata::CarId::Car_4_american}) {
        // All four winnable cars must be owned before the wheel opens, since the saved Car slice
        // is judged against the next car to win at that moment.
        Record().GetPlayerData(car)->owned = true;
    }
    SaveLayout({{"Car", 2}, {"Coin", 0}, {"Coin", 0}, {"Coin", 0}, {"Coin", 0}, {"Coin", 1}, {"Coin", 1}, {"Coin", 1}});
    OpenWheel();
    EXPECT_EQ(WheelPopup().NextCarToWin(), gamedata::CarId::None);
    for (const WheelItem& prize : WheelPopup().WheelItems()) {
        EXPECT_NE(prize.item, Prize::Car);
    }
}

// The rich prizes can all be ones the player may not win (here, cars with none left): the draw still ends,
// with a medium prize in the rich slot.
class UIWheelOnlyCarsTest : public UIWheelTest {
protected:
    UIWheelOnlyCarsTest()
        : UIWheelTest(Wheel("0", "<prize type=\"Car\" quantity=\"1\"/><prize type=\"Car\" quantity=\"1\"/>")) {}
};

TEST_F(UIWheelOnlyCarsTest, ADrawWithoutAnEligibleRichPrizeEndsWithAMediumOne) {
    for (gamedata::CarId car : {gamedata::CarId::Car_4_europe, gamedata::CarId::Car_4_oriental, gamedata::CarId::Car_4_muscle,
                                gamedata::CarId::Car_4_american}) {
        Record().GetPlayerData(car)->owned = true;
    }
    OpenWheel();
    const std::vector<WheelItem>& prizes = WheelPopup().WheelItems();
    ASSERT_EQ(prizes.size(), 8u);
    // Three regular medium slices plus the one that stands in for the rich prize make 4.
    EXPECT_EQ(std::count_if(prizes.begin(), prizes.end(), [](const WheelItem& p) { return p.level == Level::medium; }), 4);
    EXPECT_EQ(std::count_if(prizes.begin(), prizes.end(), [](const WheelItem& p) { return p.item == Prize::Car; }), 0);
    // The rich tier is empty on the wheel: a draw that lands on it takes the medium tier.
    for (int i = 0; i < 200; ++i) {
        const int slice = WheelPopup().ComputeReward();
        ASSERT_GE(slice, 0);
        ASSERT_LT(slice, 8);
    }
}

// A near win aims next to the rich prize; on the first slice, one step back wraps to the last.
class UIWheelNearWinTest : public UIWheelTest {
protected:
    // A near-win figure far above the shares' total of 100 leaves the rich share as the one case
    // the loop below has to skip.
    UIWheelNearWinTest() : UIWheelTest(Wheel("1000")) {}
};

TEST_F(UIWheelNearWinTest, ANearWinAimsBesideTheRichPrizeAndWrapsAround) {
    // Saving the layout by hand pins the rich prize to slice 0, the position where a step back has
    // to wrap: 0 - 1 becomes 7, while a step forward gives 1.
    SaveLayout({{"Diamond", 2}, {"Coin", 0}, {"Coin", 0}, {"Coin", 0}, {"Coin", 0}, {"Coin", 1}, {"Coin", 1}, {"Coin", 1}});
    OpenWheel();
    ASSERT_EQ(WheelPopup().WheelItems()[0].level, Level::rich);
    std::set<int> targets;
    for (std::uint32_t seed = 1; seed < 40; ++seed) {
        WheelPopup().ReseedDraws(seed);
        const int slice = WheelPopup().ComputeReward();
        if (!WheelPopup().NearWinActive()) {
            continue;  // the draw was already under the rich share
        }
        EXPECT_EQ(slice, WheelPopup().NearWinDirection() < 0 ? 7 : 1);
        targets.insert(slice);
    }
    EXPECT_EQ(targets, (std::set<int>{1, 7}));
}

// The tiers of a draw are tested with the prize rules (WheelPrizesTest).
TEST(UIWheelRulesTest, TurnsAndTheRotationThatReachesASlice) {
    // The results are whole turns in degrees: 720 is two, 1080 three and 1440 four. The pair 450
    // and 451 pins the exact speed at which the result changes.
    const std::pair<float, float> turns[] = {{300.0f, 720.0f}, {350.0f, 720.0f}, {400.0f, 1080.0f},
                                             {450.0f, 720.0f}, {451.0f, 1440.0f}, {500.0f, 1440.0f}};
    for (const auto& [speed, expected] : turns) {
        EXPECT_FLOAT_EQ(UIWheelPopup::TurnsFor(speed), expected) << speed;
    }
    // Turning clockwise by the rotation from any angle stops inside the goal slice, offset from its middle.
    for (int goal = 0; goal < 8; ++goal) {
        for (float current : {0.0f, 100.0f, 359.0f}) {
            for (float offset : {-12.0f, 0.0f, 12.0f}) {
                const float delta = UIWheelPopup::DeltaRotation(static_cast<float>(goal), 1080.0f, current, offset);
                EXPECT_GT(delta, 1080.0f - 360.0f);
                // The fmod result keeps the sign of its first argument, hence the 360 added below.
                // For goal 2, current 100 and offset 12, a delta of 1079.5 gives -979.5, then
                // -259.5, then 100.5, which is 10.5 into the slice that starts at 90.
                float stop = std::fmod(current - delta, 360.0f);
                stop = stop < 0.0f ? stop + 360.0f : stop;
                EXPECT_EQ(UIWheelPopup::SliceAtAngle(stop), goal) << goal << " " << current << " " << offset;
                EXPECT_NEAR(stop - 45.0f * static_cast<float>(goal), 22.5f - offset, 1e-3f);
            }
        }
    }
    // The pins at the borders name the slices on either side; the others lie inside one.
    EXPECT_EQ(UIWheelArrow::SlicesAtPin(2), (std::pair<int, int>{0, 1}));
    // There are three pins to a slice, and the border pins follow 3 * slice + 2: pin 5 lies
    // between slices 1 and 2, and pin 23 between 7 and, wrapping round, 0.
    EXPECT_EQ(UIWheelArrow::SlicesAtPin(5), (std::pair<int, int>{1, 2}));
    EXPECT_EQ(UIWheelArrow::SlicesAtPin(23), (std::pair<int, int>{7, 0}));
    EXPECT_EQ(UIWheelArrow::SlicesAtPin(0), (std::pair<int, int>{0, 1}));
    EXPECT_EQ(UIWheelArrow::SlicesAtPin(4).first, -1);
}

// ---- Swipes --------------------------------------------------------------------------------------------------

class UIWheelSwipeTest : public UIWheelTest {
protected:
    // Gives a point on a circle around the centre of the drag area, with angles growing
    // anticlockwise from the +x side. A share below 1 keeps the finger inside the area's half
    // width. The area is read on each call, so the wheel must be open.
    engine::Vector2 At(float degrees, float share = 0.8f) {
        const engine::Rect area = WheelPopup().SpinDragArea();
        const float r = area.width * 0.5f * share;
        const float a = degrees * std::numbers::pi_v<float> / 180.0f;
        return {area.x + area.width * 0.5f + r * std::cos(a), area.y + area.height * 0.5f + r * std::sin(a)};
    }
    /// A finger from one angle to another in steps of `step` degrees, one step a frame, then lifted.
    void Swipe(float from, float to, float step) {
        engine::Input& input = world.GetInput();
        input.TouchDown(1, At(from));
        Frames(1);
        const float direction = to < from ? -1.0f : 1.0f;
        // Multiplying by the direction lets one condition serve both ways round. From 90 to 84 by
        // 2 the finger visits 88, 86 and 84. The step must be positive, or the loop would not end.
        for (float a = from + direction * step; direction * (to - a) >= 0.0f; a += direction * step) {
            input.TouchMove(1, At(a));
            Frames(1);
        }
        input.TouchUp(1, At(to));
        Frames(1);
    }
};

TEST_F(UIWheelSwipeTest, AStrongClockwiseSwipeSpinsAndAnAnticlockwiseOneNever) {
    Record().SetExtraSpin(2);
    OpenWheel();
    // An area without width would put all the swipe's points in one place, and the anticlockwise
    // half of the test would then pass for the wrong reason.
    ASSERT_GT(WheelPopup().SpinDragArea().width, 100.0f);
    const float angle = WheelPopup().CurrentWheelAngle();
    Swipe(-60.0f, 120.0f, 15.0f);  // anticlockwise
    EXPECT_FALSE(WheelPopup().IsSpinning());
    EXPECT_EQ(Record().ExtraSpin(), 2);
    Frames(30);
    EXPECT_NEAR(WheelPopup().CurrentWheelAngle(), angle, 0.5f);

    Swipe(100.0f, -80.0f, 15.0f);  // clockwise, 900 degrees a second
    EXPECT_TRUE(WheelPopup().IsSpinning());
    EXPECT_EQ(Record().ExtraSpin(), 1);
    EXPECT_GT(WheelPopup().WheelSpeed(), 400.0f * 0.65f);
}

TEST_F(UIWheelSwipeTest, AShortSwipeOnlyDragsTheWheel) {
    Record().SetExtraSpin(2);
    OpenWheel();
    const float angle = WheelPopup().CurrentWheelAngle();
    Swipe(90.0f, 84.0f, 2.0f);
    EXPECT_FALSE(WheelPopup().IsSpinning());
    EXPECT_EQ(Record().ExtraSpin(), 2);
    Frames(30);
    // Clockwise lowers the angle, so old minus new is the turn. Adding 360 before the remainder
    // handles a pass through zero: from 2 to 356 gives 2 - 356 + 360 = 6.
    const float turned = std::fmod(angle - WheelPopup().CurrentWheelAngle() + 360.0f, 360.0f);
    EXPECT_GT(turned, 1.0f);  // it followed the finger clockwise
    EXPECT_LT(turned, 20.0f);
}

// A frame of no time used to hand the motor the angle divided by zero.
TEST_F(UIWheelSwipeTest, DraggingInAFrameOfNoTimeGivesTheMotorNoSpeed) {
    Record().SetExtraSpin(2);
    OpenWheel();
    engine::Input& input = world.GetInput();
    input.TouchDown(1, At(90.0f));
    Frames(1);
    input.TouchMove(1, At(70.0f));
    // Steps the world directly with zero time after the finger has moved 20 degrees, so there is a
    // drag to follow but no duration to divide it by.
    world.Step(0.0);
    const float speed = DiscHinge().GetMotor().motorSpeed;
    EXPECT_TRUE(std::isfinite(speed));
    EXPECT_FLOAT_EQ(speed, 0.0f);
    input.TouchUp(1, At(70.0f));
    // Ordinary frames follow because a non-finite motor speed would spread to the disc's angular
    // velocity and stay there.
    Frames(2);
    EXPECT_TRUE(std::isfinite(Disc().AngularVelocity()));
}

}  // namespace
