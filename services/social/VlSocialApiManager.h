#pragma once

#include "faces/IVlSocialApiManager.h"
#include "faces/VlSocialApiUtils.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The social back-end client (log-in, friends, scores, stored data), a scene component that registers itself
// as the instance (and its face) when it wakes. Nothing starts a log-in, so the player stays logged out. Its
// transport comes with the online services; until then it answers as a client nobody is logged in to.
class VlSocialApiManager final : public engine::Component, public faces::IVlSocialApiManager {
public:
    /// The client, or null when none exists.
    [[nodiscard]] static VlSocialApiManager* Instance();

    // State read by the race, the screens and the player's record.
    bool isLoggedIn = false;
    std::string loggedUserId;            // the user id of the log-in data; empty while logged out
    bool scoresForIngameAreReady = false;  // the opponents of the next run arrived, failed or needed no request
    std::optional<std::vector<VlSocialApiUtils::ScoreData>> lastRequestedScores;  // none while logged out
    std::vector<VlSocialApiUtils::FriendData> friends;
    std::optional<std::map<std::string, float>> lastFriendsExperienceData;  // friend id to level plus fraction
    bool friendsRequestForRankBarReady = false;
    bool friendsPicturesForRankBarReady = false;
    std::int32_t lastStoredLevel = 0;       // raised by the player's record when it stores its level
    std::int32_t lastStoredExperience = 0;  // likewise for the experience

    // Requests.
    /// Logged out: no opponents and ready at once, as no request is needed.
    void GetScoresForIngame(std::string_view leaderboardId) override;
    /// Logged out: nothing is posted.
    void PostScore(std::string_view leaderboardId, std::int64_t score, std::string_view country);
    /// Logged out: nothing is stored.
    void StoreData(const std::vector<VlSocialApiUtils::DataToStore>& data) override;

    // Face.
    [[nodiscard]] std::vector<VlSocialApiUtils::ScoreData> LastRequestedScores() const override {
        return lastRequestedScores.value_or(std::vector<VlSocialApiUtils::ScoreData>{});
    }
    [[nodiscard]] bool IsLoggedIn() const override { return isLoggedIn; }
    [[nodiscard]] std::string UserId() const override { return loggedUserId; }
    [[nodiscard]] std::int32_t LastStoredLevel() const override { return lastStoredLevel; }
    [[nodiscard]] std::int32_t LastStoredExperience() const override { return lastStoredExperience; }
    void SetLastStored(std::int32_t level, std::int32_t experience) override {
        lastStoredLevel = level;
        lastStoredExperience = experience;
    }

    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Handle<engine::Component> instance;
};
