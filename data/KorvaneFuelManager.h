#pragma once

#include "data/KorvaneSessionsManager.h"
#include "data/UtcDate.h"

#include "core/Manager.h"

#include <cstdint>

// The fuel that starting a run costs: the count of units held, refilled one unit per refill period up to the
// visible maximum (also while the game is closed), and the fuel freeze during which runs cost nothing. Both
// countdowns are persistent timers of the sessions manager: "ff" (time to the next unit) and "fs" (time left
// of a freeze). A singleton scene component kept across scene loads; the count is saved only when the
// session ends or the application quits.
class KorvaneFuelManager final : public Manager<KorvaneFuelManager> {
public:
    using TimeSpan = UtcDate::TimeSpan;
    using Timer = KorvaneSessionsManager::Timer;

    static constexpr const char* kRefillTimerId = "ff";
    static constexpr const char* kFreezeTimerId = "fs";
    static constexpr const char* kFuelKey = "f";

    [[nodiscard]] static KorvaneFuelManager* Instance() { return Get(); }

    void Awake() override;
    void OnDestroy() override;
    /// The session's end may not come (no sessions manager, a session that never began): the count is stored
    /// and the store flushed here as well.
    void OnApplicationQuit() override;

    // Signal targets of the sessions manager.
    void OnFuelTimerExpired(const Timer& timer);
    void FuelManagerSessionEnd();
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnFuelTimerExpired", &KorvaneFuelManager::OnFuelTimerExpired>,
                        engine::Answer<"FuelManagerSessionEnd", &KorvaneFuelManager::FuelManagerSessionEnd>>{};

    // Fuel.
    [[nodiscard]] std::int32_t Fuel() const { return fuel; }
    /// Every change of fuel goes through here: below the maximum the refill countdown runs (keeping the time it
    /// has run), at or above it there is none. A negative count is taken as 0.
    void SetFuel(std::int32_t value);
    [[nodiscard]] std::int32_t MaxFuel() const { return maxFuel; }
    [[nodiscard]] TimeSpan FuelFillTime() const { return fuelFillTime; }
    [[nodiscard]] TimeSpan FuelFreezeTime() const { return fuelFreezeTime; }

    // Countdowns.
    /// Seconds until the tank is full; -1 when it is.
    [[nodiscard]] float RemainingFuelTimer() const;
    /// Seconds until the next unit; 0 without a refill countdown.
    [[nodiscard]] float RemainingFuelTimerNextSlot() const;
    /// The time left of the freeze; -1 second when none runs.
    [[nodiscard]] TimeSpan FuelFreezeTimer() const;
    [[nodiscard]] bool IsFuelFreezeActive() const;
    /// Runs cost no fuel for one freeze period; the refill countdown stops meanwhile.
    void StartFuelFreeze();

private:
    void OnRefillExpired(const Timer& timer);
    /// The trusted date, or the device's when no trusted clock exists.
    [[nodiscard]] static std::int64_t Now();

    std::int32_t maxFuel = 6;
    std::int32_t fuel = 6;  // may exceed maxFuel
    TimeSpan fuelFillTime = std::chrono::minutes(7);
    TimeSpan fuelFreezeTime = std::chrono::hours(24);
    engine::Handle<KorvaneSessionsManager> sessions;  // whose signals we joined
};
