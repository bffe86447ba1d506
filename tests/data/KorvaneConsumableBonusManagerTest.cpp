/*
 * Checks what a player is given for reaching a level: the level-up diamonds and the bonus listed
 * for that level in the game data. The fixture loads a document with known sections, restores the
 * player from saved values and puts the managers on one object. The bonus list is built on the
 * first Instance() call from what the player owns by then, so purchases and saved values have to
 * be arranged beforehand. Taking a bonus goes by the player's current level, pays into the player
 * or the fuel manager, and raises a saved counter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneConsumableBonusManager.h"
#include "data/KorvaneFuelManager.h"
#include "data/KorvaneRankManager.h"
#include "data/KorvaneSessionsManager.h"
#include "tests/support/data/SavedStateFixture.h"

#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"

namespace {

using gamedata::CarId;
using gamedata::ConsumableType;
using Bonus = gamedata::ConsumableBonus;

// Level-up diamonds: 5, one more every 5 levels. Bonuses: coins at 2, diamonds at 3, fuel at 4, the unlocks
// of 5 (location 1, Car_3_europe, the fire truck), 6 (Car_4_europe) and 10 (location 2, the saucer), a fuel
// freeze at 7, diamonds only at 8, spins at 9; the configured alternative of level 6 is 25 diamonds.
constexpr const char* kRankSections =
    "<rank_bar><level_up_reward first_time=\"5\" increase=\"1\" increase_every_levels=\"5\"/>"
    "<consumable_bonuses level_interval=\"3\" coins_quantitiy_init=\"1000\" coins_quantitiy_mult=\"1.3\"/>"
    "</rank_bar><level_bonuses>"
    "<bonus type=\"CoinsPack\" level=\"2\" quantity=\"1000\"/>"
    "<bonus type=\"GemsPack\" level=\"3\" quantity=\"10\"/>"
    "<bonus type=\"FuelPack\" level=\"4\" quantity=\"3\"/>"
    "<bonus type=\"Other\" level=\"5\" quantity=\"0\"/>"
    "<bonus type=\"Other\" level=\"6\" quantity=\"0\"/>"
    "<bonus type=\"FuelFreeze\" level=\"7\" quantity=\"1\"/>"
    "<bonus type=\"OnlyDiamonds\" level=\"8\" quantity=\"4\"/>"
    "<bonus type=\"FreeSpinsPack\" level=\"9\" quantity=\"2\"/>"
    "<bonus type=\"Other\" level=\"10\" quantity=\"0\"/>"
    "</level_bonuses><level_bonuses_alternative>"
    "<bonus type=\"GemsPack\" level=\"6\" quantity=\"25\"/>"
    "</level_bonuses_alternative>";

// The record loaded from the test game data, the fuel and rank managers beside the bonuses, and the plain
// preferences on a file of the test's own.
class ConsumableBonusTest : public SavedStateFixture {
protected:
    // The count of bonuses taken is kept in the plain preferences, apart from the encrypted ones,
    // so these need a file in the test's directory too.
    ConsumableBonusTest() { engine::Preferences::Default().Open(dir / "plain.json"); }
    // Points the shared preferences away from this test's file. This runs before the base
    // destructor, so dir is still valid.
    ~ConsumableBonusTest() override { engine::Preferences::Default().Open(dir / "unused.json"); }

    /// The test game data with the rank and bonus sections.
    static std::string Document(const std::string& sections = kRankSections) {
        std::string xml = GameData();
        // Inserting before the last closing tag makes the sections children of the root. An empty
        // string leaves the game data as it is, which is how the defaults are tested.
        xml.insert(xml.rfind("</config>"), sections);
        return xml;
    }

    /// The loader and the managers' object; the bonus list waits for the first Instance().
    void Start(const std::string& document = Document()) {
        StartLoader(document);
        StartManagers();
    }

    /// The record loaded and the managers created afresh (a new start on the same game data).
    void StartManagers() {
        // The old object is destroyed at once, so no earlier manager is alive when the new ones
        // are added below.
        if (managers != nullptr) {
            world.DestroyImmediate(*managers);
        }
        // Both singletons outlive the managers' object and are dropped separately; otherwise
        // purchases made before would still be in memory after the new start.
        PlayerPersistentData::ResetInstance();
        UnlockingManager::ResetInstance();
        PlayerPersistentData::Instance().Load();
        managers = &world.CreateObject("Managers");
        sessions = &managers->AddComponent<KorvaneSessionsManager>();
        fuel = &managers->AddComponent<KorvaneFuelManager>();
        managers->AddComponent<KorvaneRankManager>();
        bonuses = &managers->AddComponent<KorvaneConsumableBonusManager>();
    }

    static PlayerPersistentData& player() { return PlayerPersistentData::Instance(); }

    static Bonus BonusOf(std::int32_t level) {
        // Goes through Instance(), so the first call also builds the list. A level without a bonus
        // gives a default Bonus of type None, which lets tests compare fields without a null
        // check.
        const Bonus* bonus = KorvaneConsumableBonusManager::Instance()->GetCurrentConsumableBonus(level);
        return bonus != nullptr ? *bonus : Bonus{};
    }

    engine::Object* managers = nullptr;
    KorvaneSessionsManager* sessions = nullptr;
    KorvaneFuelManager* fuel = nullptr;
    // Direct access to the component, for looking at the list without the building that Instance()
    // brings.
    KorvaneConsumableBonusManager* bonuses = nullptr;
};

TEST_F(ConsumableBonusTest, LevelUpDiamondsRiseEveryConfiguredLevels) {
    Start();
    const KorvaneConsumableBonusManager& manager = *KorvaneConsumableBonusManager::Instance();
    // The amount is 5 + level / 5 in whole numbers: level 4 gives 5 + 0, level 12 gives 5 + 2 = 7,
    // level 25 gives 5 + 5 = 10.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{1, 5}, {4, 5}, {5, 6}, {12, 7}, {25, 10}};
    for (const auto& [level, diamonds] : cases) {
        EXPECT_EQ(manager.GetDiamondsForLevelUp(level), diamonds) << level;
    }
}

TEST_F(ConsumableBonusTest, LevelUpDiamondsWithoutTheElementOrWithoutAnInterval) {
    Start(
        Document("<rank_bar><level_up_reward first_time=\"3\" increase=\"2\" increase_every_levels=\"0\"/>"
                 "</rank_bar>"));
    // An interval of 0 cannot be divided by, so the increase of 2 is left out and level 40 still
    // gives the first 3.
    EXPECT_EQ(KorvaneConsumableBonusManager::Instance()->GetDiamondsForLevelUp(40), 3);
}

TEST_F(ConsumableBonusTest, LevelUpDiamondsDefaultToOneMoreEveryTenLevels) {
    Start(Document(""));
    const KorvaneConsumableBonusManager& manager = *KorvaneConsumableBonusManager::Instance();
    // Here the amount is 1 + level / 10 in whole numbers, so the step falls on 10 and 20
    // themselves, not on the level after.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{1, 1}, {9, 1}, {10, 2}, {19, 2}, {20, 3}};
    for (const auto& [level, diamonds] : cases) {
        EXPECT_EQ(manager.GetDiamondsForLevelUp(level), diamonds) << level;
    }
    EXPECT_TRUE(manager.GetConsumableBonusList().empty());
}

TEST_F(ConsumableBonusTest, TheFirstAccessBuildsTheConfiguredListInDocumentOrder) {
    Start();
    EXPECT_TRUE(bonuses->GetConsumableBonusList().empty());  // not accessed yet
    const std::vector<Bonus>& list = KorvaneConsumableBonusManager::Instance()->GetConsumableBonusList();
    // Stops the test on a wrong size before list[0] is read.
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(list[0].type, ConsumableType::CoinsPack);
    EXPECT_EQ(list[0].level, 2);
    EXPECT_EQ(list[0].quantity, 1000);
    for (const std::int32_t level : {5, 6, 10}) {
        EXPECT_EQ(BonusOf(level).type, ConsumableType::Other) << level;  // nothing obtained yet
    }
    EXPECT_EQ(BonusOf(11).type, ConsumableType::None);
    EXPECT_EQ(bonuses->GetCurrentConsumableBonus(11), nullptr);
}

TEST_F(ConsumableBonusTest, AnUnlockObtainedOtherwiseGivesItsBonusAway) {
    struct Case {
        const char* obtained;
        // A plain function pointer, so the lambdas below cannot capture and reach the player
        // through static functions.
        void (*obtain)();
        std::int32_t level;
        Bonus expected;
    };
    // A level without an alternative falls back to OnlyDiamonds with its level-up amount: 5 + 1 =
    // 6 at level 5, 5 + 2 = 7 at level 10. Level 6 takes its configured 25 diamonds. Level 5
    // appears twice because either of these two unlocks is enough to replace its bonus.
    const Case cases[] = {
        {"location 1 bought", [] { player().UnlockParkingLot(1); }, 5, {ConsumableType::OnlyDiamonds, 6, 5, -1}},
        {"fire truck bought",
         [] { UnlockingManager::Instance().BuySpecialCar(CarId::Firetruck); },
         5,
         {ConsumableType::OnlyDiamonds, 6, 5, -1}},
        {"car on sale",
         [] { player().GetPlayerData(CarId::Car_4_europe)->UnlockCar(); },
         6,
         {ConsumableType::GemsPack, 25, 6, -1}},  // the configured alternative
        {"saucer bought",
         [] { UnlockingManager::Instance().BuySpecialCar(CarId::Ufo); },
         10,
         {ConsumableType::OnlyDiamonds, 7, 10, -1}},
    };
    StartLoader(Document());
    for (const Case& c : cases) {
        // Has to come before StartManagers(), which loads the player from the saved values;
        // otherwise a case would inherit the unlock of the one before.
        EncryptedPlayerPrefs::DeleteAll();  // a fresh install for every case
        StartManagers();
        // Comes before BonusOf() makes the first access, so the list is built with the unlock
        // already owned.
        c.obtain();
        const Bonus bonus = BonusOf(c.level);
        EXPECT_EQ(bonus.type, c.expected.type) << c.obtained;
        EXPECT_EQ(bonus.quantity, c.expected.quantity) << c.obtained;
        EXPECT_EQ(bonus.level, c.level) << c.obtained;
        for (const std::int32_t other : {5, 6, 10}) {
            if (other != c.level) {
                EXPECT_EQ(BonusOf(other).type, ConsumableType::Other) << c.obtained << " level " << other;
            }
        }
    }
}

TEST_F(ConsumableBonusTest, APurchaseMessageReplacesTheBonusOfItsLevel) {
    Start();
    managers->SendMessage("OnSpecialVehicleBought", std::int32_t{6});  // before any access: builds the list first
    EXPECT_EQ(BonusOf(6).type, ConsumableType::GemsPack);
    // Level 2 has no alternative, so its coins turn into the level-up diamonds: 5 + 2 / 5 = 5 in
    // whole numbers.
    managers->SendMessage("OnSpecialVehicleBought", std::int32_t{2});  // any kind of bonus gives way
    EXPECT_EQ(BonusOf(2).type, ConsumableType::OnlyDiamonds);
    EXPECT_EQ(BonusOf(2).quantity, 5);
    managers->SendMessage("OnSpecialVehicleBought", std::int32_t{30});  // no bonus there: nothing changes
    // Bonuses are replaced in place, so two changed levels and one unknown level still leave nine
    // entries.
    EXPECT_EQ(KorvaneConsumableBonusManager::Instance()->GetConsumableBonusList().size(), 9u);
}

TEST_F(ConsumableBonusTest, TakingTheBonusOfEachKind) {
    Start();
    KorvaneConsumableBonusManager& manager = *KorvaneConsumableBonusManager::Instance();
    // Starting balances above zero show that rewards are added and do not overwrite: 100 + 1000
    // coins, 2 + 10 diamonds, 1 + 3 fuel.
    player().SetCoins(100.0f);
    player().SetDiamonds(2);
    fuel->SetFuel(1);
    // Has to exist before the first take, whose log line is checked below.
    engine::LogCapture log;

    // The level is set directly, without experience points; the take reads it from the player.
    player().SetLevel(2);
    manager.TakeConsumableBonusReward();
    EXPECT_FLOAT_EQ(player().Coins(), 1100.0f);
    EXPECT_FLOAT_EQ(EncryptedPlayerPrefs::GetFloat("coins", 0.0f), 1100.0f);  // saved at once
    EXPECT_TRUE(log.Has("TakeConsumableBonusReward CoinsPack"));

    player().SetLevel(3);
    manager.TakeConsumableBonusReward();
    EXPECT_EQ(player().Diamonds(), 12);

    player().SetLevel(4);
    manager.TakeConsumableBonusReward();
    EXPECT_EQ(fuel->Fuel(), 4);

    player().SetLevel(5);  // Car_3_europe is the car entry of level 5: it goes on sale
    manager.TakeConsumableBonusReward();
    EXPECT_TRUE(player().GetPlayerData(CarId::Car_3_europe)->canBeBought);

    player().SetLevel(6);  // Car_4_europe is no unlockable entry: nothing
    manager.TakeConsumableBonusReward();
    EXPECT_FALSE(player().GetPlayerData(CarId::Car_4_europe)->canBeBought);

    player().SetLevel(7);
    manager.TakeConsumableBonusReward();
    EXPECT_TRUE(fuel->IsFuelFreezeActive());

    player().SetLevel(8);  // the diamonds of the level-up popup only
    manager.TakeConsumableBonusReward();
    // The 4 configured for level 8 is not paid by the take, so the total stays where level 3 left
    // it.
    EXPECT_EQ(player().Diamonds(), 12);

    player().SetLevel(9);
    manager.TakeConsumableBonusReward();
    EXPECT_EQ(player().ExtraSpin(), 2);

    // Eight takes, levels 2 to 9, fit a count that starts at 1 when none is saved. Levels 6 and 8
    // belong to them although they handed nothing over.
    EXPECT_EQ(manager.GlobalCounter(), 9);
    EXPECT_EQ(engine::Preferences::Default().GetInt("cbm_contr", -1), 9);

    player().SetLevel(11);  // no bonus: nothing, not even the counter
    manager.TakeConsumableBonusReward();
    EXPECT_EQ(manager.GlobalCounter(), 9);
}

TEST_F(ConsumableBonusTest, ReachingALevelMakesItsBonusAvailable) {
    Start();
    KorvaneConsumableBonusManager& manager = *KorvaneConsumableBonusManager::Instance();
    // 4000 points are not enough for level 2; the next 1500 are.
    player().UpdateExperiencePoints(4000, false);
    EXPECT_EQ(manager.IsConsumableBounsAvailable(), nullptr);  // level 1 has none
    player().UpdateExperiencePoints(1500, false);
    ASSERT_EQ(player().Level(), 2);
    const Bonus* bonus = manager.IsConsumableBounsAvailable();
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->type, ConsumableType::CoinsPack);
    // Read after the level-up, so the difference covers the bonus alone.
    const float coins = player().Coins();
    manager.TakeConsumableBonusReward();
    EXPECT_FLOAT_EQ(player().Coins(), coins + 1000.0f);
    EXPECT_EQ(manager.GetDiamondsForLevelUp(player().Level()), 5);
}

TEST_F(ConsumableBonusTest, TheCountOfBonusesTakenSurvivesARestart) {
    // Written before Start(), so that the manager finds a saved count when it comes up.
    engine::Preferences::Default().SetInt("cbm_contr", 4);
    Start();
    KorvaneConsumableBonusManager& manager = *KorvaneConsumableBonusManager::Instance();
    EXPECT_EQ(manager.GlobalCounter(), 4);
    player().SetLevel(3);
    manager.TakeConsumableBonusReward();
    // Reads the count back from the preferences, so the 5 shows that the take saved it and did not
    // just raise it in memory.
    manager.Initialize();  // what the next start reads
    EXPECT_EQ(manager.GlobalCounter(), 5);
    // The next pack of a kind grows with the count: 1000 + 1.3 x 5 coins at level 0 + 5 x 3.
    EXPECT_EQ(manager.GetNextConsumableBonusQuantityAndLevel({ConsumableType::CoinsPack, 0, 0, -1}),
              (std::pair<std::int32_t, std::int32_t>{1006, 15}));
    // The 1006.5 coins above are cut to 1006, not rounded up. Other has no pack that grows, so
    // both numbers are 0.
    EXPECT_EQ(manager.GetNextConsumableBonusQuantityAndLevel({ConsumableType::Other, 0, 0, -1}),
              (std::pair<std::int32_t, std::int32_t>{0, 0}));
}

TEST_F(ConsumableBonusTest, PicturesByKind) {
    Start();
    KorvaneConsumableBonusManager& manager = *KorvaneConsumableBonusManager::Instance();
    // The checks look at the name alone, so the sprites need no texture and have an empty
    // rectangle.
    const auto named = [](const char* name) {
        return engine::Sprite(nullptr, engine::Rect{}, {0.5f, 0.5f}, 100.0f, name);
    };
    manager.coinsSpriteRef = named("coins");
    manager.gemsSpriteRef = named("gems");
    manager.fuelSpriteRef = named("fuel");
    manager.fuelFreezeSpriteRef = named("freeze");
    manager.freeSpinsSpriteRef = named("spins");
    // The picture for Other is picked from this list by the car's position, so the order of the
    // names matters.
    KorvaneRankManager::Instance()->carSprites = {named("car0"), named("car1"), named("car2"), named("car3")};
    // Car shares the picture of the free spins, and the kinds without a picture give a sprite with
    // an empty name.
    const std::pair<ConsumableType, const char*> cases[] = {
        {ConsumableType::GemsPack, "gems"}, {ConsumableType::CoinsPack, "coins"},
        {ConsumableType::FuelPack, "fuel"}, {ConsumableType::FreeSpinsPack, "spins"},
        {ConsumableType::Car, "spins"},     {ConsumableType::FuelFreeze, "freeze"},
        {ConsumableType::OnlyDiamonds, ""}, {ConsumableType::None, ""},
    };
    for (const auto& [type, name] : cases) {
        EXPECT_EQ(manager.GetConsumableSprite(type).Name(), name) << static_cast<int>(type);
    }
    player().SetLevel(25);  // only Car_3_oriental unlocks there, the second car listed
    EXPECT_EQ(manager.GetConsumableSprite(ConsumableType::Other).Name(), "car1");
    // No car unlocks at 26, so the result is an unnamed sprite and not the one found for level 25.
    player().SetLevel(26);
    EXPECT_EQ(manager.GetConsumableSprite(ConsumableType::Other).Name(), "");
}

}  // namespace
