#pragma once

#include "faces/VlSocialApiUtils.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace faces {

// The social back-end client (VlSocialApiManager, services/social) as the layers below the services call it.
// Absent, it is a client nobody is logged in to that remembers nothing: nothing is stored, and the level and
// experience last stored read 0.
class IVlSocialApiManager {
public:
    using FaceInterface = IVlSocialApiManager;  // opts in as a face (faces/Face.h)

    virtual ~IVlSocialApiManager() = default;

    /// The level and experience last sent to the back end (VlSocialApiManager::lastStoredLevel and
    /// lastStoredExperience), read and raised by the player's record.
    [[nodiscard]] virtual std::int32_t LastStoredLevel() const { return 0; }
    [[nodiscard]] virtual std::int32_t LastStoredExperience() const { return 0; }
    virtual void SetLastStored(std::int32_t /*level*/, std::int32_t /*experience*/) {}

    /// The scores the client last fetched for the location's opponents; empty while logged out.
    [[nodiscard]] virtual std::vector<VlSocialApiUtils::ScoreData> LastRequestedScores() const { return {}; }

    /// Posts a run's distance to a leaderboard when the user is logged in; absent, nothing is posted.
    virtual void PostScore(std::string_view /*leaderboardId*/, std::int64_t /*score*/, std::string_view /*country*/) {}

    /// Stores per-user values on the back end when the user is logged in.
    virtual void StoreData(const std::vector<VlSocialApiUtils::DataToStore>& /*data*/) {}

    // The in-race opponents (KorvaneIngameHiScoreCheck). Absent, nobody is logged in and nothing was asked,
    // so the scores are ready at once and there are none.
    [[nodiscard]] virtual bool IsLoggedIn() const { return false; }
    /// Logged in as a guest (the log-in data's type).
    [[nodiscard]] virtual bool IsGuest() const { return false; }
    [[nodiscard]] virtual std::string UserId() const { return {}; }
    /// The log-in type's name ("Facebook", "Google", "Guest"); empty without a manager.
    [[nodiscard]] virtual std::string LoginTypeName() const { return {}; }
    /// The scores asked for the next run have arrived, failed, or needed no request.
    [[nodiscard]] virtual bool ScoresForIngameAreReady() const { return true; }
    /// Asks for the next run's opponents on a leaderboard (absent: nothing to ask, nobody logged in).
    virtual void GetScoresForIngame(std::string_view /*leaderboardId*/) {}
};

}  // namespace faces
