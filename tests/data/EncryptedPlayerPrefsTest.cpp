/*
 * Exercises the enciphered preferences on a real file in a temporary folder, from both sides:
 * values go in through EncryptedPlayerPrefs, and the raw entries are then read from the store
 * under the names GetEncodedKey gives. The class under test is static and works on the store last
 * passed to UseStore, so the fixture attaches its own store and detaches it afterwards. Entry
 * names depend on an install key kept in that same store, so a test that replaces or deletes the
 * key also changes where values are found.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <cryptopp/blowfish.h>

#include "data/BuildSettings.h"
#include "data/EncryptedPlayerPrefs.h"
#include "engine/platform/Preferences.h"
#include "tests/support/TestFolder.h"

namespace {

class EncryptedPlayerPrefsTest : public ::testing::Test {
protected:
    EncryptedPlayerPrefsTest()
        : dir(TestFolder("korvane-epp-")),
          store(dir / "prefs.json") {
        EncryptedPlayerPrefs::UseStore(&store);
    }
    ~EncryptedPlayerPrefsTest() override {
        // Detach first: the static class would otherwise keep a pointer to a store that is about
        // to be destroyed with the fixture.
        EncryptedPlayerPrefs::UseStore(nullptr);
        std::filesystem::remove_all(dir);
    }
    // An empty string passes too, since it has no wrong character. The callers check the length as
    // well.
    static bool IsLowerHex(const std::string& s) {
        return s.find_first_not_of("0123456789abcdef") == std::string::npos;
    }
    // Declared before the store because the store's path is built from it, and members are
    // initialised in declaration order.
    std::filesystem::path dir;
    engine::Preferences store;
};

// Uses the library's cipher directly, so a failure here concerns the cipher or ToHex and not the
// way preferences are stored.
TEST_F(EncryptedPlayerPrefsTest, BlowfishIsThePublishedCipher) {
    const CryptoPP::byte key[8] = {};
    const CryptoPP::byte block[8] = {};
    CryptoPP::byte out[8];
    CryptoPP::BlowfishEncryption(key, 8).ProcessBlock(block, out);
    EXPECT_EQ(EncryptedPlayerPrefs::ToHex(std::string_view(reinterpret_cast<const char*>(out), 8)), "4ef997456198dd78");
}

TEST_F(EncryptedPlayerPrefsTest, IntegerIsStoredUnderAnEncipheredNameAndReadsBack) {
    EncryptedPlayerPrefs::SetInt("coins", 5);
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("coins", 0), 5);
    EXPECT_FALSE(store.HasKey("coins"));
    const std::string name = EncryptedPlayerPrefs::GetEncodedKey("coins");
    // Five letters fit in one 8-byte block, and two hex digits for each byte make 16.
    EXPECT_EQ(name.size(), 16u);
    EXPECT_TRUE(IsLowerHex(name));
    const std::string value = store.GetString(name, "");
    EXPECT_EQ(value.size(), 16u);
    EXPECT_TRUE(IsLowerHex(value));
    EXPECT_TRUE(store.HasKey(EncryptedPlayerPrefs::kKeyEntryName));

    EncryptedPlayerPrefs::SetInt("neg", -123456);
    EncryptedPlayerPrefs::SetFloat("f", 2.75f);
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("neg", 0), -123456);
    // Exact comparison works because 2.75 has an exact binary form.
    EXPECT_EQ(EncryptedPlayerPrefs::GetFloat("f", 0.0f), 2.75f);
}

TEST_F(EncryptedPlayerPrefsTest, SurvivesASaveAndANewRunWithTheSameInstallKey) {
    EncryptedPlayerPrefs::SetString("name", "Driver");
    EncryptedPlayerPrefs::SetLong("big", 637000000000000000LL);
    ASSERT_TRUE(EncryptedPlayerPrefs::Save());
    // A second store reads the same file, so the values can be deciphered only if the install key
    // was saved along with them.
    engine::Preferences reopened(dir / "prefs.json");
    EncryptedPlayerPrefs::UseStore(&reopened);
    EXPECT_EQ(EncryptedPlayerPrefs::GetString("name", ""), "Driver");
    EXPECT_EQ(EncryptedPlayerPrefs::GetLong("big", 0), 637000000000000000LL);
}

TEST_F(EncryptedPlayerPrefsTest, PlainEntryOfAnOlderVersionIsTakenOverOnce) {
    store.SetInt("pl", 7);
    // HasKey looks for the enciphered name only, so a plain entry does not count until a read has
    // taken it over.
    EXPECT_FALSE(EncryptedPlayerPrefs::HasKey("pl"));
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("pl", 1), 7);
    EXPECT_FALSE(store.HasKey("pl"));
    EXPECT_TRUE(EncryptedPlayerPrefs::HasKey("pl"));
    // The plain entry is gone by now, so this 7 comes from the enciphered one.
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("pl", 1), 7);
}

TEST_F(EncryptedPlayerPrefsTest, EmptyEncipheredEntryGivesTheDefaultAndIsNotMigrated) {
    // An enciphered entry that exists but is empty still takes precedence: the read gives the
    // default 3, not the plain 9, and the plain entry stays where it is.
    store.SetString(EncryptedPlayerPrefs::GetEncodedKey("x"), "");
    store.SetInt("x", 9);
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("x", 3), 3);
    EXPECT_TRUE(store.HasKey("x"));
}

TEST_F(EncryptedPlayerPrefsTest, TextLengthsPaddingAndNonAscii) {
    EncryptedPlayerPrefs::SetString("eight", "12345678");
    EncryptedPlayerPrefs::SetString("nine", "123456789");
    // Eight characters fill one block exactly and add no padding block; a ninth starts a second
    // block, giving 32 digits.
    EXPECT_EQ(store.GetString(EncryptedPlayerPrefs::GetEncodedKey("eight"), "").size(), 16u);
    EXPECT_EQ(store.GetString(EncryptedPlayerPrefs::GetEncodedKey("nine"), "").size(), 32u);
    EXPECT_EQ(EncryptedPlayerPrefs::GetString("nine", ""), "123456789");
    // Texts up to four blocks are enciphered in place, longer ones through a buffer: both read back.
    for (const std::size_t length : {32u, 33u, 100u}) {
        const std::string text(length, 'x');
        EncryptedPlayerPrefs::SetString("long", text);
        // Rounds up to whole blocks of 16 digits: 32 characters give 4 blocks and 64 digits, 33
        // give 5 and 80, 100 give 13 and 208.
        EXPECT_EQ(store.GetString(EncryptedPlayerPrefs::GetEncodedKey("long"), "").size(), (length + 7) / 8 * 16);
        EXPECT_EQ(EncryptedPlayerPrefs::GetString("long", ""), text);
    }
    EncryptedPlayerPrefs::SetString("name", "Zo\xC3\xAB");  // one non-ASCII letter
    // The letter takes two bytes in UTF-8 but comes back as a single question mark, so such text
    // does not survive storage.
    EXPECT_EQ(EncryptedPlayerPrefs::GetString("name", ""), "Zo?");
}

TEST_F(EncryptedPlayerPrefsTest, LongAndDateParsing) {
    EXPECT_EQ(EncryptedPlayerPrefs::GetUtcDate("never"), 0);
    EncryptedPlayerPrefs::SetString("l", "-5");
    // A minus sign is not accepted by the reader of stored text, so the default comes back.
    EXPECT_EQ(EncryptedPlayerPrefs::GetLong("l", 42), 42);
    EncryptedPlayerPrefs::SetString("l", "99999999999999999999");  // past 64 bits
    EXPECT_EQ(EncryptedPlayerPrefs::GetLong("l", 42), 42);
    EncryptedPlayerPrefs::SetUtcDate("d", 638000000000000000LL);
    EXPECT_EQ(EncryptedPlayerPrefs::GetUtcDate("d"), 638000000000000000LL);
}

TEST_F(EncryptedPlayerPrefsTest, DeleteAllMakesANewInstallKey) {
    EncryptedPlayerPrefs::SetInt("coins", 5);
    const std::string oldName = EncryptedPlayerPrefs::GetEncodedKey("coins");
    EncryptedPlayerPrefs::DeleteAll();
    EXPECT_FALSE(store.HasKey(EncryptedPlayerPrefs::kKeyEntryName));
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("coins", 0), 0);
    // The name is derived from the install key, so a new key gives the same preference another
    // name.
    EXPECT_NE(EncryptedPlayerPrefs::GetEncodedKey("coins"), oldName);

    EncryptedPlayerPrefs::SetInt("a", 1);
    EncryptedPlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(EncryptedPlayerPrefs::HasKey("a"));
}

TEST_F(EncryptedPlayerPrefsTest, LenientHexReading) {
    EXPECT_EQ(EncryptedPlayerPrefs::FromHex("ff0"), std::string(1, '\xff'));  // trailing odd digit ignored
    // Letters past f go on counting, so z is 35 and the pair gives 595, of which the low byte, 83,
    // is kept.
    EXPECT_EQ(EncryptedPlayerPrefs::FromHex("zz"), std::string(1, static_cast<char>((35 * 16 + 35) & 0xFF)));
    // G counts as 16 and the exclamation mark as 0, so the pair gives 256 and the low byte is
    // zero. The result is still one character long.
    EXPECT_EQ(EncryptedPlayerPrefs::FromHex("G!"), std::string(1, static_cast<char>(16 * 16 & 0xFF)));
}

}  // namespace

namespace {

// Expected stored bytes computed with an independent Blowfish (Perl's Crypt::Blowfish) for the built-in
// master key 5e2a9c41d07bf386 and a fixed per-install key 0102030405060708.
TEST_F(EncryptedPlayerPrefsTest, StoredFormMatchesAnIndependentBlowfishForAFixedInstallKey) {
    if (data::BuildSettings::PreferencesMasterKey() != "5ea88dba21d8e184") {
        GTEST_SKIP() << "built with another master key";
    }
    // The install key entry has to be in the store before UseStore is called again and before the
    // first value is written; otherwise the names and values below would be made with another key.
    store.SetString(EncryptedPlayerPrefs::kKeyEntryName, "a4ca8ce5417481b5");
    EncryptedPlayerPrefs::UseStore(&store);  // forget any key derived before
    EncryptedPlayerPrefs::SetInt("coins", 5);
    EncryptedPlayerPrefs::SetFloat("f", 2.75f);
    EncryptedPlayerPrefs::SetString("nine", "123456789");
    EXPECT_EQ(EncryptedPlayerPrefs::GetEncodedKey("coins"), "f03eaf33e91a3be8");
    EXPECT_EQ(store.GetString("f03eaf33e91a3be8", ""), "6472354480353a57");
    EXPECT_EQ(store.GetString(EncryptedPlayerPrefs::GetEncodedKey("f"), ""), "4ca4efebc2ae2a6c");
    EXPECT_EQ(store.GetString(EncryptedPlayerPrefs::GetEncodedKey("nine"), ""), "8f4eb22d22ea075862d51f600efb1e6e");
}

}  // namespace
