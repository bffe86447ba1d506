#pragma once

#include "race/laps/ChecklinesManager.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"

#include <string_view>
#include <vector>

class Checkline;
class Track;

// The lap manager of a closed circuit (the framework's lap racing; the endless road does not use it): the
// number of laps, the check lines that count as the finish line, the racing vehicles' race data and the
// circuit. One per scene. The level root builds its circuit when it initialises.
class RacingManager final : public engine::Component {
public:
    RacingManager() = default;
    RacingManager(const RacingManager&) = default;

    // Scene settings.
    int laps = 3;
    std::vector<engine::Handle<Checkline>> finishChecklines;
    std::vector<engine::Handle<engine::Component>> vehicles;  // the vehicles' race data
    engine::Handle<Track> track;

    void Awake() override;
    void OnDestroy() override;

    [[nodiscard]] static RacingManager* Instance();

    /// Sends the message to every vehicle's object, in list order.
    void SendMessageToVehicles(std::string_view methodName,
                               engine::SendOptions options = engine::SendOptions::RequireReceiver);
    template <class A>
    void SendMessageToVehicles(std::string_view methodName, const A& value,
                               engine::SendOptions options = engine::SendOptions::RequireReceiver);
    /// A crossing reported to a vehicle: a finish line crossed forwards counts up (and a count past the
    /// vehicle's lap sends it "OnNextLap" with the number of laps), backwards counts down, never below 0.
    /// Other check lines change nothing.
    void CheckFinishLine(engine::Object& vehicle, int vehicleLap, const ChecklinesManager::Message& msg,
                         int& counter);

private:
    static inline engine::Handle<RacingManager> instance;
};

template <class A>
void RacingManager::SendMessageToVehicles(std::string_view methodName, const A& value, engine::SendOptions options) {
    for (const auto& handle : vehicles) {
        if (engine::Component* vehicle = handle.Get()) {
            vehicle->GetObject().SendMessage(methodName, value, options);
        }
    }
}
