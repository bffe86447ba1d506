#pragma once

#include "faces/VlSocialApiUtils.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"

#include <string>
#include <vector>

class KorvaneGameplay;
class UISharedData;

// Signs by the road where the player's social friends stopped in their best run: the friends' scores the
// social client last fetched for the location, highest rank value first, each placed 200 game metres (300
// world metres) ahead of the car when the run's distance comes within 200 of it. Nothing logs in to the social
// back end on this platform, so the list is empty and no sign is placed. On the race controller's object.
class KorvaneFBFriendsSpawner final : public engine::Component {
public:
    /// A friend's distance (not used by the placing).
    struct FBFriendData {
        float distance = 0.0f;
        static bool pairsComparer(const FBFriendData& a, const FBFriendData& b) { return a.distance < b.distance; }
    };

    KorvaneFBFriendsSpawner() = default;
    KorvaneFBFriendsSpawner(const KorvaneFBFriendsSpawner& other)
        : engine::Component(other), markerTemplate(other.markerTemplate) {}

    engine::Handle<engine::Object> markerTemplate;  // with the sign "player_sign/fb_user"

    /// The start of a run (the in-race opponent check calls it once the run's scores are in): the scores in
    /// placing order.
    void Initialize();
    /// Destroys every sign of this run that still exists.
    void DestroyAll();
    void PlaceFriendMarker(const std::string& socialId);

    void FixedUpdate() override;

    [[nodiscard]] int NextFriendDistanceIdx() const { return nextFriendDistanceIdx; }
    [[nodiscard]] std::size_t UsedMarkers() const;
    /// Replaces the social client's scores (tests; the client's own when none are given).
    void UseScores(std::vector<VlSocialApiUtils::ScoreData> scores) { givenScores = std::move(scores); useGiven = true; }

private:
    void FindReferences();

    engine::Handle<KorvaneGameplay> gameplayManager;
    std::vector<VlSocialApiUtils::ScoreData> reverseOrderedScores;
    std::vector<VlSocialApiUtils::ScoreData> givenScores;
    bool useGiven = false;
    float nextFriendDistance = -1.0f;
    int nextFriendDistanceIdx = -1;
    std::vector<engine::Handle<engine::Object>> usedMarkers;
};
