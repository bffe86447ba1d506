#pragma once

#include "ui/race/UIIngameRanks.h"

#include "faces/VlSocialApiUtils.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Sprite;
}

// The next leaderboard opponent to beat during a run. When a run starts it waits for the social client's
// scores of the location, queues them weakest first and shows the first on the in-race display; each time the
// run's displayed distance passes the opponent's score, the display swaps to the next better one, until the
// top of the list. A guest gets three fill-in opponents; a player not logged in sees nothing. The continue
// offer reads the same opponent.
class KorvaneIngameHiScoreCheck final : public engine::Component {
public:
    using ScoreData = VlSocialApiUtils::ScoreData;

    struct SwapData {
        ScoreData old_better;
        ScoreData new_better;
    };

    KorvaneIngameHiScoreCheck() = default;
    KorvaneIngameHiScoreCheck(const KorvaneIngameHiScoreCheck& other);

    /// The check that woke last and still exists, or null.
    [[nodiscard]] static KorvaneIngameHiScoreCheck* Instance();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    /// Keeps the first display it is given.
    void SetUIReferences(engine::Object* ingamePage, UIIngameRanks* ranks);
    void OnGameplayStarted();
    void OnGameplayFinished();
    void OnGameplayRestart() { OnGameplayFinished(); }
    void HideRanksTemporarily();
    void ShowRanksBackAgain();
    /// The display's swap has ended.
    void OnRankSwapFinished();

    [[nodiscard]] bool IsInGameplay() const { return isInGameplay; }
    [[nodiscard]] bool HasReachedTopOfTheLeaderboard() const { return hasReachedTopOfTheLeaderboard; }
    [[nodiscard]] std::string NextOpponentsName() const;
    [[nodiscard]] std::int64_t NextOpponentsScore() const;
    [[nodiscard]] std::int64_t MetersToBeatNextOpponent() const;
    [[nodiscard]] const engine::Sprite* NextOpponentsPicture() const;
    [[nodiscard]] bool IsNextOpponentMe() const;
    [[nodiscard]] bool IsNextOpponentFacebookFriend() const { return false; }
    [[nodiscard]] const std::optional<ScoreData>& CurrentScoreToBeat() const { return currentScoreToBeat; }

    /// The three opponents a guest races against: 5000, 10000 and 15000 metres, ranks 3 to 1.
    [[nodiscard]] static std::vector<ScoreData> FillInOpponents();
    /// The picture of an opponent: the guests' coloured pictures for the fill-ins, else the default one.
    [[nodiscard]] static const engine::Sprite& PictureOf(const ScoreData& score);

private:
    engine::Sequence WaitForScores();
    engine::Sequence SwapAnimation();
    void TriggerSwap();
    void ShowFocus();
    /// Shows or hides a slot and marks whether it should be visible (what ShowRanksBackAgain brings back).
    void ShowRank(UIIngameRanks::Position position);
    void HideRank(UIIngameRanks::Position position);
    [[nodiscard]] std::int32_t InterfaceDistance() const;
    [[nodiscard]] UIIngameRanks* Ranks() const;

    bool isInGameplay = false;
    bool hasReachedTopOfTheLeaderboard = false;
    bool bothRanksAreVisible = false;
    bool isPlayingSwapAnimation = false;
    std::map<int, bool> ranksVisibilityByPosition{{0, false}, {1, false}};
    std::deque<ScoreData> better_hiScoresQueue;
    std::optional<ScoreData> currentScoreToBeat;
    std::deque<SwapData> swapDataQueue;
    std::vector<ScoreData> reverseOrderedScores;
    engine::Handle<engine::Object> ingamePage;
    engine::Handle<UIIngameRanks> ingameRanks;
};
