/*
 * Keeps one vehicle's lap count, times and rank. Check lines go to the racing manager along with
 * the finish line counter, OnNextLap advances the lap and banks its time, and Update runs the
 * clock and ranks the vehicle by distance. Once raceEnded is set, Update and OnNextLap change
 * nothing more, so the times and rank they maintain stand still.
 */
#include "vehicles/framework/VehicleRaceData.h"

#include <algorithm>

#include "core/TimeManager.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "race/laps/RacingManager.h"
#include "race/laps/Track.h"
#include "vehicles/framework/VehicleTrackData.h"

namespace {

const Track* Circuit() {
    const RacingManager* racing = RacingManager::Instance();
    return racing != nullptr ? racing->track.Get() : nullptr;
}

}  // namespace

void VehicleRaceData::Awake() {
    if (!trackData.Alive()) {
        if (VehicleTrackData* td = GetComponent<VehicleTrackData>()) {
            trackData = td->HandleAs<VehicleTrackData>();
        }
    }
}

void VehicleRaceData::Start() {
    position = 1;
    lap = 0;
    beforeRaceStartTime = lastLapTime = currLapTime = totalTime = 0.0f;
    raceStarted = raceEnded = false;
    flCounter = 0;
    const RacingManager* racing = RacingManager::Instance();
    const int laps = racing != nullptr ? racing->laps : 0;
    // The upper bound is exclusive and the halving drops the remainder: 10 laps give lap 4, 5 or
    // 6, and 5 laps give 1, 2 or 3.
    boxLap = random.Range(laps / 2 - 1, laps / 2 + 2);  // laps/2 − 1 to laps/2 + 1
}

void VehicleRaceData::Update() {
    if (raceEnded) {
        return;
    }
    const float dt = TimeManager::Master().DeltaTime();
    // Time before the first crossing goes to its own counter, so waiting at the start does not
    // enter the lap or race time.
    if (raceStarted) {
        currLapTime += dt;
    } else {
        beforeRaceStartTime += dt;
    }
    UpdatePosition();
}

void VehicleRaceData::OnNextLap(int totalLaps) {
    if (raceEnded) {
        return;
    }
    // The first crossing starts the race instead of finishing a lap. In a race of 3 laps, the
    // first makes lap 1 and the fourth makes lap 4, which is past 3 and ends it.
    if (lap == 0) {
        raceStarted = true;
    }
    ++lap;
    lastLapTime = currLapTime;
    totalTime += currLapTime;
    currLapTime = 0.0f;
    if (lap > totalLaps) {
        raceEnded = true;
    }
    VehicleRaceData* self = this;
    // Sent last, so that receivers read the new lap, times and end flag.
    SendMessage("OnRaceLapChanged", self, engine::SendOptions::DontRequireReceiver);
}

void VehicleRaceData::OnCheckline(const ChecklinesManager::Message& message) {
    if (RacingManager* racing = RacingManager::Instance()) {
        racing->CheckFinishLine(GetObject(), lap, message, flCounter);
    }
}

// Counts by finish line crossings, not by lap. On a 1000 m circuit, counter 2 at 300 m gives 1300;
// counter 0 at 900 m gives -100, which ranks a vehicle still short of the line behind those past
// it.
float VehicleRaceData::RaceTrackPosition() const {
    const Track* circuit = Circuit();
    const VehicleTrackData* td = trackData.Get();
    const float length = circuit != nullptr ? circuit->Length() : 0.0f;
    return length * static_cast<float>(flCounter - 1) + (td != nullptr ? td->TrackPosition() : 0.0f);
}

void VehicleRaceData::UpdatePosition() {
    const RacingManager* racing = RacingManager::Instance();
    if (racing == nullptr) {
        return;
    }
    const float mine = RaceTrackPosition();
    int rank = 1;
    for (const auto& handle : racing->vehicles) {
        const auto* other = dynamic_cast<const VehicleRaceData*>(handle.Get());
        // The strict comparison lets vehicles at equal distance share a rank. Dead handles and
        // other types come out of the cast as null and are skipped.
        if (other != nullptr && other != this && other->RaceTrackPosition() > mine) {
            ++rank;
        }
    }
    if (rank != position) {
        position = rank;
        VehicleRaceData* self = this;
        SendMessage("OnRacePosChanged", self, engine::SendOptions::DontRequireReceiver);
    }
}

void VehicleRaceData::ForceRaceEnd(const VehicleRaceData& reference) {
    if (raceEnded) {
        return;
    }
    lastLapTime = 0.0f;
    currLapTime = 0.0f;
    const RacingManager* racing = RacingManager::Instance();
    const Track* circuit = Circuit();
    const float race = (racing != nullptr ? static_cast<float>(racing->laps) : 0.0f) *
                       (circuit != nullptr ? circuit->Length() : 0.0f);
    // totalTime holds finished laps, so the reference's running lap is added.
    const float finisher = reference.totalTime + reference.currLapTime;
    if (race > 0.0f) {
        // A finisher's time of 300 s with 600 m of a 3000 m race left gives 300 + 300 * 600 / 3000
        // = 360 s.
        totalTime = finisher + finisher * (race - RaceTrackPosition()) / race;
    } else {
        // A race of no length leaves nothing to stretch by: the finisher's time.
        totalTime = finisher;
        engine::Log::Warning("VehicleRaceData", "\"" + GetObject().Name() + "\" ended a race of no length");
    }
    raceEnded = true;
}
