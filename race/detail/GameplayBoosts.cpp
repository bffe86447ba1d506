#include "race/detail/GameplayBoosts.h"

namespace race::detail {

bool GameplayBoosts::AdvanceBlink(float dt) {
    blinkCarTimer -= dt;
    if (blinkCarTimer < 0.0f) {
        blinkCarTimer = kBlinkInterval;
        return true;
    }
    return false;
}

GameplayBoosts::StepEvents GameplayBoosts::Step(float dt, const Context& context) {
    StepEvents events;
    // The turbo's time; while it runs, the special vehicle's time stands still.
    if (carTurboTimer >= 0.0f) {
        carTurboTimer -= dt;
        if (carTurboTimer < 2.0f) {
            events.blinkSound = BlinkSound::Play;
            AdvanceBlink(dt);
        }
        if (carTurboTimer < 0.0f) {
            carTurboTimer = -1.0f;
            events.blinkSound = BlinkSound::Stop;
        }
    } else if (carChangedTimer >= 0.0f) {
        // The special vehicle's time, with its warning blink before it runs out.
        carChangedTimer -= dt;
        float t = carChangedTimer;
        float warning = 2.0f;
        if (context.inSpecialCar && turboRatio >= 0.0f) {
            t -= context.specialCarBoostTime;
            warning = context.specialCarBoostTime + 2.0f + (context.wasStartWithSpecialCar ? 2.0f : 0.0f);
        }
        if (context.inTank && t < 3.0f && tankActivateFlag) {
            tankActivateFlag = false;
            events.tankDeactivated = true;
        }
        if (t < warning) {
            events.blinkSound = BlinkSound::Play;
            events.blinkCar = AdvanceBlink(dt);
        }
        if (t < 0.0f) {
            events.blinkSound = BlinkSound::Stop;
            events.specialTimeOver = true;
        }
    }
    // The turbo bar empties over the turbo's duration; past half, the traffic comes back.
    if (turboRatio >= 0.0f) {
        events.turboBar = turboRatio;
        turboRatio -= context.turboDuration > 0.0f ? dt / context.turboDuration : 1.0f;
        events.turboUpdate = turboRatio;
        if (turboRatio < 0.5f) {
            events.trafficBack = true;
        }
        if (turboRatio <= 0.0f) {
            turboCounter = 0;
            turboRatio = -1.0f;
            events.turboEnded = true;
        }
    }
    // The boost taken off a truck lasts as long as a slipstream.
    if (truckTurboRatio >= 0.0f) {
        truckTurboRatio -= context.slipstreamDuration > 0.0f ? dt / context.slipstreamDuration : 1.0f;
        if (truckTurboRatio <= 0.0f) {
            events.truckTurboEnded = true;
        }
    }
    // The magnet bonus runs out on its own timer.
    if (magnetBonusTimer >= 0.0f) {
        magnetBonusTimer -= dt;
        if (magnetBonusTimer < 0.0f) {
            magnetBonusTimer = -1.0f;
            isMagnetActive = false;
            events.magnetEnded = true;
        }
    }
    return events;
}

void GameplayBoosts::StartMagnet() {
    isMagnetActive = true;
    magnetBonusTimer = kMagnetSeconds;
}

}  // namespace race::detail
