/*
 * Tracks two weekly goals and renews them when the sessions manager's timer runs out. Setup
 * rebuilds both challenges from translations, saved values and the loader's reward, then listens
 * for the timer; if no timer exists it starts a week through the same reset that an expiry uses.
 * Runs add progress in memory, and saving writes it out. The stored "delta_day" count carries the
 * growth of the goal from one week to the next.
 */
#include "data/KorvaneWeeklyChallenges.h"

#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneDataLoader.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"

#include <algorithm>
#include <limits>

namespace {

constexpr const char* kLog = "KorvaneWeeklyChallenges";
constexpr const char* kTimerTarget = "OnWeeklyChallengeTimerExpired";

// Values beyond 32 bits stop at the nearest limit instead of wrapping.
std::int32_t ToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::string Translation(const KorvaneDataLoader* loader, std::string_view key) {
    return loader != nullptr ? loader->GetLocaleString(key) : std::string();
}

// Keys never saved read as 0, which leaves a goal of 0 and so a challenge that counts as passed
// until a reset gives it a real goal.
void LoadChallenge(KorvaneWeeklyChallenges::WeeklyChallenge& challenge, const char* progressKey, const char* goalKey,
                   const char* rewardKey) {
    challenge.currentValue = EncryptedPlayerPrefs::GetInt(progressKey, 0);
    challenge.goalValue = EncryptedPlayerPrefs::GetInt(goalKey, 0);
    challenge.rewardTaken = EncryptedPlayerPrefs::GetInt(rewardKey, 0) == 1;
}

void SaveChallenge(const KorvaneWeeklyChallenges::WeeklyChallenge& challenge, const char* progressKey,
                   const char* goalKey, const char* rewardKey) {
    EncryptedPlayerPrefs::SetInt(progressKey, challenge.currentValue);
    EncryptedPlayerPrefs::SetInt(goalKey, challenge.goalValue);
    EncryptedPlayerPrefs::SetInt(rewardKey, challenge.rewardTaken ? 1 : 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// WeeklyChallenge

const std::string& KorvaneWeeklyChallenges::WeeklyChallenge::Description() const {
    return currentValue < goalValue ? descriptionText : completedText;
}

// With the default settings a first week has 5000 x 28 = 140000 as its goal. The product is formed
// in 64 bits before it is narrowed.
void KorvaneWeeklyChallenges::WeeklyChallenge::Reset(std::int32_t valuePerSession, std::int32_t sessionsPerWeek) {
    currentValue = 0;
    goalValue = ToInt32(static_cast<std::int64_t>(valuePerSession) * sessionsPerWeek);
    rewardTaken = false;
}

void KorvaneWeeklyChallenges::WeeklyChallenge::Add(std::int32_t value) {
    // In 64 bits, so a large run cannot wrap the progress; a goal read negative from a damaged save holds 0.
    const std::int64_t sum = static_cast<std::int64_t>(currentValue) + value;
    // With a goal of 140000 and progress of 138000, a run of 5000 ends at 140000 and the rest is
    // lost. The inner max also keeps the upper bound from falling below 0, which std::clamp
    // requires.
    currentValue = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, std::max(goalValue, 0)));
}

// ---------------------------------------------------------------------------------------------------------
// Saved state

void KorvaneWeeklyChallenges::Load() { SetupWeeklyChallenge(); }

// The diamond reward is not stored, since setup takes it from the loader each time. The key names
// must match those that setup reads.
void KorvaneWeeklyChallenges::Save() {
    SaveChallenge(weeklyMeters, "w_mt", "w_mg", "w_mrt");
    SaveChallenge(weeklyCoins, "w_cn", "w_cg", "w_crt");
    EncryptedPlayerPrefs::Save();
}

// ---------------------------------------------------------------------------------------------------------
// Weeks

void KorvaneWeeklyChallenges::SetupWeeklyChallenge() {
    const KorvaneDataLoader* loader = KorvaneDataLoader::Instance();
    const std::string completed = Translation(loader, "challenge_completed");
    // The new objects start with zero progress and goal, so the saved values must be read after
    // this. Progress not yet saved is replaced by what the store holds.
    weeklyMeters = WeeklyChallenge(Translation(loader, "meters"), completed);
    weeklyCoins = WeeklyChallenge(Translation(loader, "coins"), completed);
    LoadChallenge(weeklyMeters, "w_mt", "w_mg", "w_mrt");
    LoadChallenge(weeklyCoins, "w_cn", "w_cg", "w_crt");
    const std::int32_t reward = loader != nullptr ? loader->GetWeeklyChallengeReward() : 0;
    weeklyMeters.diamondsReward = reward;
    weeklyCoins.diamondsReward = reward;

    KorvaneSessionsManager* sessions = KorvaneSessionsManager::Instance();
    if (sessions == nullptr) {
        engine::Log::Warning(kLog, "no sessions manager; the weekly challenges keep their week");
        return;
    }
    // Every record load comes here: removing first keeps a single registration.
    sessions->onTimerExpired.RemoveTarget(GetObject(), kTimerTarget);
    sessions->onTimerExpired.AddTarget(GetObject(), kTimerTarget);
    // A timer that already exists means the week is under way, and the loaded progress stands.
    // Only without one are the loaded values replaced by a fresh week.
    if (!sessions->HasTimer(kTimerId)) {
        sessions->SetTimer(kTimerId, weeklyChallengeDuration, true);
        ResetWeeklyChallenge();
    }
}

// The id is checked because the signal hands over the timer that expired, and only this one ends
// the week.
void KorvaneWeeklyChallenges::OnWeeklyChallengeTimerExpired(const KorvaneSessionsManager::Timer& timer) {
    if (timer.id == kTimerId) {
        ResetWeeklyChallenge();
    }
}

// The goal uses the stored count before it is raised. By default the first week has 0 + 4 x 7 = 28
// runs, the second 29 and so a goal of 145000, and the count stops at 12, for 40 runs and 200000.
void KorvaneWeeklyChallenges::ResetWeeklyChallenge() {
    // 64-bit sums: the extra runs come from the store, where damage may have left any value.
    const std::int64_t extraRuns = EncryptedPlayerPrefs::GetInt("delta_day", deltaWeeklySessionPerDay - 1);
    const std::int32_t weeklyRuns = ToInt32(extraRuns + static_cast<std::int64_t>(baseWeeklySessionPerDay) * 7);
    weeklyMeters.Reset(metersPerSession, weeklyRuns);
    weeklyCoins.Reset(coinsPerSession, weeklyRuns);
    // The raised count is written here rather than in Save, ready for the next reset. A negative
    // ceiling is treated as 0 to keep the bounds in order.
    const std::int64_t nextExtraRuns = std::clamp<std::int64_t>(extraRuns + 1, 0, std::max(maxSessionPerDay, 0));
    EncryptedPlayerPrefs::SetInt("delta_day", static_cast<std::int32_t>(nextExtraRuns));
    // The challenges have already started over by now, even if there is no manager to time the
    // week.
    if (KorvaneSessionsManager* sessions = KorvaneSessionsManager::Instance()) {
        sessions->SetTimer(kTimerId, weeklyChallengeDuration, true);
    }
}

// Changes memory only; the sums reach the store at the next Save.
void KorvaneWeeklyChallenges::UpdateWeeklyChallenges(std::int32_t sessionMeters, std::int32_t sessionCoins) {
    weeklyMeters.Add(sessionMeters);
    weeklyCoins.Add(sessionCoins);
}

KorvaneWeeklyChallenges::TimeSpan KorvaneWeeklyChallenges::WeeklyChallengeTimer() const {
    KorvaneSessionsManager::Timer timer;
    const KorvaneSessionsManager* sessions = KorvaneSessionsManager::Instance();
    // The -1 second covers both a missing manager and a missing timer, so callers should test for
    // a negative value before showing the time.
    if (sessions == nullptr || !sessions->TryGetTimer(kTimerId, timer)) {
        return std::chrono::seconds(-1);
    }
    return timer.remainingTime;
}
