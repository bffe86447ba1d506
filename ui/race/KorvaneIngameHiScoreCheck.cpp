/*
 * Keeps the opponent display of a run in step with the distance driven. A sequence waits for the
 * score list, orders it worst rank first and sets the first entry as the score to beat. Update
 * then compares that score with the interface distance each frame, and passing it queues a pair of
 * old and new opponent for the swap animation. One swap plays at a time: OnRankSwapFinished has to
 * be called after each transition, as it starts the next queued swap or settles the focus slot.
 */
#include "ui/race/KorvaneIngameHiScoreCheck.h"

#include "ui/race/UIIngameRanks.h"
#include "ui/race/detail/RewardUi.h"

#include "race/spawning/KorvaneFBFriendsSpawner.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/gameplay/UISharedData.h"
#include "race/tutorial/KorvaneTutorialManager.h"

#include "ui/framework/UITheme.h"

#include "faces/Face.h"
#include "faces/IVlSocialApiManager.h"

#include "engine/scene/Object.h"

#include <algorithm>

namespace {

engine::Handle<KorvaneIngameHiScoreCheck> instance;

using Position = UIIngameRanks::Position;

}  // namespace

// Copies the base component alone, so a clone carries over no run state, queues or UI handles.
KorvaneIngameHiScoreCheck::KorvaneIngameHiScoreCheck(const KorvaneIngameHiScoreCheck& other)
    : engine::Component(other) {}

KorvaneIngameHiScoreCheck* KorvaneIngameHiScoreCheck::Instance() { return instance.Get(); }

void KorvaneIngameHiScoreCheck::Awake() { instance = engine::Handle<KorvaneIngameHiScoreCheck>(this); }

void KorvaneIngameHiScoreCheck::OnDestroy() {
    // A newer component may have taken the slot in its Awake, so only the current holder clears
    // it.
    if (instance.Get() == this) {
        instance = {};
    }
}

void KorvaneIngameHiScoreCheck::SetUIReferences(engine::Object* page, UIIngameRanks* ranks) {
    // The first display bound stays: later calls are ignored for as long as its handle resolves.
    if (ingameRanks.Get() != nullptr) {
        return;
    }
    ingamePage = page != nullptr ? page->GetHandle() : engine::Handle<engine::Object>{};
    ingameRanks = engine::Handle<UIIngameRanks>(ranks);
}

UIIngameRanks* KorvaneIngameHiScoreCheck::Ranks() const { return ingameRanks.Get(); }

// Without shared data the distance reads 0, so no opponent with a score of 0 or more counts as
// passed.
std::int32_t KorvaneIngameHiScoreCheck::InterfaceDistance() const {
    const UISharedData* shared = UISharedData::Instance();
    return shared != nullptr ? shared->InterfaceDistance() : 0;
}

std::vector<KorvaneIngameHiScoreCheck::ScoreData> KorvaneIngameHiScoreCheck::FillInOpponents() {
    using LoginType = VlSocialApiUtils::LoginType;
    return {{"fake_id_02", uirace::detail::Translated("fake_username_3"), "", 15000, 1, LoginType::Guest, ""},
            {"fake_id_01", uirace::detail::Translated("fake_username_2"), "", 10000, 2, LoginType::Guest, ""},
            {"fake_id_00", uirace::detail::Translated("fake_username_1"), "", 5000, 3, LoginType::Guest, ""}};
}

// A fixed picture needs both the guest login type and a known fill-in id. Everyone else, including
// a real player, gets the fourth avatar.
const engine::Sprite& KorvaneIngameHiScoreCheck::PictureOf(const ScoreData& score) {
    if (score.loginType == VlSocialApiUtils::LoginType::Guest) {
        if (score.id == "fake_id_00") {
            return UITheme::IconSprite(UITheme::Icon::GuestAvatar1);
        }
        if (score.id == "fake_id_01") {
            return UITheme::IconSprite(UITheme::Icon::GuestAvatar2);
        }
        if (score.id == "fake_id_02") {
            return UITheme::IconSprite(UITheme::Icon::GuestAvatar3);
        }
    }
    return UITheme::IconSprite(UITheme::Icon::GuestAvatar4);
}

// Sequences are stopped first, so a wait or swap left from an earlier run can't write into the
// state reset below. Update stays idle until WaitForScores finds an opponent and sets
// isInGameplay.
void KorvaneIngameHiScoreCheck::OnGameplayStarted() {
    StopAllSequences();
    isInGameplay = false;
    hasReachedTopOfTheLeaderboard = false;
    better_hiScoresQueue.clear();
    swapDataQueue.clear();
    currentScoreToBeat.reset();
    isPlayingSwapAnimation = false;
    bothRanksAreVisible = false;
    if (UIIngameRanks* ranks = Ranks()) {
        ranks->ResetPositions();
    }
    HideRank(Position::Focus);
    HideRank(Position::Enter);
    StartSequence(WaitForScores(), "WaitForScores");
}

void KorvaneIngameHiScoreCheck::ShowRank(Position position) {
    ranksVisibilityByPosition[static_cast<int>(position)] = true;
    if (UIIngameRanks* ranks = Ranks()) {
        ranks->ShowRank(position);
    }
}

void KorvaneIngameHiScoreCheck::HideRank(Position position) {
    ranksVisibilityByPosition[static_cast<int>(position)] = false;
    if (UIIngameRanks* ranks = Ranks()) {
        ranks->HideRank(position);
    }
}

engine::Sequence KorvaneIngameHiScoreCheck::WaitForScores() {
    faces::IVlSocialApiManager& social = faces::Face<faces::IVlSocialApiManager>::Get();
    // No opponent is shown while the tutorial runs: the wait goes on until it has ended.
    while (!social.ScoresForIngameAreReady() ||
           (KorvaneTutorialManager::Instance() != nullptr && KorvaneTutorialManager::Instance()->TutorialActive())) {
        co_await engine::NextFrame{};
    }
    // The client's list: the fill-ins alone for a guest, none for a player not logged in.
    std::vector<ScoreData> scores = social.LastRequestedScores();
    if (scores.empty() && social.IsGuest()) {
        scores = FillInOpponents();
    } else if (scores.empty() && !social.IsLoggedIn()) {
        co_return;  // not logged in: no opponent this run
    }
    // Highest rank number first, so the easiest opponent leads. The fill-ins become ranks 3, 2, 1,
    // to be beaten at 5000, 10000 and 15000; equal ranks keep their list order.
    std::stable_sort(scores.begin(), scores.end(),
                     [](const ScoreData& a, const ScoreData& b) { return a.rank > b.rank; });
    reverseOrderedScores = scores;
    better_hiScoresQueue.assign(scores.begin(), scores.end());
    if (!better_hiScoresQueue.empty()) {
        currentScoreToBeat = better_hiScoresQueue.front();
        better_hiScoresQueue.pop_front();
    }
    if (currentScoreToBeat) {
        // Set only when there is someone to beat. With an empty list Update and the temporary hide
        // and show calls do nothing for the whole run.
        isInGameplay = true;
        bothRanksAreVisible = true;
        ShowFocus();
    } else {
        HideRank(Position::Focus);
        HideRank(Position::Enter);
    }
    // The road's friend signs start with the run's opponents.
    if (KorvaneGameplay* gameplay = KorvaneGameplay::Instance()) {
        if (auto* friends = gameplay->GetObject().GetComponent<KorvaneFBFriendsSpawner>()) {
            friends->Initialize();
        }
    }
}

void KorvaneIngameHiScoreCheck::ShowFocus() {
    UIIngameRanks* ranks = Ranks();
    if (ranks == nullptr || !currentScoreToBeat) {
        return;
    }
    ranks->SetRank(Position::Focus, currentScoreToBeat->rank, currentScoreToBeat->name, MetersToBeatNextOpponent(),
                   &PictureOf(*currentScoreToBeat));
    ShowRank(Position::Focus);
    ranks->ShowMeters(Position::Focus);
}

void KorvaneIngameHiScoreCheck::Update() {
    if (!isInGameplay) {
        return;
    }
    if (currentScoreToBeat && !hasReachedTopOfTheLeaderboard) {
        // The score has to be exceeded: at 5000 metres an opponent with 5000 still stands, at 5001
        // the swap is triggered. One opponent is passed per frame, so a larger jump is worked off
        // over the following frames.
        if (currentScoreToBeat->score < InterfaceDistance()) {
            TriggerSwap();
        } else if (!isPlayingSwapAnimation) {
            if (UIIngameRanks* ranks = Ranks()) {
                ranks->UpdateMeters(Position::Focus, MetersToBeatNextOpponent());
            }
        }
    }
    // Repeated each frame because a swap that ends while the ranks are hidden shows the focus slot
    // again. The display is called directly, so the remembered visibility stays as it was.
    if (!bothRanksAreVisible) {
        if (UIIngameRanks* ranks = Ranks()) {
            ranks->HideRank(Position::Focus);
            ranks->HideRank(Position::Enter);
        }
    }
}

void KorvaneIngameHiScoreCheck::TriggerSwap() {
    if (better_hiScoresQueue.empty()) {
        // The last opponent passed: the focus slot keeps it, without metres.
        currentScoreToBeat.reset();
        hasReachedTopOfTheLeaderboard = true;
        // During a running swap the metres are left alone here; OnRankSwapFinished hides them once
        // the flag is seen there.
        if (!isPlayingSwapAnimation) {
            if (UIIngameRanks* ranks = Ranks()) {
                ranks->HideMeters(Position::Focus);
            }
        }
        return;
    }
    // Passing the fill-in with 5000 queues the pair rank 3, rank 2 and makes 10000 the next
    // target. The target moves on at once, even if the animation for it has to wait its turn.
    const ScoreData beaten = *currentScoreToBeat;
    currentScoreToBeat = better_hiScoresQueue.front();
    better_hiScoresQueue.pop_front();
    swapDataQueue.push_back({beaten, *currentScoreToBeat});
    if (!isPlayingSwapAnimation) {
        StartSequence(SwapAnimation(), "SwapAnimation");
    }
}

engine::Sequence KorvaneIngameHiScoreCheck::SwapAnimation() {
    // Raised before the wait, so opponents passed while the ranks are hidden are only queued and
    // start no second sequence. It stays set after this sequence ends, until OnRankSwapFinished
    // clears it.
    isPlayingSwapAnimation = true;
    while (!bothRanksAreVisible) {
        co_await engine::NextFrame{};
    }
    UIIngameRanks* ranks = Ranks();
    if (swapDataQueue.empty() || ranks == nullptr) {
        isPlayingSwapAnimation = false;
        co_return;
    }
    const SwapData swap = swapDataQueue.front();
    swapDataQueue.pop_front();
    // The beaten opponent leaves from the focus slot while the next one comes in through the enter
    // slot. The 0 metres are never meant to be read, as both metre labels are hidden below.
    ranks->SetRank(Position::Focus, swap.old_better.rank, swap.old_better.name, 0, &PictureOf(swap.old_better));
    ranks->SetRank(Position::Enter, swap.new_better.rank, swap.new_better.name, 0, &PictureOf(swap.new_better));
    ShowRank(Position::Focus);
    ShowRank(Position::Enter);
    ranks->HideMeters(Position::Focus);
    ranks->HideMeters(Position::Enter);
    ranks->PlayTransitionAnimation();
}

void KorvaneIngameHiScoreCheck::OnRankSwapFinished() {
    UIIngameRanks* ranks = Ranks();
    isPlayingSwapAnimation = false;
    if (ranks == nullptr || !isInGameplay) {
        return;
    }
    if (!swapDataQueue.empty()) {
        StartSequence(SwapAnimation(), "SwapAnimation");
        return;
    }
    if (hasReachedTopOfTheLeaderboard) {
        ranks->HideMeters(Position::Focus);
        return;
    }
    // The queue is empty here, so the current target is the opponent that just came in. It takes
    // over the focus slot with live metres, which frees the enter slot for the next swap.
    ShowFocus();
    HideRank(Position::Enter);
}

// The score to beat is kept, so the NextOpponent getters still answer after the run, until
// OnGameplayStarted resets it.
void KorvaneIngameHiScoreCheck::OnGameplayFinished() {
    StopAllSequences();
    hasReachedTopOfTheLeaderboard = false;
    better_hiScoresQueue.clear();
    swapDataQueue.clear();
    isPlayingSwapAnimation = false;
    if (UIIngameRanks* ranks = Ranks()) {
        ranks->StopTransition();
    }
    HideRank(Position::Focus);
    HideRank(Position::Enter);
    isInGameplay = false;
    bothRanksAreVisible = false;
}

// Leaves ranksVisibilityByPosition untouched, which lets ShowRanksBackAgain restore just the slots
// that were in use. A swap that has not yet begun waits in SwapAnimation meanwhile.
void KorvaneIngameHiScoreCheck::HideRanksTemporarily() {
    if (!isInGameplay) {
        return;
    }
    bothRanksAreVisible = false;
    if (UIIngameRanks* ranks = Ranks()) {
        ranks->HideRank(Position::Focus);
        ranks->HideRank(Position::Enter);
    }
}

void KorvaneIngameHiScoreCheck::ShowRanksBackAgain() {
    if (!isInGameplay) {
        return;
    }
    bothRanksAreVisible = true;
    if (UIIngameRanks* ranks = Ranks()) {
        for (const auto& [position, visible] : ranksVisibilityByPosition) {
            if (visible) {
                ranks->ShowRank(static_cast<Position>(position));
            }
        }
    }
}

std::string KorvaneIngameHiScoreCheck::NextOpponentsName() const {
    return currentScoreToBeat ? currentScoreToBeat->name : std::string();
}

std::int64_t KorvaneIngameHiScoreCheck::NextOpponentsScore() const {
    return currentScoreToBeat ? currentScoreToBeat->score : 0;
}

// With 5000 to beat and 4200 driven this gives 800. It can fall below zero between the passing and
// the Update that moves the target on, and is 0 when no opponent is left.
std::int64_t KorvaneIngameHiScoreCheck::MetersToBeatNextOpponent() const {
    return currentScoreToBeat ? currentScoreToBeat->score - InterfaceDistance() : 0;
}

// Null when no opponent is left, so callers have to check before using the picture.
const engine::Sprite* KorvaneIngameHiScoreCheck::NextOpponentsPicture() const {
    return currentScoreToBeat ? &PictureOf(*currentScoreToBeat) : nullptr;
}

bool KorvaneIngameHiScoreCheck::IsNextOpponentMe() const {
    const faces::IVlSocialApiManager& social = faces::Face<faces::IVlSocialApiManager>::Get();
    return currentScoreToBeat && social.IsLoggedIn() && currentScoreToBeat->id == social.UserId();
}
