/*
 * Checks how a guest log-in survives between runs through the encrypted preferences, and how the
 * social records turn into text. The fixture gives the static preferences a store in a temporary
 * folder, so saved values start empty in each test that uses it. Saving, testing, loading and
 * clearing all work on the same few keys, and a guest counts as saved only with a token.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/EncryptedPlayerPrefs.h"
#include "faces/VlSocialApiUtils.h"
#include "tests/support/TestFolder.h"

#include "engine/platform/Preferences.h"

namespace {

using LoginData = VlSocialApiUtils::LoginData;
using LoginType = VlSocialApiUtils::LoginType;

class VlSocialApiGuestPrefsTest : public ::testing::Test {
protected:
    VlSocialApiGuestPrefsTest() : dir(TestFolder("korvane-guest-")) {
        std::filesystem::create_directories(dir);
        store = std::make_unique<engine::Preferences>(dir / "prefs.json");
        EncryptedPlayerPrefs::UseStore(store.get());
    }
    ~VlSocialApiGuestPrefsTest() override {
        // Detached first, while `store` still exists: members are destroyed after this body, and
        // the static preferences would otherwise keep a pointer to a dead store.
        EncryptedPlayerPrefs::UseStore(nullptr);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::unique_ptr<engine::Preferences> store;
};

TEST_F(VlSocialApiGuestPrefsTest, AGuestIsSavedUnderItsFourKeysAndLoadsBack) {
    LoginData{"id-1", "Name", "tok", 1394841600, LoginType::Guest}.SaveGuestToPlayerPrefs();
    // The literal spellings are the storage format, `Guset_Name` included. Renaming a key would
    // leave values already saved under it unread.
    for (const char* key : {"Guest_Id", "Guset_Name", "Guest_Token", "Guest_Expires"}) {
        EXPECT_TRUE(EncryptedPlayerPrefs::HasKey(key)) << key;
    }
    // The expiry is stored as decimal text, so loading has to parse it back into a number.
    EXPECT_EQ(EncryptedPlayerPrefs::GetString("Guest_Expires", ""), "1394841600");
    const LoginData loaded = LoginData::LoadPlayerPrefsGuest();
    EXPECT_EQ(loaded.id, "id-1");
    EXPECT_EQ(loaded.name, "Name");
    EXPECT_EQ(loaded.token, "tok");
    EXPECT_EQ(loaded.expires, 1394841600);
    EXPECT_EQ(loaded.type, LoginType::Guest);
    LoginData::ClearPlayerPrefsGuest();
    EXPECT_FALSE(LoginData::GuestLoginDataIsSaved());
    EXPECT_FALSE(EncryptedPlayerPrefs::HasKey("Guset_Name"));
}

TEST_F(VlSocialApiGuestPrefsTest, OnlyAGuestWithATokenCountsAsSaved) {
    LoginData{"fb-1", "F", "tok", 5, LoginType::Facebook}.SaveGuestToPlayerPrefs();
    EXPECT_FALSE(EncryptedPlayerPrefs::HasKey("Guest_Id"));  // another kind of log-in leaves the store alone

    // An id without a token is not enough. Loading then gives the empty record, with an expiry of
    // -1, not a half-filled guest.
    EncryptedPlayerPrefs::SetString("Guest_Id", "id-2");
    EncryptedPlayerPrefs::SetString("Guest_Token", "");
    EXPECT_FALSE(LoginData::GuestLoginDataIsSaved());
    const LoginData none = LoginData::LoadPlayerPrefsGuest();
    EXPECT_EQ(none.id, "");
    EXPECT_EQ(none.expires, -1);

    EncryptedPlayerPrefs::SetString("Guest_Token", "t");
    // Text that is no number falls back to -1 instead of failing the load.
    EncryptedPlayerPrefs::SetString("Guest_Expires", "soon");
    EXPECT_EQ(LoginData::LoadPlayerPrefsGuest().expires, -1);
}

TEST(VlSocialApiUtilsRecordsTest, TextFormsNeverShowTheTokenAndScoresTakeTheirNewRank) {
    const LoginData login{"id", "N", "very-secret-token", -1, LoginType::Guest};
    // The mask has a fixed eight asterisks, so it gives away neither the token nor its length.
    EXPECT_EQ(login.ToString().find("very-secret-token"), std::string::npos);
    EXPECT_NE(login.ToString().find("token: ********"), std::string::npos);
    VlSocialApiUtils::ScoreData score{"a", "A", "PT", 10, 17, LoginType::Guest, ""};
    score.SetRank(3);
    EXPECT_EQ(score.rank, 3);
    // A null value is spelled `null_value` and the flag `False` with a capital; the comparison is
    // exact, without a final line break.
    EXPECT_EQ((VlSocialApiUtils::DataToStore{"n", nullptr, false}.ToString()), "name: n\nvalue: null_value\nisPublic: False");
    const VlSocialApiUtils::ReceivedNotification message{"m", "s", "S", 1, "fuel", "", false};
    EXPECT_FALSE(message.hasSenderPicture);
}

}  // namespace
