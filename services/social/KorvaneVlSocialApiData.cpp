/*
 * Publishes the settings component through a static handle and a face from waking to destruction,
 * and offers a bounds-checked leaderboard lookup and a text shortener that needs no instance.
 */
#include "services/social/KorvaneVlSocialApiData.h"

#include "faces/Face.h"

#include "engine/platform/Log.h"

KorvaneVlSocialApiData* KorvaneVlSocialApiData::Instance() {
    return static_cast<KorvaneVlSocialApiData*>(instance.Get());
}

void KorvaneVlSocialApiData::Awake() {
    instance = GetHandle();
    faces::Face<faces::IKorvaneVlSocialApiData>::Register(this);
}

void KorvaneVlSocialApiData::OnDestroy() {
    faces::Face<faces::IKorvaneVlSocialApiData>::Unregister(this);
    if (instance.Get() == this) {
        instance.Reset();
    }
}

std::string KorvaneVlSocialApiData::GetLeaderboardId(std::int32_t locationIndex) const {
    if (locationIndex < 0 || static_cast<std::size_t>(locationIndex) >= leaderboardIds.size()) {
        engine::Log::Warning("KorvaneVlSocialApiData",
                             "no leaderboard for location " + std::to_string(locationIndex));
        return {};
    }
    return leaderboardIds[static_cast<std::size_t>(locationIndex)];
}

std::string KorvaneVlSocialApiData::TrimStringAtMaxChars(std::string_view text, std::size_t maximum) {
    // Names are UTF-8 and come from the players: count characters, not bytes, so no cut splits one.
    std::size_t characters = 0;
    std::size_t cut = text.size();  // byte offset of the character after the first maximum ones
    for (std::size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx; a byte of another form starts a
        // character, so cut lands on a character boundary.
        if ((static_cast<unsigned char>(text[i]) & 0xC0u) != 0x80u) {
            if (characters == maximum) {
                cut = i;
            }
            ++characters;
        }
    }
    // With maximum 5, a text of 6 characters returns whole, since swapping one character for three
    // dots would lengthen it; 7 characters become the first 5 and the dots.
    if (characters <= maximum + 1) {
        return std::string(text);
    }
    return std::string(text.substr(0, cut)) + "...";
}
