/*
 * Tracks one play session per run and counts named timers down, including the time the game was
 * closed. Awake reads the stored dates and timers, Start asks the clock for a date, and the
 * session counts as begun when OnSessionDate receives it. That step takes the offline time off the
 * timers; from then on Update takes off the device ticks between frames. EndSession, run at quit,
 * stores the end date and the timers. sessionGuard is set as soon as a begin starts, while
 * sessionHasBegun waits for the date, and the timer code depends on that difference.
 */
#include "data/KorvaneSessionsManager.h"

#include "data/DateTimeManager.h"
#include "data/DeviceClock.h"
#include "data/EncryptedPlayerPrefs.h"

#include "core/Truncation.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr const char* kLog = "KorvaneSessionsManager";
// A stored duration longer than the calendar itself is damage; capping it keeps every sum of spans in range.
constexpr std::int64_t kMaxStoredMilliseconds = UtcDate::kMaxTicks / UtcDate::kTicksPerMillisecond;

// Each timer field has its own key, so index 2 of "tid" is stored as "tid2"; LoadTimers and
// SaveTimers have to use the same stems.
std::string Indexed(const char* name, std::size_t index) { return name + std::to_string(index); }

// A missing key, or a value other than 1, reads as false, so a date stored without its flag counts
// as unverified.
bool StoredFlag(const char* name) { return EncryptedPlayerPrefs::GetInt(name, 0) == 1; }

std::int64_t StoredDate(const std::string& name) { return UtcDate::Clamp(EncryptedPlayerPrefs::GetUtcDate(name)); }

UtcDate::TimeSpan StoredSpan(const std::string& name) {
    // The reader accepts digits only, so a negative count already reads as 0.
    const std::int64_t ms = EncryptedPlayerPrefs::GetLong(name, 0);
    return UtcDate::FromMilliseconds(std::clamp<std::int64_t>(ms, 0, kMaxStoredMilliseconds));
}

const char* YesNo(bool value) { return value ? "true" : "false"; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Lifecycle

void KorvaneSessionsManager::Awake() {
    Manager<KorvaneSessionsManager>::Awake();
    GetObject().GetWorld().KeepAcrossLoads(GetObject());
    sessionGuard = false;
    sessionHasBegun = false;
    firstSessionBegin = StoredDate("fld");
    lastSessionBegin = StoredDate("lsbd");
    lastSessionEnd = StoredDate("lsed");
    firstSessionDateIsValid = StoredFlag("fldv");
    lastSessionBeginDateIsValid = StoredFlag("lsbdv");
    lastSessionEndDateIsValid = StoredFlag("lsedv");
    LoadTimers();
    // Gives the tick difference a starting point; CatchUpTimers sets it again when the date
    // arrives.
    timersTimestamp = DeviceClock::TickCount();
}

void KorvaneSessionsManager::Start() { BeginSession(); }

void KorvaneSessionsManager::Update() {
    // The wait for the date is part of the offline span that CatchUpTimers takes off, so counting
    // frames before it would take that time off twice.
    if (sessionHasBegun) {
        CountDownTimers();
    }
}

void KorvaneSessionsManager::OnApplicationQuit() { EndSession(); }

// ---------------------------------------------------------------------------------------------------------
// Session begin and end

void KorvaneSessionsManager::BeginSession() {
    // A begin still waiting for its date also holds the guard, so a second call cannot raise the
    // session counter again.
    if (sessionGuard) {
        return;
    }
    sessionGuard = true;
    // A missing key means a first launch; EndSession writes the 0.
    firstLaunch = EncryptedPlayerPrefs::GetInt("fl", 1) == 1;
    // A damaged counter restarts from 0 rather than counting on from a negative number or wrapping.
    const std::int32_t last = std::max(EncryptedPlayerPrefs::GetInt("session_counter_key", -1), -1);
    // With nothing stored, the -1 makes the first session number 0; a stored 4 gives 5, a stored
    // -7 gives 0, and the largest int stays where it is.
    sessionCounter = last < std::numeric_limits<std::int32_t>::max() ? last + 1 : last;
    EncryptedPlayerPrefs::SetInt("session_counter_key", sessionCounter);
    EncryptedPlayerPrefs::Save();
    // The last end goes to the clock as the date argument below; OnSessionDate then overwrites it
    // with the answer.
    if (!firstLaunch) {
        currentSessionBegin = lastSessionEnd;
    }
    // The answer can come after this object is gone, so the callback holds a handle and checks it
    // instead of capturing this.
    const engine::Handle<KorvaneSessionsManager> self = HandleAs<KorvaneSessionsManager>();
    auto onDate = [self](std::int64_t date, bool valid, std::int64_t /*deltaSeconds*/) {
        if (KorvaneSessionsManager* manager = self.Get()) {
            manager->OnSessionDate(date, valid);
        }
    };
    DateTimeManager* clock = DateTimeManager::Instance();
    if (clock == nullptr) {
        engine::Log::Warning(kLog, "no trusted clock; the session begins on the device's date, unverified");
        // Runs the same callback directly, so the session has already begun when this function
        // returns.
        onDate(DeviceClock::UtcNow(), false, 0);
        return;
    }
    clock->GetDeltaSecondsAsync(currentSessionBegin, currentSessionBeginDateIsValid, std::move(onDate));
}

void KorvaneSessionsManager::OnSessionDate(std::int64_t date, bool valid) {
    // A second answer is dropped too, as it would take the offline time off the timers once more.
    if (!sessionGuard || sessionHasBegun) {
        return;  // the session already ended (a quit while waiting for the date)
    }
    currentSessionBegin = date;
    currentSessionBeginDateIsValid = valid;
    secsPassedSinceLastSessionEnd = UtcDate::WholeSeconds(UtcDate::Between(lastSessionEnd, date));
    // A first launch has no earlier session to measure from, so the span is forced to 0 and the
    // date just received becomes the first-session date.
    if (firstLaunch) {
        secsPassedSinceLastSessionEnd = 0;
        firstSessionBegin = currentSessionBegin;
        firstSessionDateIsValid = currentSessionBeginDateIsValid;
        EncryptedPlayerPrefs::SetUtcDate("fld", firstSessionBegin);
        EncryptedPlayerPrefs::SetInt("fldv", firstSessionDateIsValid ? 1 : 0);
    }
    // Written at the begin, so a run killed without a quit still leaves its begin date. In memory
    // lastSessionBegin keeps the previous session's date until EndSession.
    EncryptedPlayerPrefs::SetUtcDate("lsbd", currentSessionBegin);
    EncryptedPlayerPrefs::SetInt("lsbdv", currentSessionBeginDateIsValid ? 1 : 0);
    EncryptedPlayerPrefs::Save();
    // Runs before the flag and the signal: begin listeners see timers with the offline time
    // already taken off, and onTimerExpired can be raised ahead of onSessionBegin.
    CatchUpTimers();
    LogBegin();
    sessionHasBegun = true;
    onSessionBegin.Invoke();
}

void KorvaneSessionsManager::EndSession() {
    if (!sessionGuard) {
        return;
    }
    // A first run that quits before its begin had a date has stored no first-session date: it stays a first
    // launch, as a run killed without a quit does, instead of leaving the next runs with a first session in
    // year 1.
    if (firstLaunch && sessionHasBegun) {
        EncryptedPlayerPrefs::SetInt("fl", 0);
    }
    lastSessionBegin = currentSessionBegin;
    lastSessionBeginDateIsValid = currentSessionBeginDateIsValid;
    std::int64_t now = 0;
    bool nowValid = false;
    TrustedNow(now, nowValid);
    if (now >= lastSessionEnd) {  // the stored end never moves backwards
        // Date and flag change together, so the stored flag describes the date that is actually
        // kept.
        lastSessionEnd = now;
        lastSessionEndDateIsValid = nowValid;
    }
    EncryptedPlayerPrefs::SetUtcDate("lsed", lastSessionEnd);
    EncryptedPlayerPrefs::SetInt("lsedv", lastSessionEndDateIsValid ? 1 : 0);

    TimeSpan duration = TimeSpan::zero();
    GetSessionTimeSpan(duration);
    engine::Log::Info(kLog, "*** SESSION END ***");
    engine::Log::Debug(kLog, "Session duration: " + UtcDate::FormatSpan(duration));
    engine::Log::Debug(kLog, "Last session begin: " + UtcDate::Format(lastSessionBegin));
    engine::Log::Debug(kLog, "Last session end: " + UtcDate::Format(lastSessionEnd));

    // Listeners run before SaveTimers, so a timer they set or remove here still reaches the store.
    onSessionEnd.Invoke();
    SaveTimers();
    EncryptedPlayerPrefs::Save();
    sessionGuard = false;
}

void KorvaneSessionsManager::LogBegin() const {
    std::int32_t days = 0;
    GetDaysPassedSinceFirstSession(days);
    engine::Log::Info(kLog, "*** SESSION BEGIN ***");
    engine::Log::Debug(kLog, std::string("First session: ") + YesNo(firstLaunch));
    engine::Log::Debug(kLog, "Session counter: " + std::to_string(sessionCounter));
    engine::Log::Debug(kLog, "Days passed since first session: " + std::to_string(days));
    // These two are still the previous session's dates, since EndSession has not moved them on
    // yet.
    engine::Log::Debug(kLog, "Last session begin: " + UtcDate::Format(lastSessionBegin));
    engine::Log::Debug(kLog, "Last session end: " + UtcDate::Format(lastSessionEnd));
    engine::Log::Debug(kLog, "Session begin: " + UtcDate::Format(currentSessionBegin));
    engine::Log::Debug(kLog, "Seconds passed: " + std::to_string(secsPassedSinceLastSessionEnd));
    engine::Log::Debug(kLog, std::string("Session begin is valid: ") + YesNo(currentSessionBeginDateIsValid));
}

// ---------------------------------------------------------------------------------------------------------
// Session queries

void KorvaneSessionsManager::TrustedNow(std::int64_t& date, bool& valid) const {
    if (const DateTimeManager* clock = DateTimeManager::Instance()) {
        clock->GetDate(date, valid);
        return;
    }
    date = DeviceClock::UtcNow();
    valid = false;
}

bool KorvaneSessionsManager::GetDaysPassedSinceFirstSession(std::int32_t& days) const {
    std::int64_t now = 0;
    bool valid = false;
    TrustedNow(now, valid);
    const double totalDays = static_cast<double>(UtcDate::Between(firstSessionBegin, now).count()) /
                             static_cast<double>(UtcDate::kTicksPerDay);
    // Two days and 23 hours is 2.96, so days becomes 2. The value is written even when the
    // function returns false.
    days = XOL::Core::Truncation::ToInt32(std::floor(static_cast<float>(totalDays)));
    return valid || firstSessionDateIsValid;
}

bool KorvaneSessionsManager::GetSessionTimeSpan(TimeSpan& span) const {
    std::int64_t now = 0;
    bool valid = false;
    TrustedNow(now, valid);
    // The span is filled in whatever the return value, which tells whether at least one of the two
    // dates is verified.
    span = UtcDate::Between(currentSessionBegin, now);
    return valid || currentSessionBeginDateIsValid;
}

// ---------------------------------------------------------------------------------------------------------
// Timers

void KorvaneSessionsManager::CatchUpTimers() {
    // The offline span runs up to the session date, so device ticks from before this moment are
    // dropped.
    timersTimestamp = DeviceClock::TickCount();
    // A session date earlier than the last end counts as no time passing, rather than giving time
    // back to the timers.
    const TimeSpan offline = UtcDate::FromSeconds(std::max<std::int64_t>(0, secsPassedSinceLastSessionEnd));
    // From the end, so that the last timer moving into a removed one's place has been visited already.
    for (std::size_t i = timers.size(); i-- > 0;) {
        if (i >= timers.size()) {
            continue;  // an expiry handler removed timers
        }
        // Works on a copy because ExpireTimer removes the element and its listeners may change the
        // vector.
        Timer timer = timers[i];
        timer.elapsedTime = UtcDate::Sum(timer.elapsedTime, offline);
        timer.remainingTime = UtcDate::Difference(timer.remainingTime, offline);
        // The date decides here, not the remaining time: a timer whose date equals the session
        // begin expires even if some remaining time is left on it.
        if (currentSessionBegin >= timer.expireDate) {
            ExpireTimer(i, std::move(timer));
        } else {
            timers[i] = std::move(timer);  // a spent timer whose date is still ahead expires on the first frame
        }
    }
}

void KorvaneSessionsManager::CountDownTimers() {
    const std::int64_t now = DeviceClock::TickCount();
    // The tick count is monotonic; a source that went back (a replaced clock) counts as no time passing.
    const TimeSpan dt = UtcDate::FromMilliseconds(std::max<std::int64_t>(0, now - timersTimestamp));
    timersTimestamp = now;
    // Backwards for the reason given in CatchUpTimers; the index check again covers listeners that
    // removed timers.
    for (std::size_t i = timers.size(); i-- > 0;) {
        if (i >= timers.size()) {
            continue;
        }
        Timer timer = timers[i];
        timer.elapsedTime = UtcDate::Sum(timer.elapsedTime, dt);
        timer.remainingTime = UtcDate::Difference(timer.remainingTime, dt);
        // With 10 ms left and a 16 ms frame the remainder is -6 ms, so the timer expires here and
        // ExpireTimer reports it as 0.
        if (timer.remainingTime <= TimeSpan::zero()) {
            ExpireTimer(i, std::move(timer));
        } else {
            timers[i] = std::move(timer);
        }
    }
}

// The timer leaves the list before the signal is raised, so a listener can start the same id
// afresh with SetTimer. Expiring index 0 of A, B, C leaves C, B.
void KorvaneSessionsManager::ExpireTimer(std::size_t index, Timer timer) {
    timer.remainingTime = TimeSpan::zero();
    // The last element is just popped; moving it onto itself could lose its contents.
    if (index + 1 != timers.size()) {
        timers[index] = std::move(timers.back());
    }
    timers.pop_back();
    onTimerExpired.Invoke(timer);
}

void KorvaneSessionsManager::SetTimer(std::string_view id, TimeSpan duration, bool resetTime) {
    std::int64_t now = 0;
    bool valid = false;
    TrustedNow(now, valid);
    const auto it = FindTimer(id);
    if (it == timers.end()) {
        // For a new id resetTime makes no difference: the timer starts with nothing elapsed.
        timers.push_back(Timer{std::string(id), UtcDate::Add(now, duration), TimeSpan::zero(), duration});
    } else if (resetTime) {
        it->elapsedTime = TimeSpan::zero();
        it->remainingTime = duration;
        it->expireDate = UtcDate::Add(now, duration);
    } else {
        // Keeps the time already run: a duration of 60 minutes with 20 run leaves 40, and the
        // expiry date becomes 40 minutes from now. If more has run than the new duration allows,
        // the timer expires at the next countdown.
        it->remainingTime = UtcDate::Difference(duration, it->elapsedTime);
        it->expireDate = UtcDate::Add(now, it->remainingTime);
    }
}

bool KorvaneSessionsManager::TryGetTimer(std::string_view id, Timer& timer) const {
    const auto it = FindTimer(id);
    if (it == timers.end()) {
        timer = Timer{};
        return false;
    }
    timer = *it;
    return true;
}

bool KorvaneSessionsManager::HasTimer(std::string_view id) const { return FindTimer(id) != timers.end(); }

bool KorvaneSessionsManager::RemoveTimer(std::string_view id) {
    const auto it = FindTimer(id);
    if (it == timers.end()) {
        return false;
    }
    // As in ExpireTimer, the last element is not moved onto itself. Iterators and references into
    // the list must not be kept across this call.
    if (std::next(it) != timers.end()) {
        *it = std::move(timers.back());
    }
    timers.pop_back();
    return true;
}

std::vector<KorvaneSessionsManager::Timer>::iterator KorvaneSessionsManager::FindTimer(std::string_view id) {
    // A linear search for the first match. SetTimer adds an id only when this finds none, which is
    // what keeps its ids unique.
    return std::find_if(timers.begin(), timers.end(), [id](const Timer& t) { return t.id == id; });
}

std::vector<KorvaneSessionsManager::Timer>::const_iterator KorvaneSessionsManager::FindTimer(std::string_view id) const {
    return std::find_if(timers.begin(), timers.end(), [id](const Timer& t) { return t.id == id; });
}

void KorvaneSessionsManager::LoadTimers() {
    std::int32_t count = EncryptedPlayerPrefs::GetInt("tc", 0);
    // A count of 300 reads the first 256 timers and a count of -3 reads none, so a damaged number
    // cannot drive the loop below.
    if (count < 0 || count > kMaxStoredTimers) {
        const std::int32_t kept = std::clamp(count, 0, kMaxStoredTimers);
        engine::Log::Warning(kLog, "stored timer count " + std::to_string(count) + " is out of range; reading " +
                                       std::to_string(kept));
        count = kept;
    }
    timers.clear();
    timers.reserve(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        Timer timer;
        timer.id = EncryptedPlayerPrefs::GetString(Indexed("tid", i), "");
        timer.expireDate = StoredDate(Indexed("ted", i));
        timer.elapsedTime = StoredSpan(Indexed("tet", i));
        timer.remainingTime = StoredSpan(Indexed("trt", i));
        timers.push_back(std::move(timer));
    }
}

void KorvaneSessionsManager::SaveTimers() const {
    // Keys of a longer earlier list may stay in the store beyond this count, but LoadTimers stops
    // at it: after going from 3 timers to 1, only index 0 is read. EndSession flushes the store
    // afterwards.
    EncryptedPlayerPrefs::SetInt("tc", static_cast<std::int32_t>(timers.size()));
    for (std::size_t i = 0; i < timers.size(); ++i) {
        const Timer& timer = timers[i];
        EncryptedPlayerPrefs::SetString(Indexed("tid", i), timer.id);
        EncryptedPlayerPrefs::SetUtcDate(Indexed("ted", i), timer.expireDate);
        // Spans are stored as whole milliseconds, rounded down, the unit StoredSpan expects when
        // it reads them back.
        EncryptedPlayerPrefs::SetLong(Indexed("tet", i), UtcDate::WholeMillisecondsDown(timer.elapsedTime));
        EncryptedPlayerPrefs::SetLong(Indexed("trt", i), UtcDate::WholeMillisecondsDown(timer.remainingTime));
    }
}
