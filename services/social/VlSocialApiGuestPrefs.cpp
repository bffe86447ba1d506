// The guest log-in's place in the enciphered store. VlSocialApiUtils::LoginData is a shared record of the
// faces, below the store's layer; its store operations live here, with the client that alone calls them.
#include "faces/VlSocialApiUtils.h"

#include "data/EncryptedPlayerPrefs.h"

#include <charconv>
#include <string>

namespace {

constexpr const char* kGuestId = "Guest_Id";
constexpr const char* kGuestName = "Guset_Name";  // spelled so in every saved state
constexpr const char* kGuestToken = "Guest_Token";
constexpr const char* kGuestExpires = "Guest_Expires";

std::int64_t ParseExpires(const std::string& text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : -1;
}

}  // namespace

void VlSocialApiUtils::LoginData::SaveGuestToPlayerPrefs() const {
    if (type != LoginType::Guest) {
        return;
    }
    EncryptedPlayerPrefs::SetString(kGuestId, id);
    EncryptedPlayerPrefs::SetString(kGuestName, name);
    EncryptedPlayerPrefs::SetString(kGuestToken, token);
    EncryptedPlayerPrefs::SetString(kGuestExpires, std::to_string(expires));
}

bool VlSocialApiUtils::LoginData::GuestLoginDataIsSaved() {
    return !EncryptedPlayerPrefs::GetString(kGuestToken, "").empty();
}

VlSocialApiUtils::LoginData VlSocialApiUtils::LoginData::LoadPlayerPrefsGuest() {
    if (!GuestLoginDataIsSaved()) {
        return InvalidLogin();
    }
    LoginData guest;
    guest.id = EncryptedPlayerPrefs::GetString(kGuestId, "");
    guest.name = EncryptedPlayerPrefs::GetString(kGuestName, "");
    guest.token = EncryptedPlayerPrefs::GetString(kGuestToken, "");
    guest.expires = ParseExpires(EncryptedPlayerPrefs::GetString(kGuestExpires, ""));
    guest.type = LoginType::Guest;
    return guest;
}

void VlSocialApiUtils::LoginData::ClearPlayerPrefsGuest() {
    for (const char* key : {kGuestId, kGuestName, kGuestToken, kGuestExpires}) {
        EncryptedPlayerPrefs::DeleteKey(key);
    }
}
