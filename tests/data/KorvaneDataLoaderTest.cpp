/*
 * Checks which game data and translations the loader ends up with: the embedded pair, a cached
 * archive or a fresh download. Waking the loader may start the requests, but parsing waits for the
 * first Instance() call, or for an archive that arrives before it. The fixtures therefore put the
 * documents, the cache and the served files in place first, wake the loader, and then run frames
 * or ask for the instance. Marker values tell the sources apart: a different tiers count and
 * "hello" text for each. Log lines show the decisions that leave no other trace. The download
 * tests use a local HTTP server whose handler shares state with the test under a mutex.
 */
#include "tests/data/LoaderTestSupport.h"

#include "data/BuildSettings.h"
#include "data/KorvaneDataLoader.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/World.h"
#include "faces/IKorvaneCoinsService.h"
#include "faces/IKorvaneInAppManager.h"
#include "faces/IKorvaneInterstitialsManager.h"
#include "faces/IKorvaneUITransitionManager.h"
#include "tests/support/faces/FaceComponent.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>
#include "tests/support/LocalHttpServer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using loadertest::ConfigDocument;
using loadertest::Entry;
using loadertest::TranslationsDocument;

// The in-app purchase manager, the page transitions and the message popup as the loader reaches them.
struct FakeInApp final : faces::IKorvaneInAppManager {
    // Holds a value either way, so the tests cover a known payer and a known non-payer.
    std::optional<bool> UserIsPurchaser() const override { return purchaser; }
    bool purchaser = false;
};

struct FakeTransitions final : faces::IKorvaneUITransitionManager {
    // Notes the name and opens nothing, so a test can check how often and in what order popups
    // were asked for.
    void OpenPopup(std::string_view popupName) override { opened.emplace_back(popupName); }
    std::vector<std::string> opened;
};

class FakeMessagePopup final : public engine::Component {
public:
    void SetPopupText(const std::string& text) { texts.push_back(text); }
    // Makes the component answer the message "SetPopupText" by its name. The loader does not know
    // this type and can reach the popup only through its object and the message.
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"SetPopupText", &FakeMessagePopup::SetPopupText>>{};
    std::vector<std::string> texts;
};

// The advertising services as the game-data parser reaches them, recording every call in order.
struct FakeAdvertising final : faces::IKorvaneInterstitialsManager, faces::IKorvaneCoinsService {
    // The two services both have a SetConfigParameters, told apart by four or six arguments, so
    // one object can stand for both and keep their calls in one order. std::to_string writes a
    // bool as 1 or 0.
    void SetConfigParameters(bool enabled, std::int32_t skip, std::int32_t perSession, std::int32_t perDay) override {
        calls.push_back("config " + std::to_string(enabled) + " " + std::to_string(skip) + " " +
                        std::to_string(perSession) + " " + std::to_string(perDay));
    }
    // The quotes make an empty id visible in the recorded text.
    void SetTriggerPointEnabled(std::string_view id, bool enabled) override {
        calls.push_back("point '" + std::string(id) + "' " + std::to_string(enabled));
    }
    void OnConfigParametersParsed() override { calls.push_back("parsed"); }
    void SetConfigParameters(bool enabled, std::int32_t coins, std::int32_t videos, std::int32_t booster,
                             std::int32_t fuel, std::int32_t saveMe) override {
        calls.push_back("videos " + std::to_string(enabled) + " " + std::to_string(coins) + " " +
                        std::to_string(videos) + " " + std::to_string(booster) + " " + std::to_string(fuel) + " " +
                        std::to_string(saveMe));
    }
    void OnTranslationsReady() override { calls.push_back("translations"); }
    std::vector<std::string> calls;
};
using loadertest::WriteArchive;

// Embedded documents of version 12; tiers_count 1 and "Embedded" mark them.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Frame time then does not depend on the speed of the machine.
        world.GetTime().UseManualSource();
        // Keeps the loader off the network by default. The download fixture turns this around
        // after calling this method.
        engine::Device::SetNetworkReachableOverride(false);
    }
    void TearDown() override {
        // The override is not part of the fixture object and would reach into later tests if it
        // stayed.
        engine::Device::SetNetworkReachableOverride(std::nullopt);
    }

    // Takes the embedded documents as they are at this moment, so a test that changes them must do
    // so before the call. With the default empty address no request is made.
    KorvaneDataLoader& Loader(const std::string& url = {}) {
        return loadertest::WakeLoader(world, [this, url](KorvaneDataLoader& loader) {
            // The fields are filled in the callback because waking already uses them: with an
            // address, the requests are under way when this method returns.
            loader.configuration = embeddedConfig;
            loader.localization = embeddedTranslations;
            loader.version = embeddedVersion;
            loader.configurationZipURL = url;
        });
    }

    // The two versions are separate so that one document can be newer than the embedded one while
    // the other is older. Call it before Loader(), so that the cache is there as if from an
    // earlier run.
    void WriteCache(int configVersion, int tiersCount, int translationsVersion, const std::string& hello) {
        WriteArchive(KorvaneDataLoader::ArchivePath(),
                     {{"config.xml", ConfigDocument(configVersion, tiersCount)},
                      {"translations.xml", TranslationsDocument(translationsVersion, hello)}});
    }

    engine::LogCapture log;
    loadertest::TempDataFolder folder;
    std::string embeddedConfig = ConfigDocument(12, 1);
    std::string embeddedTranslations = TranslationsDocument(12, "Embedded");
    std::string embeddedVersion = "embedded-version";
    // Declared last and so destroyed first: the loader goes while the temporary folder and the log
    // capture still exist.
    engine::World world;
};

TEST_F(LoaderTest, WithoutACachedArchiveTheEmbeddedDocumentsAreParsedOnFirstAccess) {
    KorvaneDataLoader& loader = Loader();
    EXPECT_FALSE(loader.DataIsLoaded());  // nothing is parsed before someone asks

    // This call does the parsing. The first check above ran before it and saw nothing loaded.
    KorvaneDataLoader* instance = KorvaneDataLoader::Instance();

    ASSERT_EQ(instance, &loader);
    EXPECT_TRUE(loader.DataIsLoaded());
    EXPECT_EQ(loader.GetTiersCount(), 1);
    EXPECT_EQ(loader.GetLocaleString("hello"), "Embedded");
    EXPECT_TRUE(log.Has("Configuration not found!"));
    // Having no cache is the normal state of a first run, so it is logged but not as a warning.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

TEST_F(LoaderTest, InstanceIsNoneWithoutALoaderObject) {
    // The world is not empty, so the null result is about the missing loader and not about a
    // missing world.
    world.CreateObject("Other");
    EXPECT_EQ(KorvaneDataLoader::Instance(), nullptr);
}

struct VersionCase {
    const char* name;
    int configVersion;
    int translationsVersion;
    int expectedTiers;
    const char* expectedHello;
    // Expects the log line for a cached document with a lower version. An equal version also loses
    // to the embedded document, but without that line.
    bool configOutOfDate;
    bool localizationOutOfDate;
};

class LoaderVersionTest : public LoaderTest, public ::testing::WithParamInterface<VersionCase> {};

// Each document is decided on its own: a cached one wins only with a strictly higher version.
TEST_P(LoaderVersionTest, CachedDocumentsAreUsedOnlyWhenNewerThanTheEmbeddedOnes) {
    const VersionCase& c = GetParam();
    // A tiers count of 7 and "Cached" come from the cache, 1 and "Embedded" from the embedded
    // pair, so each value shows its source.
    WriteCache(c.configVersion, 7, c.translationsVersion, "Cached");
    KorvaneDataLoader& loader = Loader();

    // Besides the comparison, this is the access that loads the documents.
    ASSERT_EQ(KorvaneDataLoader::Instance(), &loader);

    EXPECT_EQ(loader.GetTiersCount(), c.expectedTiers);
    EXPECT_EQ(loader.GetLocaleString("hello"), c.expectedHello);
    EXPECT_EQ(log.Has("Configuration out of date!"), c.configOutOfDate);
    EXPECT_EQ(log.Has("Localization out of date!"), c.localizationOutOfDate);
    EXPECT_TRUE(loader.DataIsLoaded());
}

// The embedded version is 12. Cached 13 wins and gives 7 tiers, cached 12 loses silently and gives
// 1, cached 11 loses with the message. The two mixed rows end with one document from each source,
// which a single decision for the pair could not produce.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderVersionTest,
    ::testing::Values(VersionCase{"BothNewer", 13, 13, 7, "Cached", false, false},
                      VersionCase{"BothEqual", 12, 12, 1, "Embedded", false, false},
                      VersionCase{"BothOlder", 11, 11, 1, "Embedded", true, true},
                      VersionCase{"ConfigNewerTranslationsOlder", 13, 11, 7, "Embedded", false, true},
                      VersionCase{"ConfigOlderTranslationsNewer", 11, 13, 1, "Cached", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameter is libzip's number for the encryption method of the entries.
class LoaderEncryptionTest : public LoaderTest, public ::testing::WithParamInterface<zip_uint16_t> {};

TEST_P(LoaderEncryptionTest, ArchivesProtectedEitherWayAreRead) {
    // Version 13 beats the embedded 12, so a readable archive gives 7 tiers. If the loader could
    // not open it, the embedded 1 would show up instead.
    WriteArchive(KorvaneDataLoader::ArchivePath(),
                 {{"config.xml", ConfigDocument(13, 7)}, {"translations.xml", TranslationsDocument(13, "Cached")}},
                 loadertest::ArchivePassword(), GetParam());
    KorvaneDataLoader& loader = Loader();
    KorvaneDataLoader::Instance();
    EXPECT_EQ(loader.GetTiersCount(), 7);
    EXPECT_EQ(loader.GetLocaleString("hello"), "Cached");
}

INSTANTIATE_TEST_SUITE_P(Methods, LoaderEncryptionTest,
                         ::testing::Values(static_cast<zip_uint16_t>(ZIP_EM_AES_256),
                                           static_cast<zip_uint16_t>(ZIP_EM_TRAD_PKWARE)),
                         [](const ::testing::TestParamInfo<zip_uint16_t>& info) {
                             return std::string(info.param == ZIP_EM_AES_256 ? "Aes256" : "TraditionalPkware");
                         });

struct BadArchiveCase {
    const char* name;
    // Writes the broken archive to the path it is given, which is the place where the loader looks
    // for its cache.
    std::function<void(const std::filesystem::path&)> write;
    const char* warning;  // a part of the one warning line
};

class LoaderBadArchiveTest : public LoaderTest, public ::testing::WithParamInterface<BadArchiveCase> {};

// Whatever is wrong with the cache, both embedded documents are used, with nothing of the cached ones left.
TEST_P(LoaderBadArchiveTest, AnUnusableCacheFallsBackToTheEmbeddedPair) {
    // Has to happen before the first access, which is when the cache is read.
    GetParam().write(KorvaneDataLoader::ArchivePath());
    KorvaneDataLoader& loader = Loader();

    KorvaneDataLoader::Instance();

    EXPECT_TRUE(loader.DataIsLoaded());
    // In the row ConfigErrorAfterAValue the cached document sets 99 before it fails, so the 1 here
    // also proves that a half-read document is undone.
    EXPECT_EQ(loader.GetTiersCount(), 1);
    EXPECT_EQ(loader.GetLocaleString("hello"), "Embedded");
    // One cause gives one warning, with no further ones from the fallback.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, GetParam().warning));
}

// Version 13 would win over the embedded 12. In the rows below the archive is thus turned down for
// its defect and not for its age.
const std::string kGoodConfig = ConfigDocument(13, 7);
const std::string kGoodTranslations = TranslationsDocument(13, "Cached");

INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderBadArchiveTest,
    ::testing::Values(
        BadArchiveCase{"MissingEntry",
                       [](const auto& p) { WriteArchive(p, {{"config.xml", kGoodConfig}}); },
                       "Downloaded configuration INVALID!"},
        BadArchiveCase{"WrongPassword",
                       [](const auto& p) {
                           WriteArchive(p, {{"config.xml", kGoodConfig}, {"translations.xml", kGoodTranslations}},
                                        "not-the-password");
                       },
                       "Cached configuration unusable"},
        BadArchiveCase{"WrongTraditionalPassword",
                       [](const auto& p) {
                           // The older ZIP cipher checks a password against very little data, so a
                           // wrong one can pass by chance and show itself later as damaged
                           // content. The row therefore expects just the general part of the
                           // warning.
                           WriteArchive(p, {{"config.xml", kGoodConfig}, {"translations.xml", kGoodTranslations}},
                                        "not-the-password", ZIP_EM_TRAD_PKWARE);
                       },
                       "Cached configuration unusable"},
        BadArchiveCase{"NotEncrypted",
                       [](const auto& p) {
                           // An empty password writes the entries unprotected. Their content is
                           // good and newer, and still the loader must not take them.
                           WriteArchive(p, {{"config.xml", kGoodConfig}, {"translations.xml", kGoodTranslations}}, "");
                       },
                       "not protected with the password"},
        BadArchiveCase{"NotAZip", [](const auto& p) { std::ofstream(p) << "PK\x03\x04 garbage"; },
                       "not a readable ZIP archive"},
        BadArchiveCase{"Truncated",
                       [](const auto& p) {
                           WriteArchive(p, {{"config.xml", kGoodConfig}, {"translations.xml", kGoodTranslations}});
                           // A ZIP file keeps its directory of entries at the end, so the first
                           // half alone has lost it.
                           std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2);
                       },
                       "Cached configuration unusable"},
        BadArchiveCase{"EntryTooLarge",
                       [](const auto& p) {
                           // Compresses to a few kilobytes, unpacks past the cap.
                           WriteArchive(p, {{"config.xml", std::string(KorvaneDataLoader::kMaxEntryBytes + 1, ' ')},
                                            {"translations.xml", kGoodTranslations}});
                       },
                       "larger than"},
        BadArchiveCase{"ConfigErrorAfterAValue",
                       [](const auto& p) {
                           // The value 99 is read before the unknown car stops the parser, which
                           // leaves a changed setting to undo.
                           const std::string config =
                               "<config version=\"13\">\n<general>\n<tiers_count value=\"99\"/>\n</general>\n"
                               "<cars>\n<car id=\"NoSuchCar\"/>\n</cars>\n</config>\n";
                           WriteArchive(p, {{"config.xml", config}, {"translations.xml", kGoodTranslations}});
                       },
                       "Cached config.xml stops at an error"},
        BadArchiveCase{"TranslationsError",
                       [](const auto& p) {
                           // The second block for "en" is the error: a language may appear once.
                           const std::string translations =
                               "<t version=\"13\">\n<l id=\"en\">\n</l>\n<l id=\"en\">\n</l>\n</t>\n";
                           // The config is good here and still not used, since an error in one
                           // document discards the cached pair.
                           WriteArchive(p, {{"config.xml", kGoodConfig}, {"translations.xml", translations}});
                       },
                       "Cached translations.xml stops at an error"},
        BadArchiveCase{"ConfigNotADocument",
                       [](const auto& p) {
                           // Plain text gives the parser no element and no syntax error either, so
                           // the loader has to notice that nothing was read.
                           WriteArchive(p, {{"config.xml", "no markup at all"},
                                            {"translations.xml", kGoodTranslations}});
                       },
                       "config.xml not read"}),
    [](const auto& info) { return std::string(info.param.name); });

// The embedded documents are the last resort: their errors stop the load as they are, and nothing retries.
TEST_F(LoaderTest, AnErrorInTheEmbeddedGameDataStopsTheLoadAndKeepsWhatWasRead) {
    // Read in order: the tiers count becomes 5, the unknown car "Tank" stops the parser, and the
    // level limit behind it is never reached. That gives the expected 5 and -1.
    embeddedConfig =
        "<config>\n<general>\n<tiers_count value=\"5\"/>\n</general>\n<cars>\n<car id=\"Tank\"/>\n</cars>\n"
        "<general>\n<max_player_level value=\"30\"/>\n</general>\n</config>\n";
    KorvaneDataLoader& loader = Loader();

    KorvaneDataLoader::Instance();
    // The second access must not start another attempt, which would log the same error again and
    // raise the count of warnings below.
    KorvaneDataLoader::Instance();

    // The load neither finishes nor is reset: parsing stays marked as running, and that state is
    // what keeps later accesses from trying again.
    EXPECT_FALSE(loader.DataIsLoaded());
    EXPECT_TRUE(loader.DataParsing());
    EXPECT_EQ(loader.GetTiersCount(), 5);
    EXPECT_EQ(loader.GetMaxPlayerLevel(), -1);
    EXPECT_EQ(loader.GetLocaleString("hello"), "hello");  // the translations were not read
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);  // the error, and the look-up without a table
}

TEST(KorvaneDataLoaderObfs, IsItsOwnInverseAndKeepsTheLength) {
    // The values mixed into a unit depend on its position and the length but not on the text, so a
    // second pass takes them out again. With "ab" the first unit is 0x61 XOR 2 = 0x63 with high
    // byte 0, the second 0x62 XOR 1 = 0x63 with high byte 1. The 300 units take positions and
    // distances beyond what one byte holds, and the empty text covers the case with no unit.
    const std::u16string texts[] = {u"", u"a", u"kRv4Qz8mT2wLp", u"\xFFFF\x0100\x00FF",
                                    std::u16string(300, u'\x1234')};
    for (const std::u16string& text : texts) {
        const std::u16string once = KorvaneDataLoader::OBFS(text);
        EXPECT_EQ(once.size(), text.size());
        EXPECT_EQ(KorvaneDataLoader::OBFS(once), text);
    }
    // High byte XOR the position, low byte XOR the distance to the end.
    EXPECT_EQ(KorvaneDataLoader::OBFS(u"ab"), std::u16string(u"\x0063\x0163"));
}

TEST(KorvaneDataLoaderObfs, TheBuildKeepsOnlyTheScrambledPassword) {
    const std::u16string_view stored = data::BuildSettings::ConfigArchivePasswordStored();
    const std::u16string password = KorvaneDataLoader::OBFS(stored);
    // The transformation keeps the length, so the stored form has 13 units as well.
    EXPECT_EQ(password.size(), 13u);
    EXPECT_NE(std::u16string(stored), password);
    // Checks for printable ASCII instead of comparing with the password, which thus does not have
    // to be written here. A damaged stored form would be likely to give units outside this range.
    for (const char16_t unit : password) {
        EXPECT_GE(unit, u' ');
        EXPECT_LE(unit, u'~');
    }
}

struct ReminderCase {
    int frequency;
    // The expected answers of calls made one after another, so its length is also the number of
    // calls.
    std::vector<bool> shown;
};

class RemoveAdsReminderTest : public LoaderTest, public ::testing::WithParamInterface<ReminderCase> {};

TEST_P(RemoveAdsReminderTest, ShowsOnTheFirstCallAndThenEveryFrequencyCalls) {
    // The documents need no version here: without a cache there is nothing to compare them with.
    embeddedConfig = "<c>\n<general>\n<inapp_remove_ads_advisefreq value=\"" + std::to_string(GetParam().frequency) +
                     "\"/>\n</general>\n</c>\n";
    embeddedTranslations =
        "<t>\n<l id=\"en\">\n<inapp_remove_ads><![CDATA[No more ads]]></inapp_remove_ads>\n</l>\n</t>\n";
    Loader();
    // Parses the documents, so the frequency and the text are known before the first reminder is
    // asked for.
    KorvaneDataLoader* loader = KorvaneDataLoader::Instance();
    ASSERT_NE(loader, nullptr);
    FakeInApp inApp;
    FakeTransitions transitions;
    // The fakes are declared before the objects that register them, so the registrations end first
    // and no registered fake is already destroyed.
    const ScopedFace<faces::IKorvaneInAppManager> inAppFace(inApp);
    const ScopedFace<faces::IKorvaneUITransitionManager> transitionsFace(transitions);
    // The object carries the name of the popup that the loader opens, "MsgPopup", and that is how
    // the text finds its way here.
    const FakeMessagePopup& popup = world.CreateObject("MsgPopup").AddComponent<FakeMessagePopup>();

    std::vector<bool> shown;
    for (std::size_t i = 0; i < GetParam().shown.size(); ++i) {
        shown.push_back(loader->ShowInappRemoveAdsFeedbackPopup());
    }

    EXPECT_EQ(shown, GetParam().shown);
    // A shown reminder opens the popup once and sets its text once. Comparing whole lists also
    // proves that a refused call does neither.
    const auto count = static_cast<std::size_t>(std::count(shown.begin(), shown.end(), true));
    EXPECT_EQ(transitions.opened, std::vector<std::string>(count, "MsgPopup"));
    EXPECT_EQ(popup.texts, std::vector<std::string>(count, "No more ads"));
}

// With 3 the calls 1, 4 and 7 show the reminder, with 1 each call does. 0 shows it on the first
// call and not again, and a negative frequency turns it off, the first call included.
INSTANTIATE_TEST_SUITE_P(Frequencies, RemoveAdsReminderTest,
                         ::testing::Values(ReminderCase{3, {true, false, false, true, false, false, true}},
                                           ReminderCase{1, {true, true, true}},
                                           ReminderCase{0, {true, false, false, false}},
                                           ReminderCase{-1, {false, false, false}}),
                         [](const ::testing::TestParamInfo<ReminderCase>& info) {
                             // GoogleTest names allow letters, digits and underscores, and "-1"
                             // brings a minus sign, so the number is converted first.
                             return "Frequency" + TestNamePart(std::to_string(info.param.frequency));
                         });

TEST_F(LoaderTest, TheRemoveAdsReminderNeedsAnInAppManagerAndANonPayingUser) {
    KorvaneDataLoader& loader = Loader();
    KorvaneDataLoader::Instance();
    EXPECT_FALSE(loader.ShowInappRemoveAdsFeedbackPopup());  // no in-app purchase manager
    FakeInApp inApp;
    // No manager was registered for the first call, and now there is one that reports a payer. The
    // two reasons for a refusal are thus tried separately.
    inApp.purchaser = true;
    const ScopedFace<faces::IKorvaneInAppManager> face(inApp);
    EXPECT_FALSE(loader.ShowInappRemoveAdsFeedbackPopup());
    inApp.purchaser = false;
    EXPECT_TRUE(loader.ShowInappRemoveAdsFeedbackPopup());  // the refused calls were not counted
    // The counter stands at 1 after the third call. The frequency is 0, with which the first
    // counted call still shows the reminder.
    EXPECT_TRUE(log.Has("showPopup True inappRemoveAdsAdviseFreq 0 inappRemoveAdsAdviseCounter 1"));
}

TEST_F(LoaderTest, AdvertisingServicesGetTheirSettingsWhileTheDocumentsAreRead) {
    // Leaves out several attributes on purpose, to show the values that are passed on in their
    // place. "1" and "true" both have to be read as true.
    embeddedConfig =
        "<c>\n<interstitials interstitials_are_enabled=\"true\" max_per_day=\"9\">\n"
        "<point id=\"LevelUp\" enabled=\"1\"/>\n<point enabled=\"true\"/>\n</interstitials>\n"
        "<video_ads coins_reward_for_video=\"250\"/>\n</c>\n";
    // One object plays both services, so its single list shows the order of calls across them.
    FakeAdvertising advertising;
    const ScopedFace<faces::IKorvaneInterstitialsManager> interstitials(advertising);
    const ScopedFace<faces::IKorvaneCoinsService> videos(advertising);

    Loader();
    KorvaneDataLoader::Instance();

    // In the first entry 1 and 9 come from the document, 2 and 5 are defaults. For the videos only
    // 250 is given, and a missing enabled flag counts as off. A point without an id is passed on
    // with an empty one. "parsed" follows the points, so the service can rely on having them, and
    // the translations come last.
    EXPECT_EQ(advertising.calls, (std::vector<std::string>{"config 1 2 5 9", "point 'LevelUp' 1", "point '' 1", "parsed",
                                               "videos 0 250 5 3 3 3", "translations"}));
}

TEST_F(LoaderTest, NoRequestIsMadeWithoutAServerAddressOrANetwork) {
    // The network counts as reachable, so the missing address alone must hold the requests back.
    // The loader decides this on waking, which is why no frame is needed.
    engine::Device::SetNetworkReachableOverride(true);
    KorvaneDataLoader& loader = Loader();
    EXPECT_FALSE(loader.DownloadingZip());
    EXPECT_FALSE(loader.DownloadingVersionFile());
}

// A cpp-httplib server on 127.0.0.1 serving "/cfg/" + a file name; a gate can hold the archive's reply.
class LoaderDownloadTest : public LoaderTest {
protected:
    void SetUp() override {
        // The base method switches the network off, so it has to run before the line that switches
        // it on.
        LoaderTest::SetUp();
        engine::Device::SetNetworkReachableOverride(true);
        // Runs on the server's threads while the test runs its frames. The served files and the
        // gate are therefore touched under the mutex.
        server.Get(R"(/cfg/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex);
            const std::string name = req.matches[1];
            requested.push_back(name);
            if (name == "config_v4.zip") {
                // Waiting gives the mutex back, so the version request is still answered and
                // Release() can get in. The limit of 5 seconds lets the reply go out even if a
                // test never opens the gate.
                released.wait_for(lock, 5s, [this] { return !holdArchive; });
            }
            const auto it = files.find(name);
            // A file that was not served gets a 404, and the tests of failed requests rely on
            // that.
            if (it == files.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "application/octet-stream");
        });
        server.set_keep_alive_max_count(1);  // no idle connection holds up stop()
        ASSERT_TRUE(server.Start());
    }
    void TearDown() override {
        // Opens the gate before the server stops, as a handler still waiting behind it would hold
        // up the stop. The base part comes last.
        Release();
        server.Stop();
        LoaderTest::TearDown();
    }

    std::string Url() const { return server.Base() + "/cfg/"; }
    void Serve(const std::string& name, std::string bytes) {
        // A request may be reading the map on a server thread.
        std::lock_guard lock(mutex);
        files[name] = std::move(bytes);
    }
    // Gives both documents the same version. The file is a scratch copy beside the cache and not
    // at the loader's path, so building it does not create a cache.
    std::string ArchiveBytes(int version, int tiers, const std::string& password = loadertest::ArchivePassword()) {
        const auto file = folder.path / "served.zip";
        WriteArchive(file, {{"config.xml", ConfigDocument(version, tiers)},
                            {"translations.xml", TranslationsDocument(version, "Downloaded")}},
                     password);
        return loadertest::ReadFile(file);
    }
    void Release() {
        {
            // The flag changes under the mutex so that a handler between its check and its wait
            // cannot miss the wake-up. Notifying after the block spares it from waking into a
            // locked mutex.
            std::lock_guard lock(mutex);
            holdArchive = false;
        }
        released.notify_all();
    }
    // Runs frames, as the game does, until both requests are over (at most 10 s).
    void StepUntilDownloadsEnd(KorvaneDataLoader& loader) {
        // Measured with the real clock, because the world's time is driven by hand and would never
        // reach a deadline.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while ((loader.DownloadingZip() || loader.DownloadingVersionFile()) &&
               std::chrono::steady_clock::now() < deadline) {
            world.Step();
            // Leaves the transfers some time between frames instead of spinning.
            std::this_thread::sleep_for(1ms);
        }
        // One more frame after the flags have dropped, before the caller looks at the results.
        world.Step();
        EXPECT_FALSE(loader.DownloadingZip());
    }

    // TearDown() stops it before the members below are destroyed, which its handler still uses
    // while a request is open.
    LocalHttpServer server;
    std::mutex mutex;
    std::condition_variable released;
    // When set, the reply with the archive waits for Release(). Other files are answered
    // meanwhile.
    bool holdArchive = false;
    std::map<std::string, std::string> files;
    std::vector<std::string> requested;
};

TEST_F(LoaderDownloadTest, AnArchiveArrivingBeforeAnyoneAsksIsLoadedAtOnce) {
    Serve("config_v4.zip", ArchiveBytes(13, 8));
    Serve("versions.txt", "17");
    KorvaneDataLoader& loader = Loader(Url());
    // True right after waking, before any frame has run.
    EXPECT_TRUE(loader.DownloadingZip());

    StepUntilDownloadsEnd(loader);

    EXPECT_TRUE(log.Has("Download configuration OK, configurations will be loaded from new zip!"));
    // Nobody has called Instance() yet, so it was the arrival of the archive that loaded the data.
    // Version 13 beats the embedded 12 and brings the 8 tiers.
    EXPECT_TRUE(loader.DataIsLoaded());
    EXPECT_EQ(loader.GetTiersCount(), 8);
    EXPECT_EQ(loader.GetLocaleString("hello"), "Downloaded");
    EXPECT_TRUE(std::filesystem::exists(KorvaneDataLoader::ArchivePath()));
    EXPECT_TRUE(log.Has("VERSION NUMBER: 17"));
}

TEST_F(LoaderDownloadTest, AFirstAccessDuringTheDownloadStopsItAndTheNextStartUsesTheNewArchive) {
    WriteCache(13, 7, 13, "Cached");
    // Version 14 with 9 tiers against the cached 13 with 7, so the tiers count tells the runs
    // apart later on.
    const std::string downloaded = ArchiveBytes(14, 9);
    Serve("config_v4.zip", downloaded);
    // Set without the mutex, which is fine as long as no loader exists that could send a request.
    holdArchive = true;
    KorvaneDataLoader& loader = Loader(Url());

    // The first access comes while the archive is held back. It does not wait for the network and
    // reads what is on disk.
    ASSERT_EQ(KorvaneDataLoader::Instance(), &loader);
    EXPECT_EQ(loader.GetTiersCount(), 7);  // the cache of the previous run
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "stopping the download"));
    // The stop was asked for by the access above, but the download takes note of it in the next
    // frame.
    world.Step();
    EXPECT_TRUE(log.Has("Download configuration STOPPED!"));
    EXPECT_FALSE(loader.DownloadingZip());

    Release();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // DownloadingZip() is already false although the transfer goes on, so StepUntilDownloadsEnd()
    // would return at once. The log line is the sign that the file has arrived.
    while (!log.Has("Download configuration OK!") && std::chrono::steady_clock::now() < deadline) {
        world.Step();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(log.Has("Download configuration OK!"));
    EXPECT_EQ(loader.GetTiersCount(), 7);  // nothing is parsed twice in one run
    // The file on disk is replaced although this run keeps its 7 tiers. The temporary ".download"
    // file must not stay behind.
    EXPECT_EQ(loadertest::ReadFile(KorvaneDataLoader::ArchivePath()), downloaded);
    EXPECT_FALSE(std::filesystem::exists(KorvaneDataLoader::ArchivePath().string() + ".download"));

    // A second world stands for the next run on the same folder. With the network off its data can
    // come only from the archive just stored or from the embedded pair.
    engine::World nextRun;
    nextRun.GetTime().UseManualSource();
    engine::Device::SetNetworkReachableOverride(false);
    KorvaneDataLoader& next = loadertest::WakeLoader(nextRun, [this](KorvaneDataLoader& l) {
        l.configuration = embeddedConfig;
        l.localization = embeddedTranslations;
    });
    ASSERT_EQ(KorvaneDataLoader::Instance(), &next);
    // Version 14 from the stored archive beats the embedded 12, hence 9 and not 1.
    EXPECT_EQ(next.GetTiersCount(), 9);
}

struct RejectedDownloadCase {
    const char* name;
    // Only the difference between 0 and another number matters. For another number the test serves
    // no archive, and the handler answers 404 by itself.
    int status;                    // 0: serve the archive
    const char* password;          // of the served archive
    const char* expectedLog;       // a part of the one warning line
    const char* config = nullptr;        // the served config.xml; null: a good one
    const char* translations = nullptr;  // the served translations.xml; null: a good one
};

// Stands for the build's password, which the fixture only knows at run time.
constexpr const char* kServedPassword = "(the build's)";

class LoaderRejectedDownloadTest : public LoaderDownloadTest,
                                   public ::testing::WithParamInterface<RejectedDownloadCase> {};

TEST_P(LoaderRejectedDownloadTest, AFailedOrUnusableDownloadKeepsTheCache) {
    // A usable cache must exist before the download, since the point is that a bad one cannot
    // displace it.
    WriteCache(13, 7, 13, "Cached");
    const std::string cached = loadertest::ReadFile(KorvaneDataLoader::ArchivePath());
    if (GetParam().status == 0) {
        // The placeholder is swapped for the real password here. Other texts are used as they are,
        // and the empty one gives an unprotected archive.
        const std::string password = std::string(GetParam().password) == kServedPassword
                                         ? loadertest::ArchivePassword()
                                         : std::string(GetParam().password);
        const auto file = folder.path / "served.zip";
        // A replacement document stands beside a good one, so a row fails for one defect. The good
        // ones have version 14 and 9 tiers and would beat the cache if they were accepted.
        WriteArchive(file,
                     {{"config.xml", GetParam().config != nullptr ? GetParam().config : ConfigDocument(14, 9)},
                      {"translations.xml", GetParam().translations != nullptr ? GetParam().translations
                                                                              : TranslationsDocument(14, "New")}},
                     password);
        Serve("config_v4.zip", loadertest::ReadFile(file));
    }
    KorvaneDataLoader& loader = Loader(Url());

    // Only runs frames and does not ask for the instance, so the download is judged before any
    // access could stop it.
    StepUntilDownloadsEnd(loader);

    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, GetParam().expectedLog));
    // Compared byte by byte: the cached file must not even have been rewritten. The next check
    // makes sure that the rejected file is not left lying beside it.
    EXPECT_EQ(loadertest::ReadFile(KorvaneDataLoader::ArchivePath()), cached);
    EXPECT_FALSE(std::filesystem::exists(KorvaneDataLoader::ArchivePath().string() + ".download"));
    ASSERT_EQ(KorvaneDataLoader::Instance(), &loader);
    // The first access after the failed download still finds the cache with its 7 tiers.
    EXPECT_EQ(loader.GetTiersCount(), 7);
}

// The rows go deeper step by step: no reply, an archive that does not open as expected, a document
// with an error, one that is cut off, and one that is complete but lacks something. From the third
// step on the password is right, or the check of the documents would not be reached. The CDATA row
// holds a ">" in its text, which must not pass for the end of the section.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderRejectedDownloadTest,
    ::testing::Values(RejectedDownloadCase{"HttpError", 404, "", "Download configuration error:\nHTTP 404"},
                      RejectedDownloadCase{"WrongPassword", 0, "not-the-password",
                                           "Downloaded configuration rejected"},
                      RejectedDownloadCase{"NotEncrypted", 0, "", "Downloaded configuration rejected"},
                      // Protected with the password, yet a document stops at an error: such an archive once
                      // replaced a good cache.
                      RejectedDownloadCase{"ConfigStopsAtAnError", 0, kServedPassword,
                                           "rejected (config.xml stops at an error",
                                           "<config version=\"14\">\n<cars>\n<car id=\"NoSuchCar\"/>\n</cars>\n"
                                           "</config>\n"},
                      RejectedDownloadCase{"ConfigNotADocument", 0, kServedPassword,
                                           "rejected (config.xml has no document element", "no markup"},
                      RejectedDownloadCase{"TranslationsStopAtAnError", 0, kServedPassword,
                                           "rejected (translations.xml stops at an error", nullptr,
                                           "<t version=\"14\">\n<l id=\"en\">\n</l>\n<l id=\"en\">\n</l>\n</t>\n"},
                      // Cut off in transit: what was read so far parses, and once became the cache.
                      RejectedDownloadCase{"ConfigCutOffMidTag", 0, kServedPassword,
                                           "rejected (config.xml does not read to its end: a tag at offset",
                                           "<config version=\"14\">\n<general>\n<tiers_count value=\"9\"/>\n</gen"},
                      RejectedDownloadCase{"ConfigCutOffBetweenTags", 0, kServedPassword,
                                           "rejected (config.xml does not read to its end: the document ends "
                                           "inside <general>",
                                           "<config version=\"14\">\n<general>\n<tiers_count value=\"9\"/>\n"},
                      RejectedDownloadCase{"TranslationsCutOffInACdataSection", 0, kServedPassword,
                                           "rejected (translations.xml does not read to its end: a CDATA section",
                                           nullptr,
                                           "<translations version=\"14\">\n<language id=\"en\">\n<hello><![CDATA[more > less"},
                      // Whole documents that lack what the embedded ones hold, which every run reads.
                      RejectedDownloadCase{"ConfigLacksASection", 0, kServedPassword,
                                           "rejected (config.xml lacks general, which a run reads",
                                           "<config version=\"14\">\n<cars>\n</cars>\n</config>\n"},
                      RejectedDownloadCase{"TranslationsLackAKey", 0, kServedPassword,
                                           "rejected (translations.xml lacks language[id=en]/hello, which a run reads",
                                           nullptr,
                                           "<translations version=\"14\">\n<language id=\"en\">\n<bye>x</bye>\n"
                                           "</language>\n</translations>\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoaderDownloadTest, AnOversizedDownloadIsRejectedBeforeItIsOpened) {
    // One byte over the limit. The content is no ZIP file either, so the warning about the size
    // shows which check came first.
    Serve("config_v4.zip", std::string(KorvaneDataLoader::kMaxArchiveBytes + 1, 'x'));
    KorvaneDataLoader& loader = Loader(Url());
    StepUntilDownloadsEnd(loader);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Downloaded configuration rejected (larger than"));
    // There was no cache before, and a rejected download must not create one.
    EXPECT_FALSE(std::filesystem::exists(KorvaneDataLoader::ArchivePath()));
    EXPECT_FALSE(loader.DataIsLoaded());  // nothing arrived to load; the first access reads the embedded pair
}

TEST_F(LoaderDownloadTest, TheVersionFileIsOnlyLoggedAndLastVersionNumberKeepsItsStartValue) {
    // Stored before the loader wakes, so that the loader starts with 5 and any change by the
    // download would show.
    engine::Preferences::Default().SetInt("last_vn", 5);
    Serve("versions.txt", "42\n\x1b[31mred");
    KorvaneDataLoader& loader = Loader(Url());

    StepUntilDownloadsEnd(loader);

    // Neither the loader's number nor the stored one takes over the 42 from the server.
    EXPECT_EQ(loader.LastVersionNumber(), 5);
    EXPECT_EQ(engine::Preferences::Default().GetInt("last_vn", -1), 5);
    EXPECT_TRUE(log.Has("VERSION NUMBER: 42\\n\\x1B[31mred"));  // control characters never reach the log
}

TEST_F(LoaderDownloadTest, AFailedVersionRequestLogsTheEmbeddedVersion) {
    // Nothing is served, so both requests end in a 404. The version then falls back to the
    // embedded text.
    KorvaneDataLoader& loader = Loader(Url());
    StepUntilDownloadsEnd(loader);
    EXPECT_EQ(loader.VersionString(), "embedded-version");
    EXPECT_TRUE(log.Has("VERSION NUMBER: embedded-version"));
    // 0 and not the default -1: the loader has written the key although there was no value before.
    EXPECT_EQ(engine::Preferences::Default().GetInt("last_vn", -1), 0);
}

}  // namespace
