/*
 * Checks how the loader parses a translations document, picks a table for the device language and
 * looks texts up in it. The device language comes from the locale environment variables, which a
 * guard object sets for one test and then restores. A language without a table reads English,
 * while a key missing from an existing table gives back the key itself. Parameterised cases cover
 * documents that break off part way and the forms a locale value can take.
 */
#include "tests/data/LoaderTestSupport.h"

#include "data/KorvaneDataLoader.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets the locale variables for one test and puts the previous ones back.
class LocaleEnvironment {
public:
    // A null argument removes the variable, while an empty string sets it to an empty value; the
    // language cases need both.
    LocaleEnvironment(const char* lcAll, const char* lcMessages, const char* lang) {
        for (std::size_t i = 0; i < 3; ++i) {
            const char* old = std::getenv(kNames[i]);
            // Copied into a string because setenv may invalidate the pointer getenv returned.
            saved[i] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        }
        Set(kNames[0], lcAll);
        Set(kNames[1], lcMessages);
        Set(kNames[2], lang);
    }
    ~LocaleEnvironment() {
        for (std::size_t i = 0; i < 3; ++i) {
            // A variable that was not set before is removed again, not left empty.
            Set(kNames[i], saved[i] ? saved[i]->c_str() : nullptr);
        }
    }
    // A copy would restore the variables a second time, when they may already belong to another
    // test.
    LocaleEnvironment(const LocaleEnvironment&) = delete;
    LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

private:
    static void Set(const char* name, const char* value) {
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // The order matches the constructor's arguments and the slots of saved.
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> saved[3];
};

// "bye" exists only in English, to tell a missing key from a missing table. "two" joins two
// sections across a tag, "raw" holds markup and an entity, and "empty" has text outside any CDATA
// section.
const char* const kDocument =
    "<translations version=\"1\">\n"
    "<language id=\"en\">\n"
    "<hello><![CDATA[Hello]]></hello>\n"
    "<bye><![CDATA[Bye]]></bye>\n"
    "<two><![CDATA[first ]]><br/><![CDATA[second]]></two>\n"
    "<raw><![CDATA[ two\nlines &amp; <b>tags</b> ]]></raw>\n"
    "<empty>plain text is not used</empty>\n"
    "</language>\n"
    "<language id=\"de\">\n"
    "<hello><![CDATA[Hallo]]></hello>\n"
    "</language>\n"
    "</translations>\n";

class TranslationsTest : public ::testing::Test {
protected:
    void SetUp() override { world.GetTime().UseManualSource(); }
    // No frame is run here; the tests call the parser on the loader directly.
    KorvaneDataLoader& NewLoader() { return world.CreateObject("DataLoader").AddComponent<KorvaneDataLoader>(); }

    // Members are destroyed in reverse order, so the world and its loader go first, while the
    // folder and the log capture still exist.
    engine::LogCapture log;
    loadertest::TempDataFolder folder;
    engine::World world;
};

TEST_F(TranslationsTest, ADeviceLanguageWithoutATableReadsEnglish) {
    LocaleEnvironment italian(nullptr, nullptr, "it_IT.UTF-8");
    KorvaneDataLoader& loader = NewLoader();
    ASSERT_TRUE(loader.ParseLocalizationXML(kDocument, false));
    // The chosen language stays "it" even though the texts come from the English table.
    EXPECT_EQ(loader.LocaleToUse(), "it");
    EXPECT_EQ(loader.GetLocaleString("hello"), "Hello");
    EXPECT_EQ(loader.GetLocaleString("bye"), "Bye");
    EXPECT_EQ(loader.LocaleText("hello"), "Hello");
}

TEST_F(TranslationsTest, AKeyMissingFromTheChosenTableShowsTheKeyNotEnglish) {
    LocaleEnvironment german(nullptr, nullptr, "de_DE.UTF-8");
    KorvaneDataLoader& loader = NewLoader();
    ASSERT_TRUE(loader.ParseLocalizationXML(kDocument, false));
    EXPECT_EQ(loader.GetLocaleString("hello"), "Hallo");
    // The German table exists, so it alone is searched; English steps in for a whole missing
    // table, not for single keys.
    EXPECT_EQ(loader.GetLocaleString("bye"), "bye");
    EXPECT_EQ(loader.GetLocaleStringWithLocale("en", "bye"), "Bye");
    EXPECT_EQ(loader.GetLocaleStringWithLocale("en", "missing_everywhere"), "missing_everywhere");
    // The document has no French table, so this lookup goes to English as well.
    EXPECT_EQ(loader.GetLocaleStringWithLocale("fr", "hello"), "Hello");
    // The same texts without a copy.
    EXPECT_EQ(loader.LocaleText("hello"), "Hallo");
    EXPECT_EQ(loader.LocaleText("bye"), "bye");
    // Missing keys and tables are ordinary results and log nothing.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

TEST_F(TranslationsTest, TextsAreTakenAsWrittenInsideTheirCdataSections) {
    LocaleEnvironment english(nullptr, nullptr, "en_GB.UTF-8");
    KorvaneDataLoader& loader = NewLoader();
    EXPECT_EQ(loader.LocaleToUse(), "en");  // before the translations are read
    ASSERT_TRUE(loader.ParseLocalizationXML(kDocument, false));
    EXPECT_EQ(loader.GetLocaleString("two"), "first second");
    // CDATA content is literal: the entity is not decoded, and the line break and outer blanks
    // stay.
    EXPECT_EQ(loader.GetLocaleString("raw"), " two\nlines &amp; <b>tags</b> ");
    // The key is stored with an empty text; a key that was not stored would give back "empty".
    EXPECT_EQ(loader.GetLocaleString("empty"), "");
}

struct BrokenCase {
    const char* name;
    const char* document;
};

class BrokenTranslationsTest : public TranslationsTest, public ::testing::WithParamInterface<BrokenCase> {};

// The good English table comes first in each document, so parsing has something to keep when it
// fails at the second language.
TEST_P(BrokenTranslationsTest, StopsAtTheProblemAndKeepsTheLanguagesBeforeIt) {
    KorvaneDataLoader& loader = NewLoader();
    EXPECT_FALSE(loader.ParseLocalizationXML(GetParam().document, false));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_EQ(loader.GetLocaleStringWithLocale("en", "hello"), "Hello");
    // With no German table the lookup reads English. In the RepeatedKey case "Hallo" was already
    // read, so this shows the whole table is dropped, not just the second entry.
    EXPECT_EQ(loader.GetLocaleStringWithLocale("de", "hello"), "Hello");  // the broken table was not stored
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenTranslationsTest,
    ::testing::Values(
        BrokenCase{"MissingId",
                   "<t>\n<l id=\"en\">\n<hello><![CDATA[Hello]]></hello>\n</l>\n<l>\n<hello><![CDATA[Hallo]]></hello>"
                   "\n</l>\n</t>\n"},
        BrokenCase{"RepeatedId",
                   "<t>\n<l id=\"en\">\n<hello><![CDATA[Hello]]></hello>\n</l>\n<l id=\"en\">\n</l>\n</t>\n"},
        BrokenCase{"RepeatedKey",
                   "<t>\n<l id=\"en\">\n<hello><![CDATA[Hello]]></hello>\n</l>\n<l id=\"de\">\n<hello><![CDATA[Hallo]]>"
                   "</hello>\n<hello><![CDATA[Servus]]></hello>\n</l>\n</t>\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// In the three variable fields null means unset and "" means set but empty.
struct LanguageCase {
    const char* name;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expected;
};

class DeviceLanguageTest : public ::testing::TestWithParam<LanguageCase> {};

// LC_ALL is asked first, then LC_MESSAGES, then LANG, and an empty value counts as not set.
TEST_P(DeviceLanguageTest, ComesFromTheFirstLocaleVariableSet) {
    const LanguageCase& c = GetParam();
    LocaleEnvironment environment(c.lcAll, c.lcMessages, c.lang);
    EXPECT_EQ(KorvaneTranslations::DeviceLanguage(), c.expected);
}

// The language is the part before the underscore in lower case, so "PT_br" gives "pt" and
// "de_AT@euro" gives "de". Values that name no language, such as "C.UTF-8" or a path, give "en".
INSTANTIATE_TEST_SUITE_P(Locales, DeviceLanguageTest,
                         ::testing::Values(LanguageCase{"FromLang", nullptr, nullptr, "it_IT.UTF-8", "it"},
                                           LanguageCase{"LcAllBeforeLang", "fr_FR", nullptr, "it_IT.UTF-8", "fr"},
                                           LanguageCase{"LcMessagesWhenLcAllIsEmpty", "", "de_AT@euro", "it_IT", "de"},
                                           LanguageCase{"CLocaleIsEnglish", nullptr, nullptr, "C.UTF-8", "en"},
                                           LanguageCase{"PosixIsEnglish", nullptr, nullptr, "POSIX", "en"},
                                           LanguageCase{"NoLocaleIsEnglish", nullptr, nullptr, nullptr, "en"},
                                           LanguageCase{"CaseIsIgnored", nullptr, nullptr, "PT_br", "pt"},
                                           LanguageCase{"APathIsNoLanguage", nullptr, nullptr, "../../etc", "en"}),
                         CaseName{});

}  // namespace
