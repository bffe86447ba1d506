/*
 * Checks how a booster moves from shop to race: prices built from the document, buying, equipping,
 * starting a run, and what is saved at each step. A bought booster has quantity 1, an equipped one
 * quantity 0, and a run start uses up the equipped ones, while one saved key per type records the
 * purchase. Listeners under separate roots and recording fakes for the screens and fireworks catch
 * what the boosters send out. The records take their state from the saved keys when they are
 * built, so a key has to be written before the first use of boosters().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneAchievements.h"
#include "data/KorvaneBooster.h"
#include "data/KorvaneEconomy.h"
#include "tests/support/data/SavedStateFixture.h"
#include "tests/support/core/FakeLevelRoot.h"
#include "tests/support/faces/FaceComponent.h"
#include "tests/support/faces/FakeUIRoot.h"

#include "faces/IKorvaneFireworks.h"
#include "faces/IUIManager.h"

#include "engine/platform/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Transform.h"

namespace {

using gamedata::BoosterType;
using gamedata::CurrencyType;
using Booster = KorvaneBooster::Booster;

// A multiplier is a share of avg_coins_per_run, a value is the price itself: Turbo costs 0.5 x
// 1000 = 500 coins, SurprisePack its 400 directly. The tests spell out the resulting prices, so a
// change here has to be carried into them.
constexpr std::string_view kBoosterDocument =
    "<config version=\"1\"><boosts>"
    "<Turbo multiplier=\"0.5\"/><Shield multiplier=\"0.6\"/><SpecialCar multiplier=\"1\"/>"
    "<DoubleCoins value=\"5\"/><DoubleExp value=\"7\"/><MoreCheckpointTime multiplier=\"0.25\"/>"
    "<SurprisePack value=\"400\"/><MultiplePack value=\"1200\"/></boosts>"
    "<general><avg_coins_per_run value=\"1000\"/></general></config>";
// Turbo has texts and Shield has none, so one document covers both a translated record and the
// fallback.
constexpr std::string_view kBoosterTexts =
    "<translations version=\"1\"><language id=\"en\">"
    "<booster_turbo_name><![CDATA[Turbo start]]></booster_turbo_name>"
    "<booster_turbo_descr><![CDATA[Start with a turbo]]></booster_turbo_descr>"
    "</language></translations>";

// What the shop cards and the race hear.
class BoosterListener : public engine::Component {
public:
    // Keeps the pointer, so a test can tell by address that the card was sent the very record that
    // was bought.
    void PlayBoosterPurchasedAnim(Booster* booster) { animated.push_back(booster); }
    void OnEquipBooster(BoosterType type) { equipped.push_back(type); }
    // Messages arrive by the quoted names, so these must match the sender's. A mismatch would
    // leave the vectors empty, and checks for an empty list would still pass.
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"PlayBoosterPurchasedAnim", &BoosterListener::PlayBoosterPurchasedAnim>,
                        engine::Answer<"OnEquipBooster", &BoosterListener::OnEquipBooster>>{};

    std::vector<Booster*> animated;
    std::vector<BoosterType> equipped;
};

// The screens as the boosters see them: a page shown, and the fireworks started over it.
class FakeScreens : public FaceComponent<faces::IUIManager> {
public:
    [[nodiscard]] engine::Object* ActivePageObject() const override { return page; }
    engine::Object* page = nullptr;
};
class FakeFireworks : public FaceComponent<faces::IKorvaneFireworks> {
public:
    void StartFireworksEffect(int count, engine::Transform& placeholders) override {
        counts.push_back(count);
        // Stores the owning object, which the test can compare with the one it created under the
        // page.
        spots = &placeholders.GetObject();
    }
    std::vector<int> counts;
    engine::Object* spots = nullptr;
};

// The economy awake on the booster prices (1000 coins per run), the screen root with a shop card, the level
// root with a race listener, the achievements, and a player with 5000 coins and 10 diamonds.
class KorvaneBoosterTest : public SavedStateFixture {
protected:
    KorvaneBoosterTest() {
        // The singleton outlives a test, so earlier records are dropped before the new world is
        // built.
        KorvaneBooster::ResetInstance();
        StartLoader(std::string(kBoosterDocument));
        world.FindObjectOfType<KorvaneDataLoader>()->localization = kBoosterTexts;
        world.CreateObject("Economy").AddComponent<KorvaneEconomy>();
        engine::Object& ui = world.CreateObject("UI");
        buyEffect = &world.CreateObject("FxUIBuy", &ui).AddComponent<engine::ParticleSystem>();
        // Left playing so that the first test can see it stopped; an effect that had never started
        // would pass that check for nothing.
        buyEffect->Play();
        engine::Object& root = world.CreateObject("UIRoot");
        root.AddComponent<FakeUIRoot>();
        // The card and the race object sit under different roots. Purchases are read from the card
        // and run starts from the race object, so a message sent to the wrong root shows up as a
        // missing entry.
        shopCard = &world.CreateObject("ShopItem", &root).AddComponent<BoosterListener>();
        engine::Object& level = world.CreateObject("LevelRoot");
        level.AddComponent<FakeLevelRoot>();
        race = &world.CreateObject("GameplayManagers", &level).AddComponent<BoosterListener>();
        achievements = &world.CreateObject("Achievements").AddComponent<KorvaneAchievements>();
        // Enough coins for any single booster, and enough diamonds for DoubleCoins (5) or
        // DoubleExp (7) but not for both.
        player().SetCoins(5000.0f);
        player().SetDiamonds(10);
    }
    ~KorvaneBoosterTest() override { KorvaneBooster::ResetInstance(); }

    static PlayerPersistentData& player() { return PlayerPersistentData::Instance(); }
    static KorvaneBooster& boosters() { return KorvaneBooster::Instance(); }
    static Booster& Record(BoosterType type) { return *boosters().GetBoosterById(type); }
    // Reads the saved side apart from the record in memory: -1 means the key was never written, 1
    // that the booster was bought, 0 that a run start cleared it.
    static std::int32_t Key(BoosterType type) {
        return EncryptedPlayerPrefs::GetInt("boost_" + std::string(gamedata::NameOf(type)), -1);
    }
    float UseCount() {
        return achievements->GetAchievement(KorvaneAchievements::AchievementType::USE_BOOST_EASY)->Counter();
    }

    engine::ParticleSystem* buyEffect = nullptr;
    BoosterListener* shopCard = nullptr;
    BoosterListener* race = nullptr;
    KorvaneAchievements* achievements = nullptr;
};

TEST_F(KorvaneBoosterTest, RecordsInTypeOrderWithPricesCurrenciesAndTexts) {
    struct Case {
        BoosterType type;
        const char* name;
        float price;
        CurrencyType currency;
    };
    // The currency goes by type, not by attribute: DoubleCoins and SurprisePack are both priced by
    // value, yet the first costs diamonds and the second coins.
    const Case cases[] = {
        {BoosterType::Turbo, "Turbo", 500.0f, CurrencyType::FirstCurrency},
        {BoosterType::Shield, "Shield", 600.0f, CurrencyType::FirstCurrency},
        {BoosterType::SpecialCar, "SpecialCar", 1000.0f, CurrencyType::FirstCurrency},
        {BoosterType::DoubleCoins, "DoubleCoins", 5.0f, CurrencyType::SecondCurrency},
        {BoosterType::DoubleExp, "DoubleExp", 7.0f, CurrencyType::SecondCurrency},
        {BoosterType::MoreCheckpointTime, "MoreCheckpointTime", 250.0f, CurrencyType::FirstCurrency},
        {BoosterType::SurprisePack, "SurprisePack", 400.0f, CurrencyType::FirstCurrency},
        {BoosterType::MultiplePack, "MultiplePack", 1200.0f, CurrencyType::FirstCurrency},
    };
    // Stops the test on a wrong size, since the loop would index past the end of a shorter list.
    ASSERT_EQ(boosters().Boosters().size(), 8u);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Booster& booster = boosters().Boosters()[i];
        EXPECT_EQ(booster.type, cases[i].type);
        EXPECT_EQ(booster.name, cases[i].name);
        EXPECT_FLOAT_EQ(booster.priceData.Price(), cases[i].price) << cases[i].name;
        EXPECT_EQ(booster.priceData.Currency(), cases[i].currency) << cases[i].name;
        EXPECT_FALSE(booster.equipped);
        EXPECT_EQ(booster.quantity, 0);
        EXPECT_EQ(booster.boosterManager, &boosters());
    }
    EXPECT_EQ(Record(BoosterType::Turbo).displayedName, "Turbo start");
    EXPECT_EQ(Record(BoosterType::Turbo).description, "Start with a turbo");
    EXPECT_EQ(Record(BoosterType::Shield).displayedName, "booster_shield_name");  // untranslated: the key
    // Unlike Shield, this record gets no key in place of the missing text.
    EXPECT_TRUE(Record(BoosterType::MultiplePack).displayedName.empty());
    EXPECT_FALSE(buyEffect->IsPlaying());
}

TEST_F(KorvaneBoosterTest, TheBoughtKeyMakesANewRecordEquipped) {
    // Written before the first access. The 1 comes back as equipped with quantity 0, not as a held
    // booster still to be equipped.
    EncryptedPlayerPrefs::SetInt("boost_SpecialCar", 1);
    EXPECT_TRUE(boosters().IsBoosterEquipped(BoosterType::SpecialCar));
    EXPECT_EQ(Record(BoosterType::SpecialCar).quantity, 0);
    EXPECT_FALSE(boosters().IsBoosterEquipped(BoosterType::Turbo));
}

TEST_F(KorvaneBoosterTest, AFreeBoosterIsHeldOnceWithoutCharging) {
    Booster& turbo = Record(BoosterType::Turbo);
    // The second argument makes the purchase free: key, quantity and card animation change, the
    // coins do not.
    EXPECT_TRUE(turbo.TryBuying(1, true, false));
    EXPECT_EQ(Key(BoosterType::Turbo), 1);
    EXPECT_EQ(turbo.quantity, 1);
    EXPECT_FLOAT_EQ(player().Coins(), 5000.0f);
    EXPECT_EQ(shopCard->animated, std::vector<Booster*>{&turbo});

    EXPECT_FALSE(turbo.TryBuying(1, true, false));  // already held
    // Holding one blocks the paid path as well, with no coins taken and no second animation.
    EXPECT_FALSE(turbo.TryBuying(1, false, false));
    EXPECT_EQ(turbo.quantity, 1);
    EXPECT_FLOAT_EQ(player().Coins(), 5000.0f);
    EXPECT_EQ(shopCard->animated.size(), 1u);
}

TEST_F(KorvaneBoosterTest, BuyingSeveralChargesForAllButHoldsOne) {
    // The price counts all three, 3 x 600 = 1800 coins, while the quantity stops at 1.
    EXPECT_TRUE(Record(BoosterType::Shield).TryBuying(3, false, false));
    EXPECT_EQ(Record(BoosterType::Shield).quantity, 1);
    EXPECT_FLOAT_EQ(player().Coins(), 5000.0f - 1800.0f);
    EXPECT_TRUE(Record(BoosterType::DoubleCoins).TryBuying(1, false, false));  // paid in diamonds
    EXPECT_EQ(player().Diamonds(), 5);
    EXPECT_FLOAT_EQ(player().Coins(), 3200.0f);
}

TEST_F(KorvaneBoosterTest, PurchasesThatCannotBeMadeChangeNothing) {
    // Each balance is one short of a price tried below: 499 coins against 500 for Turbo, 6
    // diamonds against 7 for DoubleExp.
    player().SetCoins(499.0f);
    player().SetDiamonds(6);
    struct Case {
        BoosterType type;
        std::int32_t howMany;
    };
    // A count of -2 makes a total of -1200 coins, which any balance covers, so comparing price and
    // balance alone would let it through.
    const Case cases[] = {
        {BoosterType::Turbo, 1},      // 500 coins
        {BoosterType::DoubleExp, 1},  // 7 diamonds
        {BoosterType::Shield, 0},     // nothing to buy
        {BoosterType::Shield, -2},    // would credit the player
        {BoosterType::Count, 1},      // no such booster
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(boosters().OnBuyBooster(c.type, c.howMany, false, nullptr, false)) << static_cast<int>(c.type);
        // Count has no record, so for it just the refusal is checked. For the others the key must
        // still be -1: a refused purchase writes nothing, not even 0.
        if (Booster* booster = boosters().GetBoosterById(c.type)) {
            EXPECT_EQ(booster->quantity, 0);
            EXPECT_EQ(Key(c.type), -1);
        }
    }
    EXPECT_FLOAT_EQ(player().Coins(), 499.0f);
    EXPECT_EQ(player().Diamonds(), 6);
    EXPECT_TRUE(shopCard->animated.empty());
}

TEST_F(KorvaneBoosterTest, EquippingTogglesAndTheBoughtKeySurvivesUnequipping) {
    Booster& turbo = Record(BoosterType::Turbo);
    EXPECT_FALSE(turbo.TryEquipping());  // nothing held
    ASSERT_TRUE(turbo.TryBuying(1, false, false));
    // Equipping moves the held booster out of quantity and into equipped, and the second call
    // moves it back. Quantity alone therefore does not tell whether one is held, which is why the
    // purchase between the two calls must look at both.
    EXPECT_TRUE(turbo.TryEquipping());
    EXPECT_TRUE(turbo.equipped);
    EXPECT_EQ(turbo.quantity, 0);
    EXPECT_FALSE(turbo.TryBuying(1, false, false));  // equipped counts as held
    EXPECT_TRUE(turbo.TryEquipping());
    EXPECT_FALSE(turbo.equipped);
    EXPECT_EQ(turbo.quantity, 1);
    EXPECT_EQ(Key(BoosterType::Turbo), 1);

    // Drops the records but keeps the saved keys. The key does not tell held from equipped, so
    // Turbo, unequipped just before, comes back equipped with quantity 0.
    KorvaneBooster::ResetInstance();  // a restart of the game
    EXPECT_TRUE(Record(BoosterType::Turbo).equipped);
    EXPECT_EQ(Record(BoosterType::Turbo).quantity, 0);
}

TEST_F(KorvaneBoosterTest, AMultiplePackEquipsEveryOtherBoosterAndChargesOnlyThePack) {
    ASSERT_TRUE(Record(BoosterType::Shield).TryBuying(1, false, false));  // held, not equipped
    ASSERT_TRUE(Record(BoosterType::Turbo).TryBuying(1, true, false));
    // Turbo is equipped before the pack is bought, which checks that the pack sets the state and
    // does not toggle it off.
    ASSERT_TRUE(Record(BoosterType::Turbo).TryEquipping());
    // Without diamonds DoubleCoins and DoubleExp could not be bought on their own, so finding them
    // equipped shows that the pack's contents are not charged.
    player().SetDiamonds(0);

    EXPECT_TRUE(Record(BoosterType::MultiplePack).TryBuying(1, false, false));
    for (const BoosterType type : {BoosterType::Turbo, BoosterType::Shield, BoosterType::SpecialCar,
                                   BoosterType::DoubleCoins, BoosterType::DoubleExp, BoosterType::MoreCheckpointTime}) {
        EXPECT_TRUE(Record(type).equipped) << gamedata::NameOf(type);
        EXPECT_EQ(Record(type).quantity, 0) << gamedata::NameOf(type);
        EXPECT_EQ(Key(type), 1) << gamedata::NameOf(type);
    }
    // The two packs are marked used, while the boosters they bring are equipped and stay unmarked,
    // as Shield shows.
    EXPECT_TRUE(Record(BoosterType::SurprisePack).used);
    EXPECT_TRUE(Record(BoosterType::MultiplePack).used);
    EXPECT_FALSE(Record(BoosterType::Shield).used);
    EXPECT_FLOAT_EQ(player().Coins(), 5000.0f - 600.0f - 1200.0f);
    EXPECT_EQ(player().Diamonds(), 0);
}

TEST_F(KorvaneBoosterTest, AMultiplePackCelebratesOverTheActivePageAndOtherBoostersDoNot) {
    auto& screens = world.CreateObject("Screens").AddComponent<FakeScreens>();
    auto& fireworks = world.CreateObject("Fireworks").AddComponent<FakeFireworks>();
    screens.page = &world.CreateObject("GaragePage");
    // The name of this child matters: it is how the placeholders are found under the page shown.
    engine::Object& spots = world.CreateObject("fireworks", screens.page);

    ASSERT_TRUE(Record(BoosterType::Turbo).TryBuying(1, false, false));
    EXPECT_TRUE(fireworks.counts.empty());
    ASSERT_TRUE(Record(BoosterType::MultiplePack).TryBuying(1, false, false));
    EXPECT_EQ(fireworks.counts, std::vector<int>{KorvaneBooster::kPackFireworks});
    EXPECT_EQ(fireworks.spots, &spots);

    // A page without placeholders has nothing to burst over.
    screens.page = &world.CreateObject("InAppPage");
    // Undoes the mark left by the purchase, so the pack can be equipped again with the page as the
    // difference. The count of 1 below is the burst from the first page.
    Record(BoosterType::MultiplePack).used = false;
    boosters().EquippingBooster(BoosterType::MultiplePack, true);
    EXPECT_EQ(fireworks.counts.size(), 1u);
}

TEST_F(KorvaneBoosterTest, StartingARunAppliesAndUsesUpTheEquippedBoosters) {
    // DoubleExp is bought and equipped before Turbo, against the type order. The race still hears
    // Turbo first, so the order comes from the records and not from the purchases.
    ASSERT_TRUE(Record(BoosterType::DoubleExp).TryBuying(1, false, false));
    ASSERT_TRUE(Record(BoosterType::DoubleExp).TryEquipping());
    ASSERT_TRUE(Record(BoosterType::Turbo).TryBuying(1, false, false));
    ASSERT_TRUE(Record(BoosterType::Turbo).TryEquipping());
    ASSERT_TRUE(Record(BoosterType::Shield).TryBuying(1, false, false));  // bought, not equipped
    // Set by hand to test the clearing of the mark; buying a pack would equip the other boosters
    // too.
    Record(BoosterType::SurprisePack).used = true;

    boosters().ActivateEquippedBoosters();
    EXPECT_EQ(race->equipped, (std::vector<BoosterType>{BoosterType::Turbo, BoosterType::DoubleExp}));
    EXPECT_FLOAT_EQ(UseCount(), 2.0f);
    for (const Booster& booster : boosters().Boosters()) {
        EXPECT_FALSE(booster.equipped) << booster.name;
        EXPECT_FALSE(booster.used) << booster.name;
        // A 0 is written for each type, also for those never bought, whose key would otherwise
        // read -1.
        EXPECT_EQ(Key(booster.type), 0) << booster.name;
    }
    EXPECT_EQ(Record(BoosterType::Shield).quantity, 1);  // still held in memory, no longer saved

    // Emptied so that a message from the second start could not hide among the earlier ones.
    race->equipped.clear();
    boosters().ActivateEquippedBoosters();  // nothing equipped: only the keys and flags
    EXPECT_TRUE(race->equipped.empty());
    EXPECT_FLOAT_EQ(UseCount(), 2.0f);
}

TEST_F(KorvaneBoosterTest, TypesWithoutARecord) {
    EXPECT_EQ(boosters().GetBoosterById(BoosterType::Count), nullptr);
    EXPECT_FALSE(boosters().IsBoosterEquipped(BoosterType::Count));
    EXPECT_EQ(boosters().EquippingBooster(BoosterType::Count, true), -1);
    // SurprisePack has a record, yet equipping it gives the same -1 as a type without one.
    EXPECT_EQ(boosters().EquippingBooster(BoosterType::SurprisePack, true), -1);

    const std::pair<BoosterType, std::int32_t> ids[] = {{BoosterType::Turbo, 0},
                                                        {BoosterType::Shield, 1},
                                                        {BoosterType::DoubleExp, 4},
                                                        {BoosterType::MultiplePack, 7},
                                                        {BoosterType::Count, 0}};
    // Count maps to 0, which is also Turbo's id, so an id of 0 does not prove that the type is a
    // real booster.
    for (const auto& [type, id] : ids) {
        EXPECT_EQ(Booster::GetPriceDataIdFromBoosterType(type), id);
    }
}

TEST_F(KorvaneBoosterTest, DebugResetDeletesTheOlderKeysOnly) {
    EncryptedPlayerPrefs::SetInt("Turbo_quantity", 2);
    EncryptedPlayerPrefs::SetInt("MultiplePack_equipped", 1);
    EncryptedPlayerPrefs::SetInt("boost_Turbo", 1);
    // The _quantity and _equipped keys go, while the boost_ key, from which the records are
    // rebuilt, keeps its 1.
    boosters().DebugResetBoosters();
    EXPECT_FALSE(EncryptedPlayerPrefs::HasKey("Turbo_quantity"));
    EXPECT_FALSE(EncryptedPlayerPrefs::HasKey("MultiplePack_equipped"));
    EXPECT_EQ(Key(BoosterType::Turbo), 1);
}

}  // namespace
