#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/math/RandomStream.h"
#include "race/laps/ChecklinesManager.h"

class VehicleTrackData;

// A framework vehicle's race on a lap circuit: its laps (counted by the lap manager at the finish line), lap
// and race times on the master clock, its rank among the racing vehicles and the lap it stops at the box.
// It tells its own object "OnRaceLapChanged" and "OnRacePosChanged" (with itself), needing no receiver.
class VehicleRaceData final : public engine::Component {
public:
    VehicleRaceData() = default;
    VehicleRaceData(const VehicleRaceData& other) : Component(other), trackData(other.trackData) {}

    engine::Handle<VehicleTrackData> trackData;

    // Messages.
    /// The lap manager's count of a finish line crossed forwards past this vehicle's lap (with the race's laps).
    void OnNextLap(int totalLaps);
    /// A check line crossed: the finish lines count towards the laps.
    void OnCheckline(const ChecklinesManager::Message& message);
    void ResetRace() {}
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnNextLap", &VehicleRaceData::OnNextLap>,
                        engine::Answer<"OnCheckline", &VehicleRaceData::OnCheckline>,
                        engine::Answer<"ResetRace", &VehicleRaceData::ResetRace>>{};

    void Awake() override;
    void Start() override;
    void Update() override;

    /// Ranks the racing vehicles by their distance raced; tells this one when its rank changed.
    void UpdatePosition();
    /// The race is over for this vehicle because `reference` finished: its time is the finisher's,
    /// stretched by the share of the race it still had to run.
    void ForceRaceEnd(const VehicleRaceData& reference);

    [[nodiscard]] int Position() const { return position; }
    void SetPosition(int value) { position = value; }
    [[nodiscard]] int Lap() const { return lap; }
    [[nodiscard]] int FinishLineCounter() const { return flCounter; }
    void SetFinishLineCounter(int value) { flCounter = value; }
    [[nodiscard]] int BoxLap() const { return boxLap; }
    void SetBoxLap(int value) { boxLap = value; }
    [[nodiscard]] float LastLapTime() const { return lastLapTime; }
    [[nodiscard]] float CurrentLapTime() const { return currLapTime; }
    [[nodiscard]] float TotalTime() const { return totalTime; }
    [[nodiscard]] float BeforeRaceStartTime() const { return beforeRaceStartTime; }
    /// The current lap's time; setting it writes the race's total.
    [[nodiscard]] float RaceTime() const { return currLapTime; }
    void SetRaceTime(float value) { totalTime = value; }
    [[nodiscard]] bool RaceStarted() const { return raceStarted; }
    [[nodiscard]] bool RaceEnded() const { return raceEnded; }
    void SetRaceEnded(bool value) { raceEnded = value; }
    /// Metres raced: whole laps behind it and its place on the current one.
    [[nodiscard]] float RaceTrackPosition() const;

private:
    int position = 1;
    int lap = 0;
    int boxLap = 0;
    float beforeRaceStartTime = 0.0f;
    float lastLapTime = 0.0f;
    float currLapTime = 0.0f;
    float totalTime = 0.0f;
    bool raceStarted = false;
    bool raceEnded = false;
    int flCounter = 0;
    engine::RandomStream random{"VehicleRaceData"};
};
