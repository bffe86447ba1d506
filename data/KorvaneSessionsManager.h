#pragma once

#include "data/UtcDate.h"

#include "core/Manager.h"
#include "core/Signal.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The player's play sessions and the game's long-running countdowns. A session is one run of the
// application: it begins once a trusted date for its begin is known and ends when the application quits.
// Named timers (fuel refill, fuel freeze, weekly challenge) go on counting while the game is closed and
// expire with onTimerExpired. A singleton scene component kept across scene loads; its state is saved
// through the enciphered store, the timers and the session end only at quit.
class KorvaneSessionsManager final : public Manager<KorvaneSessionsManager> {
public:
    using TimeSpan = UtcDate::TimeSpan;

    /// A running countdown; a value copied in and out.
    struct Timer {
        std::string id;                          // one timer per name
        std::int64_t expireDate = 0;             // trusted date (UTC ticks) at which it runs out
        TimeSpan elapsedTime = TimeSpan::zero();
        TimeSpan remainingTime = TimeSpan::zero();
    };

    /// Timers read back from a damaged save are capped at this count.
    static constexpr std::int32_t kMaxStoredTimers = 256;

    KorvaneSessionsManager() = default;
    /// A copy starts with fresh signals and state of its own; it wakes and loads like the original.
    KorvaneSessionsManager(const KorvaneSessionsManager& other) : Manager<KorvaneSessionsManager>(other) {}

    // Signals, created with the object.
    XOL::Core::Signal onSessionBegin = XOL::Core::Signal::CreateVoid();
    XOL::Core::Signal onSessionEnd = XOL::Core::Signal::CreateVoid();
    XOL::Core::Signal onTimerExpired = XOL::Core::Signal::Create<Timer>();  // carries the timer, remaining 0

    [[nodiscard]] static KorvaneSessionsManager* Instance() { return Get(); }

    // Session.
    [[nodiscard]] bool IsFirstSession() const { return firstLaunch; }
    [[nodiscard]] std::int32_t GetSessionCounter() const { return sessionCounter; }
    [[nodiscard]] std::int64_t GetCurrentSessionBegin() const { return currentSessionBegin; }
    [[nodiscard]] bool IsCurrentSessionBeginValid() const { return currentSessionBeginDateIsValid; }
    [[nodiscard]] std::int64_t GetSecondsPassedSinceLastSessionEnd() const { return secsPassedSinceLastSessionEnd; }
    /// True once the begin has its trusted date; timers count down from then on.
    [[nodiscard]] bool HasSessionBegun() const { return sessionHasBegun; }
    /// Whole days (rounded down) from the first session's begin to the trusted now; true when either date is
    /// backed by a server answer.
    bool GetDaysPassedSinceFirstSession(std::int32_t& days) const;
    /// From the current session's begin to the trusted now; true when either date is backed by a server answer.
    bool GetSessionTimeSpan(TimeSpan& span) const;

    // Timers.
    /// Starts a timer, or restarts one of that id: afresh with resetTime, else keeping the time it has run.
    void SetTimer(std::string_view id, TimeSpan duration, bool resetTime);
    /// A copy of the timer of that id; false and an all-zero record when there is none.
    bool TryGetTimer(std::string_view id, Timer& timer) const;
    [[nodiscard]] bool HasTimer(std::string_view id) const;
    /// Its place is taken by the last timer, so the order of the others is not kept.
    bool RemoveTimer(std::string_view id);
    [[nodiscard]] const std::vector<Timer>& Timers() const { return timers; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

private:
    void BeginSession();
    void OnSessionDate(std::int64_t date, bool valid);
    void CatchUpTimers();
    void CountDownTimers();
    /// Removes timer i (the last one takes its place) and raises its expiry.
    void ExpireTimer(std::size_t index, Timer timer);
    void EndSession();
    void LoadTimers();
    void SaveTimers() const;
    void LogBegin() const;
    /// The trusted now, or the device's date (unverified) when no trusted clock exists.
    void TrustedNow(std::int64_t& date, bool& valid) const;
    [[nodiscard]] std::vector<Timer>::iterator FindTimer(std::string_view id);
    [[nodiscard]] std::vector<Timer>::const_iterator FindTimer(std::string_view id) const;

    bool firstLaunch = false;
    std::int64_t currentSessionBegin = UtcDate::kMinTicks;
    bool currentSessionBeginDateIsValid = false;
    std::int64_t firstSessionBegin = UtcDate::kMinTicks;
    bool firstSessionDateIsValid = false;
    std::int64_t lastSessionBegin = UtcDate::kMinTicks;  // the previous session's; the current one after its end
    bool lastSessionBeginDateIsValid = false;
    std::int64_t lastSessionEnd = UtcDate::kMinTicks;
    bool lastSessionEndDateIsValid = false;
    std::int64_t secsPassedSinceLastSessionEnd = 0;
    bool sessionGuard = false;           // a begin has started and its end has not run
    std::int64_t timersTimestamp = 0;    // DeviceClock tick count at the last timer update
    std::vector<Timer> timers;           // in no particular order
    bool sessionHasBegun = false;
    std::int32_t sessionCounter = 0;
};
