/*
 * Drives the in-app manager through a purchase: a button index becomes a product id, the store is
 * asked to buy it, and a delivery grants the quantity remembered since the request. ScriptedStore
 * gives no answer of its own, so the tests call the price and delivery callbacks themselves. The
 * fixture redirects the preferences and the data folder, which are global, to a temporary folder
 * before it creates the manager, because a new manager reads its purchaser flag from there.
 */
#include <gtest/gtest.h>

#include <functional>

#include "services/store/InAppImplementation.h"
#include "services/store/KorvaneInAppManager.h"

#include "core/TimeManager.h"
#include "data/EncryptedPlayerPrefs.h"
#include "data/PlayerPersistentData.h"
#include "tests/support/TestFolder.h"

#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/World.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Currency = KorvaneInAppManager::CurrencyType;
using Feedback = KorvaneInAppManager::FeedbackState;

// A store in the test's hands: it records what it was asked to buy and answers nothing by itself.
class ScriptedStore final : public InAppImplementation {
public:
    // The vector stays the test's property. It is dereferenced only in PurchaseProduct, so it has
    // to be alive for each purchase but may be gone by the time the store object is destroyed.
    explicit ScriptedStore(std::vector<std::string>& bought) : bought(&bought) {}
    void Init() override {}
    void PurchaseProduct(std::string_view productId) override { bought->emplace_back(productId); }
    void OnApplicationResumed() override {}
    void PurchaseFreeCoins() override {}

private:
    std::vector<std::string>* bought;
};

class KorvaneInAppManagerTest : public ::testing::Test {
protected:
    // The order matters: dir is declared before store because the preferences path is built from
    // it, and the globals are redirected before any component exists, so the manager starts from
    // this test's empty preferences.
    KorvaneInAppManagerTest()
        : dir(TestFolder("korvane-inapp-")), store(std::make_unique<engine::Preferences>(dir / "prefs.json")) {
        std::filesystem::create_directories(dir);
        engine::Paths::SetDataFolder(dir);
        EncryptedPlayerPrefs::UseStore(store.get());
        PlayerPersistentData::ResetInstance();
        world.GetTime().UseManualSource();
        world.CreateObject("TimeManager").AddComponent<TimeManager>();
        manager = &world.CreateObject("KorvaneInAppManager").AddComponent<KorvaneInAppManager>();
    }
    // This body runs before the members are destroyed, so the world and its components go away
    // after the global store pointer is cleared. Clearing it here also keeps it from pointing at
    // the freed Preferences object in the next test.
    ~KorvaneInAppManagerTest() override {
        PlayerPersistentData::ResetInstance();
        EncryptedPlayerPrefs::UseStore(nullptr);
        engine::Paths::SetDataFolder({});
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::Preferences> store;
    engine::World world;
    KorvaneInAppManager* manager = nullptr;
};

TEST_F(KorvaneInAppManagerTest, WithoutAStoreNoPriceExistsAndAPurchaseFailsAtOnceGrantingNothing) {
    for (std::int32_t button = 0; button < KorvaneInAppManager::kButtons; ++button) {
        EXPECT_EQ(manager->GetPriceForPurchaseDiamondButton(button), "---");
        EXPECT_FALSE(manager->IsPriceAvailableForPurchaseButton(button, Currency::SecondCurrency));
    }
    // The test holds the master time source paused across the failed purchase and finds it still
    // paused afterwards. A purchase that resumed time without having paused it would end a pause
    // that belongs to someone else.
    XOL::Core::TimeSource& master = TimeManager::Master();
    master.Pause();  // another flow's pause: the purchase must not give it back
    const std::int32_t diamonds = PlayerPersistentData::Instance().Diamonds();
    // Has to exist before the purchase, since the failure is logged inside that call.
    engine::LogCapture log;

    manager->PurchaseProduct(2, 100, Currency::SecondCurrency);

    EXPECT_EQ(manager->Feedback(), Feedback::Failed);
    EXPECT_EQ(manager->FeedbackTextKey(), "purchase_failed");
    EXPECT_TRUE(manager->FeedbackShowsOkButton());
    EXPECT_TRUE(log.Has("no store on this platform: purchase of 'purchase_diamonds_3' failed"));
    EXPECT_TRUE(master.IsPaused());
    EXPECT_EQ(PlayerPersistentData::Instance().Diamonds(), diamonds);
    EXPECT_FALSE(manager->userIsPurchaser);
    // Balances the Pause above.
    master.Resume();
}

TEST_F(KorvaneInAppManagerTest, TheButtonsMapToTheCatalogueAndUnknownButtonsBuyNothing) {
    std::vector<std::string> bought;
    manager->SetImplementation(std::make_unique<ScriptedStore>(bought));
    // Button order runs against the product numbers: a diamond button b gives number 5 - b, so 0
    // gives 5 and 5 gives 0. Coins count from 4, so button 1 gives 3, and button 5, with no number
    // left, gets the "missing" id.
    EXPECT_EQ(manager->GetProcuctIdForButtonIndex(Currency::SecondCurrency, 0), "purchase_diamonds_5");
    EXPECT_EQ(manager->GetProcuctIdForButtonIndex(Currency::SecondCurrency, 5), "purchase_diamonds_0");
    EXPECT_EQ(manager->GetProcuctIdForButtonIndex(Currency::FirstCurrency, 1), "purchase_coins_3");
    EXPECT_EQ(manager->GetProcuctIdForButtonIndex(Currency::FirstCurrency, 5), "purchase_coins_missing");
    for (const std::int32_t button : {-1, 6, 1000}) {
        // An index outside the buttons yields an empty id. The purchase then neither reaches the
        // store nor leaves a quantity behind, which a later delivery would otherwise grant.
        EXPECT_EQ(manager->GetProcuctIdForButtonIndex(Currency::SecondCurrency, button), "") << button;
        manager->PurchaseProduct(button, 50, Currency::SecondCurrency);
    }
    EXPECT_TRUE(bought.empty());
    EXPECT_EQ(manager->PurchasedQuantity(), 0);
    manager->PurchaseProduct(1, 5000, Currency::FirstCurrency);
    EXPECT_EQ(bought, std::vector<std::string>{"purchase_coins_3"});
}

// Prices are stored under the part of the id after the last dot. "com.game.purchase_diamonds_2"
// and "purchase_diamonds_2" therefore share one entry, and the EUR price, second in the list,
// replaces the JPY one.
TEST_F(KorvaneInAppManagerTest, AStoresPricesLandUnderTheProductsLastNameTheLaterWinning) {
    manager->OnInappPurchaseProductsReady({
        {"", "", "1,99 \xEF\xBF\xA5", "com.game.purchase_diamonds_2", "JPY", 1.99, "consumable", true},
        {"", "", "2,49 EUR", "purchase_diamonds_2", "EUR", 2.49, "consumable", true},
        {"", "", "9 \xEF\xBF\xA5", "purchase_coins_0", "JPY", 9.0, "consumable", true},
    });
    // Diamond button 3 leads to number 5 - 3 = 2, the product priced twice above.
    EXPECT_EQ(manager->GetPriceForPurchaseDiamondButton(3), "2,49 EUR");
    EXPECT_EQ(manager->GetCurrencyCodeForProductId("x.y.purchase_diamonds_2"), "EUR");
    EXPECT_DOUBLE_EQ(manager->GetLocalizedPriceForProductId("purchase_diamonds_2"), 2.49);
    // The full-width yen sign (EF BF A5 in UTF-8) comes out as a space and the ordinary yen sign
    // (C2 A5). With the space already in the text, that makes two.
    EXPECT_EQ(manager->GetPriceForPurchaseCoinsButton(4), "9  \xC2\xA5");
    EXPECT_TRUE(manager->IsPriceAvailableForPurchaseButton(4, Currency::FirstCurrency));
    EXPECT_FALSE(manager->IsPriceAvailableForPurchaseButton(5, Currency::FirstCurrency));
    // A product without a price answers -1 and an empty currency code, so a caller can tell it
    // from a price of zero.
    EXPECT_DOUBLE_EQ(manager->GetLocalizedPriceForProductId("purchase_diamonds_4"), -1.0);
    EXPECT_EQ(manager->GetCurrencyCodeForProductId("purchase_diamonds_4"), "");
}

TEST_F(KorvaneInAppManagerTest, ADeliveryGrantsThePurchasedQuantityOnceAndMarksThePurchaser) {
    std::vector<std::string> bought;
    manager->SetImplementation(std::make_unique<ScriptedStore>(bought));
    PlayerPersistentData& player = PlayerPersistentData::Instance();
    const float coins = player.Coins();
    const std::int32_t diamonds = player.Diamonds();

    manager->PurchaseProduct(1, 5000, Currency::FirstCurrency);
    manager->FinalizeInAppPurchase("purchase_coins_3", true);
    // The first delivery used up the 5000 and set the quantity to 0, so this repeat for the same
    // product adds nothing.
    manager->FinalizeInAppPurchase("purchase_coins_3", true);
    EXPECT_EQ(player.Coins(), coins + 5000.0f);
    EXPECT_EQ(manager->PurchasedQuantity(), 0);
    EXPECT_TRUE(manager->userIsPurchaser);
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("user_is_purchaser", 0), 1);

    manager->PurchaseProduct(0, 80, Currency::SecondCurrency);
    // The delivered id differs from the requested purchase_diamonds_5. The name only selects the
    // currency, while the amount is the 80 remembered from the request.
    manager->FinalizeInAppPurchase("com.game.bonus_diamonds_pack", false);  // "diamonds" anywhere in the name
    EXPECT_EQ(player.Diamonds(), diamonds + 80);

    // A new manager reads the flag back.
    world.DestroyImmediate(manager->GetObject());
    // The old manager is destroyed first, so the flag can only have come from the saved
    // preferences.
    auto& next = world.CreateObject("Next").AddComponent<KorvaneInAppManager>();
    EXPECT_TRUE(next.userIsPurchaser);
}

TEST_F(KorvaneInAppManagerTest, TheFeedbackStatesShowTheirTextAndOkButton) {
    struct Case {
        std::function<void(KorvaneInAppManager&)> show;
        const char* key;
        bool ok;
    };
    const Case cases[] = {
        {[](KorvaneInAppManager& m) { m.ShowProcessingPopup(); }, "purchase_processing", false},
        {[](KorvaneInAppManager& m) { m.ShowPurchaseSuccessfulPopup(); }, "purchase_successful", true},
        {[](KorvaneInAppManager& m) { m.ShowPurchaseFailedPopup(); }, "purchase_failed", true},
        {[](KorvaneInAppManager& m) { m.ShowPurchaseAbortedPopup(); }, "purchase_aborted", true},
    };
    // All states are shown on one manager without hiding in between, so each must fully replace
    // the text and button of the one before.
    for (const Case& c : cases) {
        c.show(*manager);
        EXPECT_EQ(manager->FeedbackTextKey(), c.key);
        EXPECT_EQ(manager->FeedbackShowsOkButton(), c.ok) << c.key;
    }
    manager->HideProcessingPopup();
    EXPECT_EQ(manager->Feedback(), Feedback::None);
}

}  // namespace
