/*
 * Gives access to the current lap manager, passes messages on to the vehicles still alive, and
 * turns finish line crossings into a lap count that the caller stores.
 */
#include "race/laps/RacingManager.h"

#include "race/laps/Checkline.h"

#include <algorithm>

void RacingManager::Awake() { instance = HandleAs<RacingManager>(); }

void RacingManager::OnDestroy() {
    // A manager that woke later may have taken the slot, and it must not be cleared by an older
    // one.
    if (instance.Get() == this) {
        instance.Reset();
    }
}

RacingManager* RacingManager::Instance() { return instance.Get(); }

void RacingManager::SendMessageToVehicles(std::string_view methodName, engine::SendOptions options) {
    for (const auto& handle : vehicles) {
        if (engine::Component* vehicle = handle.Get()) {
            vehicle->GetObject().SendMessage(methodName, options);
        }
    }
}

void RacingManager::CheckFinishLine(engine::Object& vehicle, int vehicleLap, const ChecklinesManager::Message& msg,
                                    int& counter) {
    const bool finish = std::any_of(finishChecklines.begin(), finishChecklines.end(),
                                    [&](const engine::Handle<Checkline>& h) { return h.Get() == msg.checkline; });
    // A finish handle whose line is gone also resolves to null and would match a message without a
    // line.
    if (!finish || msg.checkline == nullptr) {
        return;
    }
    if (msg.front) {
        // A negative count jumps straight to 0. With a lap of 1, a count going from 1 to 2 sends
        // the message.
        counter = std::max(counter + 1, 0);
        if (counter > vehicleLap) {
            vehicle.SendMessage("OnNextLap", laps);
        }
    } else {
        counter = std::max(counter - 1, 0);
    }
}
