/*
 * Keeps the fuel count in step with two timers of KorvaneSessionsManager. Awake loads the limits
 * and the count and joins the manager's signals; from then on SetFuel starts or removes the refill
 * timer, and each expiry comes back through OnFuelTimerExpired, which adds units and sets the next
 * timer. A freeze swaps the refill timer for the freeze timer, and its expiry swaps them back. The
 * count lives in memory and reaches the store in FuelManagerSessionEnd, called by the session's
 * end signal and on quitting.
 */
#include "data/KorvaneFuelManager.h"

#include "data/DateTimeManager.h"
#include "data/DeviceClock.h"
#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneDataLoader.h"

#include "core/Truncation.h"
#include "faces/Face.h"
#include "faces/IUIRoot.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr const char* kLog = "KorvaneFuelManager";

// Shortest round-trip form: "0.25", "315".
std::string Number(double value) {
    // The shortest form of a double takes at most 24 characters, so 32 are enough.
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return error == std::errc{} ? std::string(buffer, end) : std::string("?");
}

UtcDate::TimeSpan SpanOfSeconds(double seconds) {
    return UtcDate::TimeSpan(XOL::Core::Truncation::ToInt64(seconds * static_cast<double>(UtcDate::kTicksPerSecond)));
}

double SecondsOf(UtcDate::TimeSpan span) {
    return static_cast<double>(span.count()) / static_cast<double>(UtcDate::kTicksPerSecond);
}

// A period from the game data; a negative one would make the countdowns run backwards, so it counts as 0.
UtcDate::TimeSpan Period(float amount, double secondsPerUnit, std::string_view name) {
    // Negated so that NaN is caught along with negative amounts.
    if (!(amount >= 0.0f)) {
        engine::Log::Warning(kLog, std::string(name) + " is " + Number(amount) + " in the game data; using 0");
        return UtcDate::TimeSpan::zero();
    }
    return SpanOfSeconds(static_cast<double>(amount) * secondsPerUnit);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Lifecycle

void KorvaneFuelManager::Awake() {
    Manager<KorvaneFuelManager>::Awake();
    GetObject().GetWorld().KeepAcrossLoads(GetObject());
    const KorvaneDataLoader* gameData = KorvaneDataLoader::Instance();
    if (gameData != nullptr) {
        maxFuel = gameData->GetFuelVisibleInBar();
    } else {
        engine::Log::Warning(kLog, "no game data; the fuel keeps its built-in maximum and periods");
    }
    // maxFuel must already hold the game data's value here, since it is the count a player without
    // a stored one starts with.
    fuel = EncryptedPlayerPrefs::GetInt(kFuelKey, maxFuel);
    if (fuel < 0) {
        engine::Log::Warning(kLog, "stored fuel " + std::to_string(fuel) + " is negative; starting full");
        // The maximum comes from the game data and could itself be negative, hence the floor of 0.
        fuel = std::max(maxFuel, 0);
    }
    if (gameData != nullptr) {
        fuelFillTime = Period(gameData->GetFuelSingleRefillTime(), 60.0, "fuel_refill duration_minutes");
        fuelFreezeTime = Period(gameData->GetFuelFreezeTime(), 3600.0, "fuel_freeze duration_hours");
    }
    if (KorvaneSessionsManager* manager = KorvaneSessionsManager::Instance()) {
        manager->onSessionEnd.AddTarget(GetObject(), "FuelManagerSessionEnd");
        manager->onTimerExpired.AddTarget(GetObject(), "OnFuelTimerExpired");
        // Remembered so that OnDestroy leaves the signals of the very manager joined here, and
        // does nothing if that one is already gone.
        sessions = manager->HandleAs<KorvaneSessionsManager>();
    } else {
        engine::Log::Warning(kLog, "no sessions manager; fuel does not refill and freezes do not run");
    }
}

void KorvaneFuelManager::OnDestroy() {
    if (KorvaneSessionsManager* manager = sessions.Get()) {
        manager->onSessionEnd.RemoveTarget(GetObject(), "FuelManagerSessionEnd");
        manager->onTimerExpired.RemoveTarget(GetObject(), "OnFuelTimerExpired");
    }
    Manager<KorvaneFuelManager>::OnDestroy();
}

void KorvaneFuelManager::OnApplicationQuit() {
    // The count must be written before Save, or the flush would store the previous one.
    FuelManagerSessionEnd();
    EncryptedPlayerPrefs::Save();
}

void KorvaneFuelManager::FuelManagerSessionEnd() { EncryptedPlayerPrefs::SetInt(kFuelKey, fuel); }

// ---------------------------------------------------------------------------------------------------------
// Fuel

void KorvaneFuelManager::SetFuel(std::int32_t value) {
    if (value < 0) {
        engine::Log::Warning(kLog, "fuel cannot go to " + std::to_string(value) + "; setting 0");
        value = 0;
    }
    fuel = value;
    KorvaneSessionsManager* manager = KorvaneSessionsManager::Instance();
    if (manager == nullptr) {
        return;
    }
    // Passing false lets a refill countdown that is already running go on, so spending a second
    // unit does not cost the player the time already waited. The expiry handlers pass true to
    // start a new one.
    if (fuel < maxFuel) {
        manager->SetTimer(kRefillTimerId, fuelFillTime, false);
    } else {
        manager->RemoveTimer(kRefillTimerId);
    }
}

// The running timer covers the first missing unit and each further one takes a whole period. With
// 3 of 6 units, a period of 420 seconds and 100 left on the timer, the result is 100 + 2 * 420 =
// 940. Without a timer, as after StartFuelFreeze, all three count in full: 1260.
float KorvaneFuelManager::RemainingFuelTimer() const {
    if (fuel >= maxFuel) {
        return -1.0f;
    }
    const auto period = static_cast<float>(SecondsOf(fuelFillTime));
    auto missing = static_cast<float>(static_cast<std::int64_t>(maxFuel) - fuel);
    float seconds = 0.0f;
    Timer timer;
    const KorvaneSessionsManager* manager = KorvaneSessionsManager::Instance();
    if (manager != nullptr && manager->TryGetTimer(kRefillTimerId, timer)) {
        seconds = static_cast<float>(SecondsOf(timer.remainingTime));
        missing -= 1.0f;
    }
    return seconds + missing * period;
}

float KorvaneFuelManager::RemainingFuelTimerNextSlot() const {
    Timer timer;
    const KorvaneSessionsManager* manager = KorvaneSessionsManager::Instance();
    if (manager == nullptr || !manager->TryGetTimer(kRefillTimerId, timer)) {
        return 0.0f;
    }
    return static_cast<float>(SecondsOf(timer.remainingTime));
}

KorvaneFuelManager::TimeSpan KorvaneFuelManager::FuelFreezeTimer() const {
    Timer timer;
    const KorvaneSessionsManager* manager = KorvaneSessionsManager::Instance();
    if (manager == nullptr || !manager->TryGetTimer(kFreezeTimerId, timer)) {
        // A negative span tells "no freeze" apart from a freeze that has just reached 0.
        return -std::chrono::seconds(1);
    }
    return timer.remainingTime;
}

bool KorvaneFuelManager::IsFuelFreezeActive() const {
    const KorvaneSessionsManager* manager = KorvaneSessionsManager::Instance();
    return manager != nullptr && manager->HasTimer(kFreezeTimerId);
}

void KorvaneFuelManager::StartFuelFreeze() {
    if (KorvaneSessionsManager* manager = KorvaneSessionsManager::Instance()) {
        manager->SetTimer(kFreezeTimerId, fuelFreezeTime, true);
        // The time already run towards the next unit is dropped; OnFuelTimerExpired starts a whole
        // period when the freeze ends.
        manager->RemoveTimer(kRefillTimerId);
    } else {
        engine::Log::Warning(kLog, "no sessions manager; the fuel freeze cannot run");
    }
    faces::Face<faces::IUIRoot>::Get().ShowCurrenciesItem(true);
}

// ---------------------------------------------------------------------------------------------------------
// Countdowns

void KorvaneFuelManager::OnFuelTimerExpired(const Timer& timer) {
    // The signal carries the timer that ran out, so the id has to be tested; timers with other ids
    // are ignored.
    if (timer.id == kRefillTimerId) {
        OnRefillExpired(timer);
    } else if (timer.id == kFreezeTimerId) {
        // Refilling starts a fresh period when the freeze ends.
        if (KorvaneSessionsManager* manager = KorvaneSessionsManager::Instance()) {
            manager->SetTimer(kRefillTimerId, fuelFillTime, true);
        }
    }
}

// Adds the unit that fell due plus one for each whole period the expiry was handled late, then
// sets the rest of the current period. With 2 of 6 units, a period of 420 seconds and 1000 seconds
// of delay: the count goes to 3, two more periods (840 seconds) make it 5, and the next unit comes
// after 420 - 160 = 260 seconds.
void KorvaneFuelManager::OnRefillExpired(const Timer& timer) {
    // The period a freeze's end starts runs even on a full tank; a refill never takes the count beyond the
    // maximum, nor back down to it from units bought or won above it.
    if (fuel < maxFuel) {
        ++fuel;
        const double period = SecondsOf(fuelFillTime);
        const double late = SecondsOf(UtcDate::Between(timer.expireDate, Now()));
        double periodsLate = 0.0;
        // A period of 0 is possible, since Period turns bad game data into 0, and dividing by it
        // would give infinity or NaN.
        if (period > 0.0) {
            periodsLate = late / period;
        } else {
            engine::Log::Warning(kLog, "the refill period is 0; the time late adds no units");
        }
        // If the clock was set back, the delay is negative: no extra units are added and a whole
        // period starts.
        if (periodsLate > 0.0) {
            // Every unit that would have refilled while nobody handled the timer (the game closed), capped.
            const double refilled =
                std::min(static_cast<double>(fuel) + std::floor(periodsLate), static_cast<double>(maxFuel));
            // The cap was applied while the value was still a double, so even years of absence fit
            // the conversion.
            fuel = XOL::Core::Truncation::ToInt32(refilled);
        }
        // A full tank gets no new countdown; SetFuel starts one when the count next drops below
        // the maximum.
        if (fuel < maxFuel) {
            // The next unit comes at the same phase as if the refill had never paused.
            const double frac = periodsLate > 0.0 ? periodsLate - std::floor(periodsLate) : 0.0;
            const double next = period * (1.0 - frac);
            engine::Log::Debug(kLog, "frac: " + Number(frac) + ", seconds for next fuel: " + Number(next));
            if (KorvaneSessionsManager* manager = KorvaneSessionsManager::Instance()) {
                manager->SetTimer(kRefillTimerId, SpanOfSeconds(next), true);
            }
        }
    }
    // Runs on a full tank too, so the display also follows an expiry that added nothing.
    faces::Face<faces::IUIRoot>::Get().UpdateCurrenciesItem();
}

std::int64_t KorvaneFuelManager::Now() {
    if (const DateTimeManager* clock = DateTimeManager::Instance()) {
        std::int64_t date = 0;
        bool valid = false;
        clock->GetDate(date, valid);
        return date;
    }
    return DeviceClock::UtcNow();
}
