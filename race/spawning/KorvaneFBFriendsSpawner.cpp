/*
 * Sets up signs for friends' scores at the start of a run and places them while the car drives.
 * Initialize takes the score list, sorts it and points nextFriendDistanceIdx at its first entry;
 * FixedUpdate then compares that entry's score with the run's distance, calls PlaceFriendMarker
 * and moves on by one. An index of -1 means nothing is left to place. The handles in usedMarkers
 * let DestroyAll remove the signs, so it has to run before the next Initialize, which empties that
 * list.
 */
#include "race/spawning/KorvaneFBFriendsSpawner.h"

#include "race/objects/FriendMarkerBehaviour.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/gameplay/KorvaneUtils.h"
#include "race/gameplay/UISharedData.h"
#include "race/tutorial/KorvaneTutorialManager.h"

#include "faces/Face.h"
#include "faces/IVlSocialApiManager.h"

#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace {

// Used both for when a sign is placed and for how far ahead it goes, so the two must stay equal
// for the sign to stand near the friend's distance.
constexpr float kAheadGameMetres = 200.0f;

}  // namespace

// Searches the world only while the handle gives no object, so a lost gameplay component is looked
// up again on a later call.
void KorvaneFBFriendsSpawner::FindReferences() {
    engine::World& world = GetObject().GetWorld();
    if (gameplayManager.Get() == nullptr) {
        if (engine::Object* managers = world.FindWithTag("GameplayManagers")) {
            if (auto* gameplay = managers->GetComponent<KorvaneGameplay>()) {
                gameplayManager = gameplay->HandleAs<KorvaneGameplay>();
            }
        }
    }
}

void KorvaneFBFriendsSpawner::Initialize() {
    FindReferences();
    usedMarkers.clear();
    reverseOrderedScores = useGiven ? givenScores : faces::Face<faces::IVlSocialApiManager>::Get().LastRequestedScores();
    // Ranks 1, 3, 2 become 3, 2, 1, and equal ranks keep their order. Scores themselves are not
    // sorted.
    std::stable_sort(reverseOrderedScores.begin(), reverseOrderedScores.end(),
                     [](const VlSocialApiUtils::ScoreData& a, const VlSocialApiUtils::ScoreData& b) { return a.rank > b.rank; });
    nextFriendDistanceIdx = -1;
    nextFriendDistance = -1.0f;
    if (!reverseOrderedScores.empty()) {
        nextFriendDistanceIdx = 0;
        nextFriendDistance = static_cast<float>(reverseOrderedScores.front().score);
    }
}

void KorvaneFBFriendsSpawner::FixedUpdate() {
    if (nextFriendDistanceIdx < 0) {
        return;  // no (more) friends to place: the usual case, and it costs nothing
    }
    FindReferences();
    const KorvaneGameplay* gameplay = gameplayManager.Get();
    const UISharedData* shared = UISharedData::Instance();
    const KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance();
    if (gameplay == nullptr || shared == nullptr || !gameplay->Gameplaystarted() ||
        (tutorial != nullptr && tutorial->TutorialActive())) {
        return;
    }
    // With a score of 1000 the sign is due once the distance exceeds 800; at exactly 800 it still
    // waits.
    if (!(nextFriendDistance - kAheadGameMetres < static_cast<float>(shared->InterfaceDistance()))) {
        return;
    }
    const auto index = static_cast<std::size_t>(nextFriendDistanceIdx);
    PlaceFriendMarker(reverseOrderedScores[index].id);
    // One step places at most one sign, so friends with close scores get theirs in successive
    // steps.
    if (index + 1 < reverseOrderedScores.size()) {
        ++nextFriendDistanceIdx;
        nextFriendDistance = static_cast<float>(reverseOrderedScores[index + 1].score);
    } else {
        nextFriendDistanceIdx = -1;
    }
}

void KorvaneFBFriendsSpawner::PlaceFriendMarker(const std::string& /*socialId*/) {
    const engine::Object* original = markerTemplate.Get();
    const KorvaneGameplay* gameplay = gameplayManager.Get();
    const engine::Object* car = gameplay != nullptr ? gameplay->PlayerObject() : nullptr;
    if (original == nullptr || car == nullptr) {
        return;
    }
    engine::Object& marker = GetObject().GetWorld().Instantiate(*original);
    marker.SetActive(true);
    // Only z comes from the car; x and y stay 0 whatever lane it is in. The division turns game
    // metres into world units.
    marker.GetTransform().SetPosition(
        {0.0f, 0.0f, car->GetTransform().Position().z + kAheadGameMetres / KorvaneUtils::ToKorvaneMeters});
    marker.GetTransform().SetRotation(engine::Quaternion::Identity());
    usedMarkers.push_back(marker.GetHandle());
}

// Does not stop the placing: nextFriendDistanceIdx is left alone, so FixedUpdate can still add
// signs afterwards.
void KorvaneFBFriendsSpawner::DestroyAll() {
    for (const auto& handle : usedMarkers) {
        if (engine::Object* marker = handle.Get()) {
            GetObject().GetWorld().Destroy(*marker);
        }
    }
    usedMarkers.clear();
}

// Counts the handles that still lead to an object, which can be fewer than the signs placed.
std::size_t KorvaneFBFriendsSpawner::UsedMarkers() const {
    return static_cast<std::size_t>(std::count_if(usedMarkers.begin(), usedMarkers.end(),
                                                  [](const engine::Handle<engine::Object>& h) { return h.Get() != nullptr; }));
}
