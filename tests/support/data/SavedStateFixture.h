#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneDataLoader.h"
#include "data/PlayerPersistentData.h"
#include "data/UnlockingManager.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/World.h"
#include "tests/support/TestFolder.h"

// What the test game data varies.
struct GameDataOptions {
    int initialCoins = 100;
    int initialDiamonds = 5;
    std::string specialLevels[5] = {"0", "0", "5", "10", "15"};
    int specialCount = 5;
    std::string tiersPrice = "0,0,50,150";
    std::string tiersLevels = "0,5,10,15";
    std::string tiersBuyFor = "0,0,0,0";
};

// A world with a configuration loader on a given game-data document, a preference store on a temporary
// file, and fresh instances of the player's record and the special vehicles for every test.
class SavedStateFixture : public ::testing::Test {
protected:
    SavedStateFixture()
        : dir(TestFolder("korvane-record-")),
          store(std::make_unique<engine::Preferences>(dir / "prefs.json")) {
        std::filesystem::create_directories(dir);
        engine::Paths::SetDataFolder(dir);  // no cached archive: the embedded documents are used
        EncryptedPlayerPrefs::UseStore(store.get());
        world.GetTime().UseManualSource();
        PlayerPersistentData::ResetInstance();
        UnlockingManager::ResetInstance();
    }
    ~SavedStateFixture() override {
        PlayerPersistentData::ResetInstance();
        UnlockingManager::ResetInstance();
        EncryptedPlayerPrefs::UseStore(nullptr);
        engine::Paths::SetDataFolder({});
        std::filesystem::remove_all(dir);
    }

    /// The loader of this world, reading the document (kept alive by the fixture).
    void StartLoader(std::string config) {
        configText = std::move(config);
        auto& loader = world.CreateObject("DataLoader").AddComponent<KorvaneDataLoader>();
        loader.configuration = configText;
        loader.localization = kTranslations;
        loader.version = "1";
    }

    /// What an application restart sees: the file as last flushed, and new record objects.
    void Restart() {
        PlayerPersistentData::ResetInstance();
        UnlockingManager::ResetInstance();
        store = std::make_unique<engine::Preferences>(dir / "prefs.json");
        EncryptedPlayerPrefs::UseStore(store.get());
    }


    /// Twenty garage cars: the first car of each region is free; the others cost 1000 coins (europe,
    /// american) or 50 diamonds (oriental, muscle) and unlock at level 2 + their number in the region.
    using Options = GameDataOptions;

    static std::string GameData(const Options& o = Options()) {
        static const char* regions[] = {"europe", "american", "oriental", "muscle"};
        std::string xml = "<config version=\"1\"><cars>";
        for (int r = 0; r < 4; ++r) {
            for (int n = 1; n <= 5; ++n) {
                const bool free = n == 1;
                xml += "<car id=\"Car_" + std::to_string(n) + "_" + regions[r] + "\"";
                xml += " min_acceleration=\"" + std::to_string(n) + "\" max_acceleration=\"10\"";
                xml += " min_speed=\"" + std::to_string(n + 1) + "\" max_speed=\"10\"";
                xml += " min_resistance=\"" + std::to_string(n + 2) + "\" max_resistance=\"10\"";
                xml += " min_turbospeed=\"" + std::to_string(n + 3) + "\" max_turbospeed=\"10\"";
                xml += std::string(" buyCost=\"") + (free ? "0" : r < 2 ? "1000" : "50") + "\"";
                xml += std::string(" currencyBuyType=\"") + (r < 2 ? "coins" : "diamonds") + "\"";
                xml += " alternativeCost=\"" + std::to_string(free ? -1 : 20) + "\"";
                xml += " unlock_xp_level=\"" + std::to_string(free ? -1 : 2 + n + 10 * r) + "\"";
                xml += "/>";
            }
        }
        xml += "</cars><special_cars><General force_spawn_counter=\"3\"/>";
        static const char* names[] = {"bigfoot", "tank", "firetruck", "ufo", "plane"};
        for (int i = 0; i < o.specialCount; ++i) {
            xml += std::string("<") + names[i] + " unlock_xp_level=\"" + o.specialLevels[i] + "\" price=\"" +
                   std::to_string(10 * (i + 1)) + "\" alternativeCost=\"" + std::to_string(100 * (i + 1)) +
                   "\" multiplier=\"1.5\"/>";
        }
        xml += "</special_cars><general>";
        xml += "<initial_currencies coins=\"" + std::to_string(o.initialCoins) + "\" diamonds=\"" +
               std::to_string(o.initialDiamonds) + "\"/>";
        xml += "<tiers_price value=\"" + o.tiersPrice + "\" currency=\"Coin,Coin,Diamond,Diamond\"/>";
        xml += "<tiers_xp_threshold value=\"" + o.tiersLevels + "\" buy_for=\"" + o.tiersBuyFor + "\"/>";
        xml += "</general></config>";
        return xml;
    }

    static constexpr std::string_view kTranslations =
        "<translations version=\"1\"><language id=\"en\"><level><![CDATA[Level]]></level></language>"
        "</translations>";

    engine::World world;
    std::filesystem::path dir;
    std::unique_ptr<engine::Preferences> store;
    std::string configText;
};
